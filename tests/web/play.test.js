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

test('touch on a phone: menus by taps, the stick, a drag looking, fire, aim and pause', async () => {
  const [width, height] = [844, 390];
  const { server, browser, stop } = await start({ touch: true, width, height, scale: 3 });
  const g = game(browser);
  let finger = 1;
  const tap = async (p) => {
    const [x, y] = typeof p === 'string' ? await g.center(p) : p;
    await browser.touch('touchStart', [{ x, y, id: finger }]);
    await sleep(100);
    await browser.touch('touchEnd', []);
    finger++;
    await sleep(300);
  };
  // One finger from `from` to `to` in steps, held `holdMs` there before it lifts.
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
  // Puts a finger on one of the page's buttons; resolves to the lifting of it.
  const press = async (id) => {
    const [x, y] = await browser.eval(`(() => { const r = document.getElementById('${id}')
      .getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    const f = finger++;
    await browser.touch('touchStart', [{ x, y, id: f }]);
    return async () => { await browser.touch('touchEnd', []); await sleep(200); };
  };
  try {
    await open(browser, server, '');
    // The canvas fills the phone's screen in device pixels.
    assert.deepStrictEqual(await browser.eval('[canvas.width, canvas.height]'),
      [width * 3, height * 3]);
    await menusToHunt(g, tap);
    await sleep(500);
    await screenshot(browser, 'play-touch-hunt');
    assert.strictEqual(await browser.eval('document.getElementById("touch-buttons").hidden'), false,
      'the page\'s aim and pause buttons');
    assert.strictEqual(await browser.eval('document.getElementById("lock-hint").hidden'), true,
      'touch play asks for no mouse');

    // The stick (bottom left), pushed forwards and held, walks.
    const at = await g.position('/Player.position');
    await drag([width * 0.15, height * 0.75], [width * 0.15, height * 0.75 - 60], 1500);
    const walked = distance(await g.position('/Player.position'), at);
    assert.ok(walked > 1, 'the stick moved the player ' + walked + ' m');

    // A drag on the view turns it, and one downwards tilts it to the ground.
    const yaw = Number(await g.read('LookControl.yaw'));
    await drag([width * 0.55, height * 0.4], [width * 0.7, height * 0.4], 100);
    const turned = Number(await g.read('LookControl.yaw')) - yaw;
    assert.ok(Math.abs(turned) > 5, 'the drag turned the view ' + turned + ' deg');
    const pitch = Number(await g.read('LookControl.pitch'));
    await drag([width * 0.55, height * 0.2], [width * 0.55, height * 0.6], 100);
    assert.ok(Number(await g.read('LookControl.pitch')) !== pitch, 'the drag did not tilt the view');

    // The page's aim button aims while held.
    const lift = await press('touch-aim');
    await g.until(gun + '.aiming', 'true', 3);
    await lift();
    await g.until(gun + '.aiming', 'false', 3);

    // The game's own fire button (bottom right) shoots.
    assert.strictEqual(await browser.eval(marks), false, 'a mark before the shot');
    const r = Math.max(48, height * 0.09);
    await tap([width - r * 1.6, height - r * 2.2]);
    await browser.waitFor(marks, 3, 'the shot\'s mark on the ground');
    await screenshot(browser, 'play-touch-fired');

    // The page's pause button pauses; Resume by a tap goes on.
    const letGo = await press('touch-pause');
    await sleep(150);
    await letGo();
    await g.until('timescale', '0', 3);
    await g.until('/HuntCanvas/PausePanel.active', 'true', 3);
    await screenshot(browser, 'play-touch-paused');
    await tap('/HuntCanvas/PausePanel/Resume');
    await g.until('/HuntCanvas/GamePanel.active', 'true', 3);
    assert.strictEqual(await browser.eval('hunt.error'), null);
  } finally {
    await stop();
  }
});

test('the canvas follows the window\'s size and pixel ratio', async () => {
  const { server, browser, stop } = await start();
  const g = game(browser);
  try {
    await open(browser, server, '');
    await g.until('/UI/Menupanel.active', 'true', 40);
    const size = 'JSON.stringify([canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight])';
    assert.strictEqual(await browser.eval(size), '[1280,720,1280,720]');
    // A smaller window of twice as dense pixels, as a zoomed page or a laptop's screen has.
    await browser.page('Emulation.setDeviceMetricsOverride',
      { width: 1000, height: 560, deviceScaleFactor: 2, mobile: false });
    await browser.waitFor(size + ' === "[2000,1120,1000,560]"', 5, 'the canvas at 1000x560 x2');
    // The menu is laid out anew on it: Play centred, and a click there plays.
    await sleep(300);
    const [x] = await g.center('/UI/Menupanel/Play');
    assert.ok(Math.abs(x - 500) < 2, 'Play centred at ' + x);
    const img = await screenshot(browser, 'play-resized');
    assert.strictEqual(img.w, 2000);
    const white = (r, gr, b) => r > 220 && gr > 220 && b > 220;
    const [, y] = await g.center('/UI/Menupanel/Play');
    const box = [x - 150, y - 40, x + 150, y + 40].map((v) => Math.round(2 * v));
    assert.ok(img.count(...box, white) > 400,
      'the PLAY label drawn at its new place, at full density');
    await browser.mouse('mouseMoved', x, y, 'none');
    await browser.mouse('mousePressed', x, y);
    await sleep(80);
    await browser.mouse('mouseReleased', x, y);
    await g.until('/UI/AnimalSelectionPanel.active', 'true', 5);
  } finally {
    await stop();
  }
});
