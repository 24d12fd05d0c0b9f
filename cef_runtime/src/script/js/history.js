// The session history of one document as window.history: pushState and
// replaceState within the document's origin (a SecurityError for any
// other), back, forward and go between its entries with a popstate event
// at the next task. The document's address (location.js) follows the
// current entry.
import {DOMException} from './dom_exception.js';
import {accessor, define} from './window_members.js';

// address: {href(), setHref(url)} of location.js.
export function installHistory(w, natives, address, PopStateEvent) {
  const entries = [{state: null, url: address.href()}];
  let current = 0;
  function changeHistory(state, url, replace) {
    const href = address.href();
    let target = href;
    if (url !== undefined && url !== null) {
      target = natives.resolve(href, String(url));
      if (!target || natives.origin(target) !== natives.origin(href)) {
        throw new DOMException('history: ' + String(url) +
                               ' is not of this document\'s origin',
                               'SecurityError');
      }
    }
    const copy = state === undefined ? null : JSON.parse(JSON.stringify(state));
    if (replace) {
      entries[current] = {state: copy, url: target};
    } else {
      entries.splice(current + 1);
      entries.push({state: copy, url: target});
      current = entries.length - 1;
    }
    address.setHref(target);
  }
  function go(delta) {
    const next = current + (Number(delta) || 0);
    if (next < 0 || next >= entries.length || next === current) return;
    current = next;
    address.setHref(entries[current].url);
    setTimeout(() => w.dispatchEvent(
        new PopStateEvent('popstate', {state: entries[current].state})), 0);
  }
  const history = {
    pushState: (state, title, url) => changeHistory(state, url, false),
    replaceState: (state, title, url) => changeHistory(state, url, true),
    back: () => go(-1),
    forward: () => go(1),
    go
  };
  accessor(history, 'length', () => entries.length);
  accessor(history, 'state', () => entries[current].state);
  define(w, 'history', history);
}
