// Figures of the browser build in headless Chromium (run with the build in build/web/site):
// the download's size (gzip -9); the time from the page's start (its navigation) to the game's
// first frame and to the menu's first frame; and the level-10 hunt's frames (median and 99th
// percentile, milliseconds from the page handing control back to the game until the frame is
// handed over, each frame ended by waiting for its drawing as the desktop's bench does with
// glFinish), over `seconds` seconds, after `warm` seconds.
//   node bench/web_frames.js [seconds] [warm]      (under `taskset -c 11,12` for two cores)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { start, open, sleep, site } = require('../tests/web/harness.js');

(async () => {
  const seconds = Number(process.argv[2] || 20);
  const warm = Number(process.argv[3] || 3);
  let total = 0;
  for (const f of ['hunt.wasm', 'hunt.js', 'hunt.data', 'hunt.data.js', 'index.html', 'page.js',
    'host.js', 'touch.js', 'style.css']) {
    const gz = zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
    total += gz;
    console.log(`${f}: ${gz} bytes compressed`);
  }
  console.log(`download: ${(total / 1e6).toFixed(2)} MB compressed`);

  const { server, browser, stop } = await start();
  try {
    for (let round = 1; round <= 2; round++) {
      await open(browser, server, 'host=simulated');
      const menu = await browser.eval(`new Promise((resolve) => {
        const t = setInterval(() => {
          if (hunt.read('scene') !== 'Menu') return;
          clearInterval(t);
          const seen = hunt.frames;
          // The menu's first frame is the one after the scene became the menu.
          const f = () => (hunt.frames > seen ? resolve(performance.now()) : requestAnimationFrame(f));
          f();
        }, 5);
      })`);
      const first = await browser.eval('hunt.firstFrameMs');
      console.log(`load ${round}: the game's first frame ${first.toFixed(0)} ms, the menu's ` +
        `first frame ${menu.toFixed(0)} ms after the page's start`);
    }
    await open(browser, server, 'finish&script=scripts/level10_hold.hunt');
    await browser.waitFor('hunt.output.includes("scene = Jungle")', 60, 'the hunt');
    await sleep(warm * 1000);
    await browser.eval('hunt.frameWorkMs.length = 0');
    const frames0 = await browser.eval('hunt.frames');
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const ms = (await browser.eval('hunt.frameWorkMs.slice()')).sort((a, b) => a - b);
    const rate = ((await browser.eval('hunt.frames')) - frames0) / ((Date.now() - t0) / 1000);
    const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
    console.log(`level-10 hunt: ${ms.length} frames (${rate.toFixed(1)} per second), median ` +
      `${at(0.5).toFixed(2)} ms, 95th percentile ${at(0.95).toFixed(2)} ms, 99th percentile ` +
      `${at(0.99).toFixed(2)} ms`);
    // 0 low, 1 medium, 2 high: the quality the page's first frames picked.
    console.log(await browser.eval('hunt.output.filter((l) => l.startsWith("key GraphicsQuality")).join()'));
  } finally {
    await stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
