// Touch play: the game draws its own stick (left) and fire button (right) and takes drags on
// the view as looking; these two page buttons add aiming (held like the right mouse button)
// and pausing (the back key). They show while a hunt is in play for a player who has touched
// the screen, and never over the menus' own controls.
'use strict';
(function () {
  const buttons = document.getElementById('touch-buttons');
  const canvas = () => document.getElementById('canvas');
  let touched = false;

  const inPlay = () => Boolean(window.hunt && hunt.started && hunt.exitCode === null &&
    window.Module && Module._hunt_in_play && Module._hunt_in_play());
  const update = () => {
    const show = touched && inPlay();
    if (buttons.hidden === show) buttons.hidden = !show;
  };
  setInterval(update, 200);
  addEventListener('touchstart', () => { touched = true; update(); }, { capture: true, passive: true });
  addEventListener('mousemove', (e) => {
    // A real mouse moving means no thumb needs these.
    if (e.isTrusted && (e.movementX || e.movementY) && !e.sourceCapabilities?.firesTouchEvents) {
      touched = false;
      update();
    }
  }, { passive: true });

  function mouse(type, target) {
    target.dispatchEvent(new MouseEvent(type, { button: 2, buttons: type === 'mousedown' ? 2 : 0,
      bubbles: true, cancelable: true }));
  }
  function key(type) {
    const init = { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true,
      cancelable: true };
    window.dispatchEvent(new KeyboardEvent(type, init));
  }
  function hold(button, down, up) {
    const press = (e) => { e.preventDefault(); button.classList.add('held'); down(); };
    const release = (e) => {
      e.preventDefault();
      if (!button.classList.contains('held')) return;
      button.classList.remove('held');
      up();
    };
    button.addEventListener('touchstart', press);
    button.addEventListener('touchend', release);
    button.addEventListener('touchcancel', release);
    button.addEventListener('mousedown', press);
    button.addEventListener('mouseup', release);
  }
  hold(document.getElementById('touch-aim'), () => mouse('mousedown', canvas()),
    () => mouse('mouseup', document));
  hold(document.getElementById('touch-pause'), () => key('keydown'), () => key('keyup'));
})();
