// Starts the game in the page: the save in IndexedDB, the command line from the page's address,
// the canvas sized to the window. Address options:
//   store=NAME      the host's platformName (as the store app's build has it)
//   script=URL      a driver script (the `hunt run --script` language) played in the page
//   seed=N, dt=S    as on the desktop; host=none|recording|simulated (default simulated)
//   analytics=URL   the analytics collector (off without it)
//   finish          each frame waits for its drawing to be done (for frame figures)
// window.hunt holds what the page's tests read: the game's output lines, its exit code, and
// frame times.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const saveDir = '/persist';
  const hunt = window.hunt = {
    output: [], exitCode: null, started: false, refused: false, error: null,
    frames: 0, firstFrameMs: null, frameWorkMs: [], saveSyncs: 0, lastSyncMs: null,
    finishFrames: params.has('finish'),
  };
  // The running game's state by the driver's paths (what `get PATH` prints). Called straight,
  // not through ccall: while the game's loop waits for the next frame, ccall would hand back a
  // promise kept until the game ends.
  const askGame = (fn, p) => {
    if (!hunt.started) return 'error: the game has not started';
    const size = Module.lengthBytesUTF8(p) + 1;
    const arg = Module._malloc(size);
    try {
      Module.stringToUTF8(p, arg, size);
      return Module.UTF8ToString(fn(arg));
    } finally {
      Module._free(arg);
    }
  };
  hunt.read = (p) => askGame(Module._hunt_read, p);
  // Where a widget is drawn: {x, y, width, height} in CSS pixels, or the game's "error: ...".
  hunt.rect = (p) => {
    const answer = askGame(Module._hunt_rect, p);
    if (answer.startsWith('error')) return answer;
    const [x, y, width, height] = answer.split(' ').map(Number);
    return { x, y, width, height };
  };
  const say = (text) => { status.textContent = text; };
  const print = (kind) => (line) => {
    hunt.output.push(kind === 'err' ? 'err: ' + line : line);
    (kind === 'err' ? console.warn : console.log)(line);
  };

  function commandLine(scriptPath) {
    const args = ['play', '--save', saveDir + '/save.db',
      '--host', params.get('host') || 'simulated'];
    const pass = { store: '--store-platform', seed: '--seed', dt: '--dt',
      analytics: '--analytics-endpoint' };
    for (const [name, option] of Object.entries(pass))
      if (params.has(name)) args.push(option, params.get(name));
    if (scriptPath) args.push('--script', scriptPath);
    return args;
  }

  // The save file system: every file under /persist lives in IndexedDB. Changes are written
  // back every half second, and when the page is hidden or closed, so a commit is kept within
  // a second and a closed page loses at most the last one.
  let syncing = false, again = false;
  function persist() {
    if (!window.FS || !hunt.started) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) print('err')('the save could not be written to the browser\'s storage: ' + err);
      else { hunt.saveSyncs++; hunt.lastSyncMs = performance.now(); }
      if (again) { again = false; persist(); }
    });
  }

  const Module = window.Module;
  Object.assign(Module, {
    canvas,
    noInitialRun: true,
    print: print('out'),
    printErr: print('err'),
    preRun: [() => {
      FS.mkdir(saveDir);
      FS.mount(IDBFS, {}, saveDir);
      ENV.HUNT_DATA_DIR = '/data';
      ENV.HUNT_FONT = '/data/font.ttf';
      ENV.XDG_CACHE_HOME = '/cache';
      addRunDependency('save');
      FS.syncfs(true, (err) => {
        if (err) print('err')('the save could not be read from the browser\'s storage: ' + err);
        removeRunDependency('save');
      });
    }],
    onRuntimeInitialized: () => start(),
    huntEnded: (code) => {
      hunt.exitCode = code;
      persist();
      say(code === 0 ? '' : 'The game ended (' + code + ').');
    },
    onAbort: (what) => { hunt.error = String(what); say('The game stopped: ' + what); },
  });

  async function start() {
    let scriptPath = null;
    if (params.has('script')) {
      const answer = await fetch(params.get('script'), { cache: 'no-store' });
      if (!answer.ok) { say('The script ' + params.get('script') + ' could not be read.'); return; }
      scriptPath = '/tmp/drive.txt';
      FS.writeFile(scriptPath, await answer.text());
    }
    say('');
    hunt.started = true;
    setInterval(persist, 500);
    addEventListener('pagehide', persist);
    document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
    canvas.focus();
    escapeWhenTheBrowserFreesTheMouse();
    lockOnTheNextClick();
    Module.callMain(commandLine(scriptPath));
  }

  // Escape frees a locked mouse in the browser itself, which may keep the key from the page;
  // the game then hears it anyway, so a hunt pauses as it does on the desktop. A release the
  // game asked for, or the window losing the focus (the game pauses for that itself), is not
  // an Escape.
  function escapeWhenTheBrowserFreesTheMouse() {
    let held = false, gameReleased = false, lastEscape = -1e9;
    const exit = document.exitPointerLock.bind(document);
    document.exitPointerLock = () => {
      if (document.pointerLockElement) gameReleased = true;
      exit();
    };
    addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && e.isTrusted) lastEscape = performance.now();
    }, true);
    document.addEventListener('pointerlockchange', () => {
      const was = held;
      held = Boolean(document.pointerLockElement);
      if (held || !was) return;
      if (gameReleased) { gameReleased = false; return; }
      setTimeout(() => {
        if (!document.hasFocus() || document.hidden) return;
        if (performance.now() - lastEscape < 400) return; // the game had the key itself
        const init = { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true,
          cancelable: true };
        dispatchEvent(new KeyboardEvent('keydown', init));
        dispatchEvent(new KeyboardEvent('keyup', init));
      }, 50);
    });
  }

  // The browser gives the pointer lock only inside a click or a key press. While the game
  // holds the mouse but has no lock yet, the page says so, and the click that takes the
  // lock is not also a shot.
  function lockOnTheNextClick() {
    const hint = document.getElementById('lock-hint');
    let grabbing = false;
    const wanted = () => hunt.started && hunt.exitCode === null && Module._hunt_holds_mouse() &&
      !document.pointerLockElement;
    setInterval(() => { hint.hidden = !wanted() || !buttonsHidden(); }, 200);
    const take = (e) => {
      if (e.button !== 0 || !e.isTrusted || e.target !== canvas || !wanted()) return;
      canvas.requestPointerLock();
      grabbing = true;
      e.stopImmediatePropagation();
      e.preventDefault();
    };
    const swallowUp = (e) => {
      if (!grabbing || e.button !== 0) return;
      grabbing = false;
      e.stopImmediatePropagation();
    };
    addEventListener('mousedown', take, true);
    addEventListener('mouseup', swallowUp, true);
  }
  // Touch play shows its own buttons and never holds the mouse.
  const buttonsHidden = () => document.getElementById('touch-buttons').hidden;

  function load() {
    say('Loading…');
    for (const src of ['hunt.data.js', 'hunt.js']) {
      const s = document.createElement('script');
      s.src = src;
      s.async = false;
      document.body.appendChild(s);
    }
  }

  // One save, one game: a second tab on the same save would write over the first one's.
  if (navigator.locks) {
    navigator.locks.request('hunt-save', { ifAvailable: true }, (lock) => {
      if (!lock) {
        hunt.refused = true;
        say('The game is already open in another tab or window of this browser. ' +
            'Close it there to play here; its save is kept as it is.');
        return undefined;
      }
      load();
      return new Promise(() => {}); // held for the life of the page
    });
  } else {
    load();
  }
})();
