// What the web tests share: the built site and the test scripts served on the loopback address,
// a headless Chromium showing the page at 1280x720, and a driver script played to its end.
'use strict';
const path = require('path');
const fs = require('fs');
const { serve, Browser } = require('./browser.js');
const { decode } = require('./png.js');

const site = process.env.HUNT_WEB_SITE || path.resolve(__dirname, '../../build/web/site');
const shots = process.env.HUNT_WEB_SHOTS || path.join(require('os').tmpdir(), 'hunt-web-shots');

async function start({ touch = false } = {}) {
  if (!fs.existsSync(path.join(site, 'hunt.wasm')))
    throw new Error('no built site in ' + site + ' (scripts/web --build makes it)');
  const server = await serve({ '/scripts/': path.join(__dirname, 'scripts'), '/': site });
  const browser = await Browser.launch();
  await browser.page('Emulation.setDeviceMetricsOverride',
    { width: 1280, height: 720, deviceScaleFactor: 1, mobile: touch });
  if (touch) await browser.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const stop = async () => { await browser.close(); server.close(); };
  return { server, browser, stop };
}

// Opens the page with `query` and waits for the game's first frame.
async function open(browser, server, query) {
  await browser.goto(server.base + '/index.html' + (query ? '?' + query : ''));
  await browser.waitFor('window.hunt && (hunt.frames > 0 || hunt.refused || hunt.error)', 30,
    'the first frame');
  const error = await browser.eval('hunt.error');
  if (error) throw new Error('the game stopped: ' + error);
}

// Plays scripts/NAME in the page until the game ends; closes each rewarded ad once its
// countdown has run (as a player would). Resolves to { exit, output }.
async function play(browser, server, name, query = '', seconds = 90) {
  await open(browser, server, 'script=scripts/' + name + (query ? '&' + query : ''));
  if (await browser.eval('hunt.refused')) throw new Error(name + ': the page refused to start '
    + '(another tab holds the save)');
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const exit = await browser.eval(`(() => {
      const close = document.querySelector('.ad.rewarded .close');
      if (close && close.textContent.includes('Reward')) close.click();
      return hunt.exitCode;
    })()`);
    if (exit !== null) break;
    if (Date.now() > until) throw new Error(name + ' did not end within ' + seconds + ' s:\n'
      + (await browser.eval('hunt.output.join("\\n")')));
    await new Promise((r) => setTimeout(r, 150));
  }
  return { exit: await browser.eval('hunt.exitCode'), output: await browser.eval('hunt.output.join("\\n")') };
}

async function screenshot(browser, name) {
  fs.mkdirSync(shots, { recursive: true });
  const file = await browser.screenshot(path.join(shots, name + '.png'));
  return decode(fs.readFileSync(file));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

module.exports = { start, open, play, screenshot, sleep, site };
