// The window's console: log, info, warn, error, debug (and trace as debug)
// become console lines of that level; assert reports an error line when its
// condition fails. Values are shown as text: elements as their markup,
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
  const console = {};
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    console[level] = function(...values) {
      natives.console(level, values.map(text).join(' '));
    };
  }
  console.trace = console.debug;
  console.assert = function(condition, ...values) {
    if (!condition)
      natives.console('error', ['Assertion failed:'].concat(values.map(text)).join(' '));
  };
  define(w, 'console', console);
}
