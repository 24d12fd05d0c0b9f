// Timers and microtasks of the window: setTimeout and setInterval (a
// callback or a string of code) over the renderer's timers, their clear
// functions, requestAnimationFrame as a 16 ms timer given the time,
// performance.now and queueMicrotask. What a timer's callback throws is
// left to the renderer: it is the page's uncaught exception, as any error at
// the top of a task; what a microtask throws is reported.
import {define} from './window_members.js';

export function installTimers(w, natives, reportError) {
  function guarded(callback, args) {
    return function() {
      try {
        callback.apply(w, args);
      } catch (error) {
        reportError(error);
      }
    };
  }
  function timer(repeat) {
    return function(callback, delay, ...args) {
      if (typeof callback !== 'function') {
        const code = String(callback);
        callback = function() { (0, eval)(code); };
      }
      return natives.setTimer(callback, Number(delay) || 0, repeat, args);
    };
  }
  const clearTimer = function(id) { natives.clearTimer(Number(id) || 0); };
  define(w, 'setTimeout', timer(false));
  define(w, 'setInterval', timer(true));
  define(w, 'clearTimeout', clearTimer);
  define(w, 'clearInterval', clearTimer);
  const timeOrigin = Date.now();
  const performance = {timeOrigin, now: () => Date.now() - timeOrigin};
  define(w, 'performance', performance);
  define(w, 'requestAnimationFrame', function(callback) {
    return natives.setTimer(function() { callback(performance.now()); }, 16,
                            false, []);
  });
  define(w, 'cancelAnimationFrame', clearTimer);
  define(w, 'queueMicrotask', function(callback) {
    if (typeof callback !== 'function')
      throw new TypeError('queueMicrotask: the argument is not a function');
    Promise.resolve().then(guarded(callback, []));
  });
}
