// The page's pictures, judged as the window's are: the menu's main panel over the orbiting
// view with its CJK and Latin labels, and a hunt with ground, sky and the game panel.
'use strict';
const test = require('node:test');
const assert = require('assert');
const { start, open, screenshot, sleep } = require('./harness.js');

const near = (c, ref, tol) => c.every((v, i) => Math.abs(v - ref[i]) <= tol);

test('the menu shows its main panel over the orbiting view', async () => {
  const { server, browser, stop } = await start();
  try {
    await open(browser, server, 'script=scripts/menu_hold.hunt');
    await browser.waitFor('hunt.output.includes("/UI/Menupanel.active = true")', 30, 'the menu');
    await sleep(500);
    const img = await screenshot(browser, 'menu');
    assert.strictEqual(img.w, 1280);
    assert.strictEqual(img.h, 720);
    // The buttons' green (0.18, 0.32, 0.2) beside their labels: Settings, Exit.
    for (const [x, y] of [[490, 485], [790, 535], [490, 575], [790, 625]])
      assert.ok(near(img.at(x, y), [46, 82, 51], 25), x + ',' + y + ' = ' + img.at(x, y));
    const white = (r, g, b) => r > 220 && g > 220 && b > 220;
    assert.ok(img.count(480, 355, 800, 445, white) > 150, 'PLAY');
    assert.ok(img.count(480, 475, 800, 545, white) > 100, 'SETTINGS');
    const sky = img.at(100, 20);
    assert.ok(sky[2] > sky[0] + 20, 'the sky ' + sky);
    assert.ok(!near(img.at(100, 490), [46, 82, 51], 25), 'the panel fills the screen');
  } finally {
    await stop();
  }
});

test('a hunt shows ground, sky and the game panel', async () => {
  const { server, browser, stop } = await start();
  try {
    await open(browser, server, 'script=scripts/hunt_hold.hunt');
    await browser.waitFor('hunt.output.includes("scene = Jungle")', 40, 'the hunt');
    await sleep(1500);
    const img = await screenshot(browser, 'hunt');
    assert.ok(img.spread() > 8, 'a flat picture');
    const grass = img.count(0, 600, 1280, 720, (r, g, b) => g > r && g * 10 > b * 14);
    assert.ok(grass > 1280 * 120 / 2, 'grass ' + grass);
    const light = img.count(0, 0, 1280, 240, (r, g, b) => r + g + b > 400);
    assert.ok(light > 2000, 'sky ' + light);
    const yellow = (r, g, b) => r > 180 && g > 140 && b < 90;
    assert.ok(img.count(0, 0, 200, 110, yellow) > 60, 'the panel\'s yellow labels');
  } finally {
    await stop();
  }
});
