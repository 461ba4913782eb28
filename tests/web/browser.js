// A small client of our own for the web tests: a static file server on the loopback address
// and Debian's headless Chromium, driven over the DevTools protocol through a pipe (no
// WebSocket library, nothing downloaded).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// Serves `roots` (URL prefix -> folder) on 127.0.0.1 at a free port; resolves to the server.
// `hits` counts the requests per path, `collected` keeps the query of each /collect request.
function serve(roots) {
  const hits = {};
  const collected = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    hits[url.pathname] = (hits[url.pathname] || 0) + 1;
    if (url.pathname === '/collect') {
      collected.push(url.search);
      res.writeHead(204).end();
      return;
    }
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.pathname.startsWith(prefix)) continue;
      let rel = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
      const file = path.resolve(dir, rel);
      if (!file.startsWith(path.resolve(dir))) break;
      fs.readFile(file, (err, body) => {
        if (err) { res.writeHead(404).end('not found'); return; }
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
          'Cache-Control': 'no-store' });
        res.end(body);
      });
      return;
    }
    res.writeHead(404).end('not found');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.base = 'http://127.0.0.1:' + server.address().port;
    server.hits = hits;
    server.collected = collected;
    resolve(server);
  }));
}

class Browser {
  // Starts Chromium with a new empty profile; `width`x`height` is the window's size.
  static async launch({ width = 1280, height = 720, extraArgs = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-web-profile-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + profile, '--remote-debugging-pipe', '--use-gl=swiftshader',
      '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
      '--window-size=' + width + ',' + height, ...extraArgs];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const proc = spawn(process.env.CHROMIUM || 'chromium', args,
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(proc, profile);
    proc.stderr.on('data', (d) => { b.stderr += d; });
    const { targetInfos } = await b.send('Target.getTargets');
    let page = targetInfos.find((t) => t.type === 'page');
    if (!page) page = { targetId: (await b.send('Target.createTarget', { url: 'about:blank' })).targetId };
    const { sessionId } = await b.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    b.session = sessionId;
    b.targetId = page.targetId;
    await b.send('Page.enable', {}, sessionId);
    await b.send('Runtime.enable', {}, sessionId);
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.console = [];
    this.toBrowser = proc.stdio[3];
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0;) {
        const msg = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.receive(msg);
      }
    });
    proc.on('exit', () => {
      for (const { reject } of this.waiting.values()) reject(new Error('chromium exited: ' + this.stderr.slice(-2000)));
      this.waiting.clear();
    });
  }

  receive(msg) {
    if (msg.id && this.waiting.has(msg.id)) {
      const { resolve, reject, method } = this.waiting.get(msg.id);
      this.waiting.delete(msg.id);
      if (msg.error) reject(new Error(method + ': ' + msg.error.message));
      else resolve(msg.result);
      return;
    }
    if (msg.method === 'Runtime.consoleAPICalled')
      this.console.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
    if (msg.method === 'Runtime.exceptionThrown')
      this.console.push('exception: ' + (msg.params.exceptionDetails.exception?.description
        || msg.params.exceptionDetails.text));
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.toBrowser.write(JSON.stringify(msg) + '\0');
    });
  }

  // Another tab of the same browser (same profile, so the same IndexedDB): an object with
  // this one's methods, on the new tab.
  async newTab() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const tab = Object.create(this);
    tab.session = sessionId;
    tab.targetId = targetId;
    await tab.page('Page.enable');
    await tab.page('Runtime.enable');
    await tab.page('Emulation.setDeviceMetricsOverride',
      { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
    return tab;
  }

  // Shows this tab in front: a tab behind others gets no animation frames, as in any browser.
  front() { return this.page('Page.bringToFront'); }

  // Closes this tab at once, as a player closing it mid-game would.
  closeTab() { return this.send('Target.closeTarget', { targetId: this.targetId }); }

  // A command on the page's session.
  page(method, params = {}) { return this.send(method, params, this.session); }

  async goto(url) {
    const loaded = this.once('Page.loadEventFired');
    await this.page('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.once('Page.loadEventFired');
    await this.page('Page.reload', { ignoreCache: true });
    await loaded;
  }

  once(method) {
    return new Promise((resolve) => {
      const l = (msg) => {
        if (msg.method !== method || (msg.sessionId && msg.sessionId !== this.session)) return;
        this.listeners = this.listeners.filter((x) => x !== l);
        resolve(msg.params);
      };
      this.listeners.push(l);
    });
  }

  // Evaluates `expression` in the page; resolves to its value (awaiting a promise).
  async eval(expression) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('in the page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }

  // Polls `expression` until it is truthy; fails after `seconds` naming `what`.
  async waitFor(expression, seconds, what) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > until) throw new Error('timed out after ' + seconds + ' s waiting for ' + what);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  async screenshot(file) {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }

  // One synthetic touch event; points are [{x, y, id}] in CSS pixels.
  touch(type, points) {
    return this.page('Input.dispatchTouchEvent', { type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 8, radiusY: 8, force: 1 })) });
  }

  // One synthetic mouse event at (x, y) in CSS pixels; `button` is 'left', 'right' or 'none'.
  mouse(type, x, y, button = 'left') {
    return this.page('Input.dispatchMouseEvent', { type, x, y, button,
      buttons: type === 'mousePressed' ? (button === 'right' ? 2 : 1) : 0, clickCount: 1 });
  }

  // One key going down or up ('keyDown' / 'keyUp'); `code` as KeyboardEvent.code has it.
  key(type, code) {
    const keys = { KeyW: ['w', 87], KeyA: ['a', 65], KeyS: ['s', 83], KeyD: ['d', 68],
      Escape: ['Escape', 27], Space: [' ', 32], ShiftLeft: ['Shift', 16] };
    const [key, vk] = keys[code];
    return this.page('Input.dispatchKeyEvent', { type, code, key,
      windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk });
  }

  async close() {
    try { await this.send('Browser.close'); } catch (e) { /* already gone */ }
    await new Promise((r) => { if (this.proc.exitCode !== null) r(); else this.proc.on('exit', r); setTimeout(r, 3000); });
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

module.exports = { serve, Browser };
