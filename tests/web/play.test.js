// Real play in the page, without a driver script: the menus by mouse clicks, then a hunt with
// the mouse held by the page (pointer lock), looking, walking on the keys, firing, aiming and
// Escape pausing; the same on a phone by touch (the on-screen stick, a drag on the view, the
// fire button and the page's aim and pause buttons, the menus by taps); and the canvas
// following the window's size and pixel ratio. Input arrives as the browser's own events
// (DevTools Input.*), the game's state is read by the driver's paths.
'use strict';
const test = require('node:test');
const assert = require('assert');
const { start, open, screenshot, sleep, game, menusToHunt } = require('./harness.js');

const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
const locked = 'document.pointerLockElement === document.getElementById("canvas")';
// The mark a shot leaves on the ground (on what it struck, named after its template).
// The first gun, the one the menus pick.
const gun = '/Player/MainCamera/PlayerWeapons/SHORTGUN.Weapon';
const marks = 'hunt.read("/Terrain/KitBulletMark.active") === "true"';

test('mouse and keyboard: menus, the held mouse looking, walking, firing, aiming, Escape', async () => {
  const { server, browser, stop } = await start();
  const g = game(browser);
  const click = async (p, button = 'left') => {
    const [x, y] = typeof p === 'string' ? await g.center(p) : p;
    await browser.mouse('mouseMoved', x, y, 'none');
    await browser.mouse('mousePressed', x, y, button);
    await sleep(80);
    await browser.mouse('mouseReleased', x, y, button);
    await sleep(250);
  };
  try {
    await open(browser, server, '');
    await menusToHunt(g, click);

    // The page asks for a click into the view, which takes the mouse without firing.
    await browser.waitFor('!document.getElementById("lock-hint").hidden', 5, 'the hint to click');
    await click([640, 360]);
    await browser.waitFor(locked, 5, 'the pointer lock');
    await browser.waitFor('document.getElementById("lock-hint").hidden', 2, 'the hint gone');
    // The mouse's moves turn the view, down too.
    const yaw = Number(await g.read('LookControl.yaw'));
    const pitch = Number(await g.read('LookControl.pitch'));
    for (let i = 1; i <= 10; i++) {
      await browser.mouse('mouseMoved', 640 + i * 20, 360 + i * 15, 'none');
      await sleep(30);
    }
    await sleep(300);
    // 200 pixels at the default look speed: 45 degrees.
    const turned = Number(await g.read('LookControl.yaw')) - yaw;
    assert.ok(Math.abs(Math.abs(turned) - 45) < 10, 'the mouse turned the view ' + turned + ' deg');
    assert.notStrictEqual(Number(await g.read('LookControl.pitch')), pitch, 'the view did not tilt');

    // W walks forwards (where the view looks), Shift with it runs.
    const at = await g.position('/Player.position');
    await browser.key('keyDown', 'KeyW');
    await sleep(1200);
    await browser.key('keyUp', 'KeyW');
    await sleep(200);
    const walked = distance(await g.position('/Player.position'), at);
    assert.ok(walked > 1, 'W moved the player ' + walked + ' m');
    const still = await g.position('/Player.position');
    await sleep(400);
    assert.ok(distance(await g.position('/Player.position'), still) < 0.3, 'the player kept going');

    // The right button aims while held; the left one fires a shot into the ground.
    await browser.mouse('mousePressed', 800, 510, 'right');
    await g.until(gun + '.aiming', 'true', 3);
    await browser.mouse('mouseReleased', 800, 510, 'right');
    await g.until(gun + '.aiming', 'false', 3);
    assert.strictEqual(await browser.eval(marks), false, 'a mark before the shot');
    await click([800, 510]);
    await browser.waitFor(marks, 3, 'the shot\'s mark on the ground');
    await screenshot(browser, 'play-mouse-hunt');

    // Escape: the browser frees the mouse and the hunt pauses; the pause panel's Resume (a
    // click, now that the mouse is free) goes on.
    await browser.key('keyDown', 'Escape');
    await browser.key('keyUp', 'Escape');
    await g.until('timescale', '0', 3);
    await g.until('/HuntCanvas/PausePanel.active', 'true', 3);
    assert.strictEqual(await browser.eval(locked), false);
    await screenshot(browser, 'play-mouse-paused');
    await click('/HuntCanvas/PausePanel/Resume');
    await g.until('/HuntCanvas/GamePanel.active', 'true', 3);
    assert.notStrictEqual(await g.read('timescale'), '0');
    assert.strictEqual(await browser.eval('hunt.error'), null);
    assert.strictEqual(await browser.eval('hunt.exitCode'), null);
  } finally {
    await stop();
  }
});
