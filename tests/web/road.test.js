// The road in headless Chromium: menu, Zebra, the second gun bought with the page's rewarded
// ad, level 1, a kill, the complete panel, level 2 open; then a reload finds it all kept.
// The analytics collector is reached through the page's fetch only when it is configured.
'use strict';
const test = require('node:test');
const assert = require('assert');
const { start, play } = require('./harness.js');

test('the road plays in the page and a reload keeps what it opened', async () => {
  const { server, browser, stop } = await start();
  try {
    const road = await play(browser, server, 'road.hunt', 'adseconds=1&store=MI&analytics=' +
      encodeURIComponent(server.base));
    assert.strictEqual(road.exit, 0, road.output);
    assert.match(road.output, /key GUN2 = 1/);
    assert.match(road.output, /ZebraLevels\/Level2.active = true/);
    const ads = await browser.eval('Module.huntHost.shown.map((a) => a.method + "=" + a.answer)');
    assert.deepStrictEqual(ads, ['ADShowReward=Reward']);
    // Screen views went to the configured collector through the browser.
    assert.ok(server.collected.length > 0, 'no analytics request arrived');
    assert.ok(server.collected.every((q) => q.length > 1), server.collected.join('\n'));

    // A new load of the page, without a collector this time.
    const before = server.collected.length;
    const kept = await play(browser, server, 'kept.hunt');
    assert.strictEqual(kept.exit, 0, kept.output);
    assert.strictEqual(server.collected.length, before, 'analytics sent without a collector');
  } finally {
    await stop();
  }
});
