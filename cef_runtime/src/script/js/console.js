// The window's console: log, info, warn, error, debug, dir, table, trace,
// group and the rest become console lines of their level; assert reports
// an error line when its condition fails; count and time keep per-label
// counters and timers. Values are shown as text: elements as their markup,
// errors as name and message, other objects as JSON where they can be.
import {define} from './window_members.js';

export function consoleText(value, Node) {
  if (typeof value === 'string') return value;
  if (value instanceof Error) return value.name + ': ' + value.message;
  if (value instanceof Node) {
    return value.nodeType === 1 ? value.outerHTML : String(value.nodeName);
  }
  if (value !== null && typeof value === 'object') {
    try { return JSON.stringify(value); } catch (e) {}
  }
  return String(value);
}

export function installConsole(w, natives, Node) {
  const text = (value) => consoleText(value, Node);
  // Each method reports one line at its level: the arguments' text, or
  // "console.<method>" when it has none. Counters and timers count by
  // label ("default" without one).
  const console = {};
  function report(level, method, values) {
    natives.console(level,
                    values.length ? values.map(text).join(' ')
                                  : 'console.' + method);
  }
  for (const [method, level] of [
         ['log', 'log'], ['info', 'info'], ['warn', 'warn'],
         ['error', 'error'], ['debug', 'debug'], ['dir', 'log'],
         ['dirxml', 'log'], ['table', 'log'], ['trace', 'log'],
         ['group', 'log'], ['groupCollapsed', 'log'], ['groupEnd', 'log']]) {
    console[method] = function(...values) { report(level, method, values); };
  }
  console.assert = function(condition, ...values) {
    if (!condition) report('error', 'assert', values);
  };
  const counts = new Map();
  function labelOf(label) {
    return label === undefined ? 'default' : String(label);
  }
  console.count = function(label) {
    const name = labelOf(label);
    const count = (counts.get(name) || 0) + 1;
    counts.set(name, count);
    natives.console('debug', name + ': ' + count);
  };
  console.countReset = function(label) { counts.delete(labelOf(label)); };
  const timers = new Map();
  console.time = function(label) {
    const name = labelOf(label);
    if (!timers.has(name)) timers.set(name, Date.now());
  };
  console.timeEnd = function(label) {
    const name = labelOf(label);
    if (!timers.has(name)) {
      natives.console('warn', "Timer '" + name + "' does not exist");
      return;
    }
    const elapsed = Date.now() - timers.get(name);
    timers.delete(name);
    natives.console('debug', name + ': ' + elapsed + 'ms');
  };
  define(w, 'console', console);
}
