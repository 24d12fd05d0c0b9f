// Event dispatch for the page's DOM: listeners with capture and bubble
// phases, once and passive, stopPropagation / stopImmediatePropagation and
// preventDefault, as the DOM standard's dispatch algorithm describes. It
// replaces the DOM library's simplified dispatch (which has no capture
// phase); the window joins every path above the document.

const listenerLists = new WeakMap();

function flagOf(options, name) {
  return typeof options === 'boolean' ? name === 'capture' && options
                                      : !!(options && options[name]);
}

function listenersOf(target, type, create) {
  let byType = listenerLists.get(target);
  if (!byType) {
    if (!create) return null;
    byType = new Map();
    listenerLists.set(target, byType);
  }
  let list = byType.get(type);
  if (!list && create) {
    list = [];
    byType.set(type, list);
  }
  return list || null;
}

export function addEventListener(target, type, listener, options) {
  if (listener == null) return;
  const capture = flagOf(options, 'capture');
  const list = listenersOf(target, String(type), true);
  if (list.some((entry) => entry.listener === listener &&
                           entry.capture === capture)) {
    return;
  }
  list.push({listener, capture, once: flagOf(options, 'once'),
             passive: flagOf(options, 'passive'), removed: false});
}

export function removeEventListener(target, type, listener, options) {
  const capture = flagOf(options, 'capture');
  const list = listenersOf(target, String(type), false);
  if (!list) return;
  const index = list.findIndex((entry) => entry.listener === listener &&
                                          entry.capture === capture);
  if (index >= 0) {
    list[index].removed = true;
    list.splice(index, 1);
  }
}

// `reportError(error)` receives what a listener throws; dispatch goes on.
function invoke(event, target, phase, reportError) {
  const list = listenersOf(target, event.type, false);
  const handlerName = 'on' + event.type;
  event.currentTarget = target;
  if (list) {
    for (const entry of list.slice()) {
      if (entry.removed) continue;
      if (phase === 1 && !entry.capture) continue;
      if (phase === 3 && entry.capture) continue;
      if (entry.once) removeEventListener(target, event.type, entry.listener,
                                          {capture: entry.capture});
      try {
        if (typeof entry.listener === 'function')
          entry.listener.call(target, event);
        else if (entry.listener && typeof entry.listener.handleEvent === 'function')
          entry.listener.handleEvent(event);
      } catch (error) {
        reportError(error);
      }
      if (event._stopImmediatePropagationFlag) return;
    }
  }
  // Handler properties (onclick, onload, ...) run in the target and bubble
  // phases after the listeners added before them.
  if (phase !== 1 && typeof target[handlerName] === 'function') {
    try {
      const result = target[handlerName].call(target, event);
      if (result === false) event.preventDefault();
    } catch (error) {
      reportError(error);
    }
  }
}

// Dispatches `event` at `target`; `parentOf(node)` gives the next node of
// the path (the window after the document). Returns false when a listener
// cancelled a cancelable event.
export function dispatchEvent(target, event, parentOf, reportError) {
  const path = [];
  for (let node = parentOf(target); node; node = parentOf(node)) path.push(node);
  event.target = target;
  event.srcElement = target;
  event.cancelBubble = false;
  event._stopImmediatePropagationFlag = false;
  event._path = [target].concat(path);
  for (let i = path.length - 1; i >= 0 && !event.cancelBubble; --i) {
    event.eventPhase = 1;
    invoke(event, path[i], 1, reportError);
  }
  if (!event.cancelBubble) {
    event.eventPhase = 2;
    invoke(event, target, 1, reportError);
    if (!event.cancelBubble && !event._stopImmediatePropagationFlag) {
      // At the target, capture listeners run first, then the others.
      invoke(event, target, 3, reportError);
    }
  }
  if (event.bubbles) {
    for (let i = 0; i < path.length && !event.cancelBubble; ++i) {
      event.eventPhase = 3;
      invoke(event, path[i], 3, reportError);
    }
  }
  event.eventPhase = 0;
  event.currentTarget = null;
  event._path = [];
  return !(event.cancelable && event.defaultPrevented);
}
