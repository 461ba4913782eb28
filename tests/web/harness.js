// What the web tests share: the built site and the test scripts served on the loopback address,
// a headless Chromium showing the page at 1280x720, and a driver script played to its end.
'use strict';
const path = require('path');
const fs = require('fs');
const { serve, Browser } = require('./browser.js');
const { decode } = require('./png.js');

const site = process.env.HUNT_WEB_SITE || path.resolve(__dirname, '../../build/web/site');
const shots = process.env.HUNT_WEB_SHOTS || path.join(require('os').tmpdir(), 'hunt-web-shots');

// `touch`: a phone's screen of width x height CSS pixels at `scale` device pixels each.
async function start({ touch = false, width = 1280, height = 720, scale = 1 } = {}) {
  if (!fs.existsSync(path.join(site, 'hunt.wasm')))
    throw new Error('no built site in ' + site + ' (scripts/web --build makes it)');
  const server = await serve({ '/scripts/': path.join(__dirname, 'scripts'), '/': site });
  const browser = await Browser.launch({ width, height });
  await browser.page('Emulation.setDeviceMetricsOverride',
    { width, height, deviceScaleFactor: scale, mobile: touch });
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

// The running game as the page shows it: its state by the driver's paths, waits for a value,
// and where a widget is drawn (CSS pixels), for clicks and taps where a player makes them.
function game(browser) {
  const read = (p) => browser.eval('hunt.read(' + JSON.stringify(p) + ')');
  const until = async (p, value, seconds) => {
    try {
      await browser.waitFor('hunt.read(' + JSON.stringify(p) + ') === ' + JSON.stringify(value),
        seconds, p + ' = ' + value);
    } catch (e) {
      throw new Error(e.message + ' (it is ' + (await read(p)) + ')');
    }
  };
  const center = async (p) => {
    const r = await browser.eval('hunt.rect(' + JSON.stringify(p) + ')');
    if (typeof r === 'string') throw new Error(p + ': ' + r);
    return [r.x + r.width / 2, r.y + r.height / 2];
  };
  // A position path's value as numbers ("(1, 2, 3)").
  const position = async (p) => {
    const text = await read(p);
    const m = /^\(([-\d.e]+), ([-\d.e]+), ([-\d.e]+)\)$/.exec(text);
    if (!m) throw new Error(p + ' is not a position: ' + text);
    return m.slice(1).map(Number);
  };
  return { read, until, center, position };
}

// From the menu to Zebra's level 1 with the first gun, each control pressed by `press(path)`
// where it is drawn.
async function menusToHunt({ until }, press) {
  await until('scene', 'Menu', 40);
  await until('/UI/Menupanel.active', 'true', 10);
  await press('/UI/Menupanel/Play');
  await until('/UI/AnimalSelectionPanel.active', 'true', 5);
  await press('/UI/AnimalSelectionPanel/AnimalList/Content/Animal1');
  await press('/UI/AnimalSelectionPanel/Go');
  await until('/UI/GunSlectionPanel.active', 'true', 5);
  await press('/UI/GunSlectionPanel/GunList/Content/Gun1');
  await press('/UI/GunSlectionPanel/Permission');
  await until('/UI/LevelSelectionPanel.active', 'true', 5);
  await press('/UI/LevelSelectionPanel/ZebraLevels/Level1');
  await until('scene', 'Jungle', 40);
  await until('/HuntCanvas/GamePanel.active', 'true', 20);
}

module.exports = { start, open, play, screenshot, sleep, site, game, menusToHunt };
