// The page as the game's host: what the store app does on a phone. The game calls ad methods
// (web/page_host.cpp hands them here); each draws its overlay, and a rewarded ad answers
// through the game's host messages, as the app's report would arrive. Options in the page's
// address: adseconds=N (a rewarded ad's length, default 3), reward=fail (every rewarded ad
// fails, as one that could not be loaded).
'use strict';
var Module = window.Module || {};
window.Module = Module;

(function () {
  const params = new URLSearchParams(location.search);
  const rewardSeconds = Math.max(0, Number(params.get('adseconds') || 3));
  const alwaysFail = params.get('reward') === 'fail';
  const layer = () => document.getElementById('ads');
  // Every ad asked for, for the player's console and for the page's tests.
  const shown = [];
  let banner = null;

  function panel(cls, title) {
    const el = document.createElement('div');
    el.className = 'ad ' + cls;
    const t = document.createElement('div');
    t.textContent = title;
    el.appendChild(t);
    layer().appendChild(el);
    return el;
  }

  function closeButton(el, label, onClose) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'close';
    b.textContent = label;
    b.addEventListener('click', (e) => { e.stopPropagation(); onClose(); });
    el.appendChild(b);
    return b;
  }

  function answer(report, text) {
    const call = Module.ccall;
    if (!call) return;
    call('hunt_host_message', null, ['string', 'string', 'string'],
      [report.target, report.operation, text]);
  }

  // A rewarded ad: a countdown, then the close button grants the reward. Closed earlier (or
  // with reward=fail) the report is the failure text.
  function rewarded(entry, report) {
    const el = panel('full rewarded', 'Rewarded ad');
    const count = document.createElement('div');
    count.className = 'countdown';
    el.appendChild(count);
    let left = rewardSeconds;
    let done = false;
    const finish = (watched) => {
      if (done) return;
      done = true;
      clearInterval(timer);
      el.remove();
      const text = watched && !alwaysFail ? report.granted
        : report.failed + (watched ? ': no ad could be shown' : ': closed before its end');
      entry.answer = text;
      answer(report, text);
    };
    const show = () => { count.textContent = left > 0 ? String(Math.ceil(left)) : 'Done'; };
    show();
    const timer = setInterval(() => {
      left -= 0.25;
      show();
      if (left <= 0) {
        clearInterval(timer);
        close.textContent = '✕ Reward';
      }
    }, 250);
    const close = closeButton(el, '✕', () => finish(left <= 0));
    if (rewardSeconds === 0) { left = 0; show(); close.textContent = '✕ Reward'; }
  }

  function timed(cls, title, seconds, closable) {
    const el = panel(cls, title);
    if (closable) closeButton(el, '✕', () => el.remove());
    if (seconds > 0) setTimeout(() => el.remove(), seconds * 1000);
  }

  Module.huntHost = {
    ad(kind, method, text, report) {
      const entry = { kind, method, text, at: performance.now() };
      shown.push(entry);
      console.log('host: ' + method + (text ? '(' + text + ')' : '') + ' -> ' + kind);
      switch (kind) {
        case 'rewarded ad': rewarded(entry, report); break;
        case 'splash-screen ad': timed('full', 'Splash-screen ad', 1.5, false); break;
        case 'interstitial ad': timed('full', 'Interstitial ad', 0, true); break;
        case 'quit ad': timed('full', 'Quit ad', 0, true); break;
        case 'banner ad':
        case 'banners on':
          if (!banner) banner = panel('banner', 'Banner ad');
          break;
        case 'banners off':
          if (banner) { banner.remove(); banner = null; }
          break;
        default: timed('toast', kind, 2, false);
      }
    },
    shown,
  };
})();
