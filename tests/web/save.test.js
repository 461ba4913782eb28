// The save in the browser: a commit reaches IndexedDB within a second, a page closed mid-game
// a second after a write still has it on the next load, and a second tab on the same
// save says so and leaves the first one playing.
'use strict';
const test = require('node:test');
const assert = require('assert');
const { start, open, play, sleep } = require('./harness.js');

// Whether the bytes of `text` are in any file the page's file system keeps in IndexedDB.
const inIndexedDb = (text) => `new Promise((resolve) => {
  const r = indexedDB.open('/persist');
  r.onerror = () => resolve(false);
  r.onsuccess = () => {
    const db = r.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(false); return; }
    const all = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAll();
    all.onsuccess = () => {
      const found = all.result.some((f) => f.contents &&
        new TextDecoder('latin1').decode(f.contents).includes(${JSON.stringify(text)}));
      db.close();
      resolve(found);
    };
  };
})`;

test('a commit is in IndexedDB within a second and survives the page closed a second later', async () => {
  const { server, browser, stop } = await start();
  try {
    await open(browser, server, 'script=scripts/probe.hunt');
    await browser.waitFor('hunt.output.includes("key WebProbe = probe-4711-kept")', 30, 'the write');
    const written = Date.now();
    assert.strictEqual(await browser.eval(inIndexedDb('probe-4711-kept-x')), false);
    await browser.waitFor(inIndexedDb('probe-4711-kept'), 2, 'the write in IndexedDB');
    // The poll itself takes a moment: what counts is that it was there within the second.
    assert.ok(Date.now() - written < 1300, 'reached IndexedDB after ' + (Date.now() - written) + ' ms');
    // The tab is closed with the game mid-run, a second after the write.
    await sleep(Math.max(0, 1000 - (Date.now() - written)));
    const tab = await browser.newTab();
    await browser.closeTab();
    await tab.front();
    await sleep(1500); // the closed tab's hold on the save goes with it
    const kept = await play(tab, server, 'probe_kept.hunt');
    assert.strictEqual(kept.exit, 0, kept.output);
  } finally {
    await stop();
  }
});

test('a second tab on the same save is refused and the first plays on', async () => {
  const { server, browser, stop } = await start();
  try {
    await open(browser, server, 'script=scripts/probe.hunt');
    await browser.waitFor('hunt.output.includes("key WebProbe = probe-4711-kept")', 30, 'the write');
    const second = await browser.newTab();
    await second.front();
    await open(second, server, '');
    assert.strictEqual(await second.eval('hunt.refused'), true);
    assert.match(await second.eval('document.getElementById("status").textContent'),
      /already open in another tab/);
    assert.strictEqual(await second.eval('typeof Module.callMain'), 'undefined', 'the game loaded');
    // The first, in front again, goes on drawing, and its game still has its write.
    await browser.front();
    // (Within a few seconds: software WebGL on a busy machine draws a few frames a second.)
    const frames = await browser.eval('hunt.frames');
    await browser.waitFor('hunt.frames > ' + (frames + 10), 5, 'the first tab to go on drawing');
    assert.strictEqual(await browser.eval('hunt.exitCode'), null);
    assert.strictEqual(await browser.eval(inIndexedDb('probe-4711-kept')), true);
  } finally {
    await stop();
  }
});
