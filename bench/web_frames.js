// Figures of the browser build in headless Chromium (run with the build in build/web/site):
// the download's size (gzip -9), the time from the page's start to the game's first frame, and
// the level-10 hunt's frame work (median and 99th percentile, milliseconds from the page
// handing control back to the game until the frame is handed over), over `seconds` seconds.
//   node bench/web_frames.js [seconds]      (under `taskset -c 0,1` for two cores)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { start, open, sleep, site } = require('../tests/web/harness.js');

(async () => {
  const seconds = Number(process.argv[2] || 20);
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
    await open(browser, server, 'host=simulated');
    console.log(`first frame: ${(await browser.eval('hunt.firstFrameMs')).toFixed(0)} ms after the page's start`);
    await open(browser, server, 'script=scripts/level10_hold.hunt');
    await browser.waitFor('hunt.output.includes("scene = Jungle")', 60, 'the hunt');
    await sleep(2000);
    await browser.eval('hunt.frameWorkMs.length = 0');
    await sleep(seconds * 1000);
    const ms = (await browser.eval('hunt.frameWorkMs.slice()')).sort((a, b) => a - b);
    const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
    console.log(`level-10 hunt: ${ms.length} frames, median ${at(0.5).toFixed(2)} ms, ` +
      `99th percentile ${at(0.99).toFixed(2)} ms`);
  } finally {
    await stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
