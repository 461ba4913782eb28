// Touch play on a phone-sized page: the menus answer taps; in the hunt the stick moves the
// player, a drag on the view turns it, the fire button shoots, and the page's aim and pause
// buttons aim and pause. Synthetic touch events over the DevTools protocol; the game's state
// read by the driver's paths.
'use strict';
const test = require('node:test');
const assert = require('assert');
const { start, open, screenshot, sleep } = require('./harness.js');

test('a few seconds of touch play: menus, stick, look, fire, aim, pause', async () => {
  const { server, browser, stop } = await start({ touch: true });
  const read = (p) => browser.eval('hunt.read(' + JSON.stringify(p) + ')');
  const until = async (p, value, seconds) => {
    await browser.waitFor('hunt.read(' + JSON.stringify(p) + ') === ' + JSON.stringify(value),
      seconds, p + ' = ' + value + ' (it is ' + (await read(p)) + ')');
  };
  let finger = 1;
  const tap = async ([x, y]) => {
    const id = finger++;
    await browser.touch('touchStart', [{ x, y, id }]);
    await sleep(120);
    await browser.touch('touchEnd', []);
    await sleep(250);
  };
  // Moves one finger from `from` to `to` in steps, holding it `holdMs` at the end.
  const drag = async (from, to, holdMs) => {
    const id = finger++;
    await browser.touch('touchStart', [{ x: from[0], y: from[1], id }]);
    for (let i = 1; i <= 10; i++) {
      await sleep(40);
      await browser.touch('touchMove', [{ x: from[0] + (to[0] - from[0]) * i / 10,
        y: from[1] + (to[1] - from[1]) * i / 10, id }]);
    }
    await sleep(holdMs);
    await browser.touch('touchEnd', []);
    await sleep(200);
  };
  const pageButton = async (id, holdMs) => {
    const box = await browser.eval(`(() => { const r = document.getElementById('${id}')
      .getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    const f = finger++;
    await browser.touch('touchStart', [{ x: box[0], y: box[1], id: f }]);
    await sleep(holdMs);
    return async () => { await browser.touch('touchEnd', []); await sleep(200); };
  };
  try {
    await open(browser, server, 'store=MI');
    await until('scene', 'Menu', 30);
    await until('/UI/Menupanel.active', 'true', 10);
    // The menus by taps (the panels' buttons where the menu scene lays them out at 1280x720).
    await tap([640, 400]);
    await until('/UI/AnimalSelectionPanel.active', 'true', 5);
    await screenshot(browser, 'touch-animals');
    await tap(ANIMAL1);
    await tap(GO);
    await until('/UI/GunSlectionPanel.active', 'true', 5);
    await tap(GUN1);
    await tap(PERMISSION);
    await until('/UI/LevelSelectionPanel.active', 'true', 5);
    await tap(LEVEL1);
    await until('scene', 'Jungle', 30);
    await sleep(1500);
    assert.strictEqual(await browser.eval('document.getElementById("touch-buttons").hidden'), false);

    const at = JSON.parse(await read('/Player.position'));
    await drag([200, 560], [200, 470], 1500); // the stick, pushed forwards
    const moved = JSON.parse(await read('/Player.position'));
    const distance = Math.hypot(moved[0] - at[0], moved[2] - at[2]);
    assert.ok(distance > 1, 'the stick moved the player ' + distance + ' m');

    const yaw = Number(await read('LookControl.yaw'));
    await drag([800, 300], [1000, 300], 100); // a drag on the view
    const turned = Number(await read('LookControl.yaw'));
    assert.ok(Math.abs(turned - yaw) > 5, 'the drag turned the view ' + (turned - yaw) + ' deg');

    const before = await screenshot(browser, 'touch-hunt');
    const releaseAim = await pageButton('touch-aim', 600);
    assert.strictEqual(await read('WeaponHolder.currentWeapon.aiming'), 'true');
    await releaseAim();

    await tap([1176, 577]); // the game's fire button
    const after = await screenshot(browser, 'touch-hunt-fired');
    assert.ok(before.difference(after) > 0.5, 'nothing changed on screen');

    const releasePause = await pageButton('touch-pause', 150);
    await releasePause();
    await until('timescale', '0', 5);
    assert.strictEqual(await browser.eval('hunt.error'), null);
  } finally {
    await stop();
  }
});
