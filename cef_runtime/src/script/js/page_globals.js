// The page globals of one frame's context: the document parsed from the
// HTML the frame loaded (by the DOM library), and window, location,
// history, navigator, console, timers, storage, focus and the load events
// around it. installPageGlobals runs once per context, before the page's
// scripts; what it returns is how the renderer drives the page afterwards
// (load events, clicks, focus, and reading nodes for the DOM API).
import * as dom from 'linkedom';
import {atob, btoa} from './base64.js';
import {DOMException} from './dom_exception.js';
import {runInsertedScripts} from './dynamic_scripts.js';
import {addEventListener, dispatchEvent, removeEventListener} from './events.js';
import {installFormState, isTextControl} from './form_state.js';
import {DataTransfer, createDrag} from './drag.js';
import {createIme} from './ime.js';
import {createInput} from './input.js';
import {installFrameTree} from './frame_tree.js';
import {createNetwork} from './network.js';
import {createPaintMarkup} from './paint_markup.js';
import {createSelectInput, installSelectState} from './select_control.js';
import {createSelection} from './selection.js';
import {installScroll} from './scroll.js';
import {TextDecoder, TextEncoder} from './text_codec.js';

// natives: console(level, text[, source, line]), setTimer(fn, delay, repeat,
//   args) -> id, clearTimer(id), focusChanged(element or null),
//   viewWidth() -> px, navigate(url), reload(), resolve(base, url) -> url or
//   '', origin(url) -> origin, storage(op, session, key, value),
//   request(method, url, headers, body, callback) -> id, abortRequest(id),
//   setTitle(title), elementBox(element) -> [x, y, width, height] or null,
//   controlTextOffsetAt(element, x, y) -> offset or -1, textPointAt(x, y)
//   -> [element index, text group, offset] or null,
//   unselectableElements() -> [element index, ...], tooltip(text),
//   tabOut(direction) and tabInto(frame element index, direction) -> whether
//   the parent frame or the child frame took the focus on,
//   and the frame tree's (see frame_tree.js).
// info: url, userAgent, html.
export function installPageGlobals(natives, info) {
  'use strict';
  const w = globalThis;
  const view = dom.parseHTML(info.html);
  const document = view.document;
  const {Event, CustomEvent, HTMLElement, Element, Node} = dom;

  function define(target, name, value) {
    Object.defineProperty(target, name, {
      value, writable: true, configurable: true, enumerable: false
    });
  }
  function accessor(target, name, get, set) {
    Object.defineProperty(target, name, {get, set, configurable: true,
                                         enumerable: true});
  }

  // Errors of listeners, timers and microtasks: reported, never thrown on.
  function errorPlace(error) {
    const stack = error && typeof error.stack === 'string' ? error.stack : '';
    const match = /\(?([^\s()]+):(\d+):\d+\)?\s*$/m.exec(
        stack.split('\n').slice(1).join('\n'));
    return match ? {source: match[1], line: Number(match[2])}
                 : {source: '', line: 0};
  }
  function reportError(error) {
    const place = errorPlace(error);
    let text;
    try {
      text = error instanceof Error ? error.name + ': ' + error.message
                                    : String(error);
    } catch (e) {
      text = 'an exception that cannot be shown';
    }
    natives.console('error', 'Uncaught ' + text, place.source, place.line);
  }
  define(w, 'reportError', reportError);

  // --- Events -------------------------------------------------------------
  function parentOf(node) {
    if (node === w) return null;
    if (node === document) return w;
    return node.parentNode || null;
  }
  const targetProto = dom.EventTarget.prototype;
  targetProto.addEventListener = function(type, listener, options) {
    addEventListener(this, type, listener, options);
  };
  targetProto.removeEventListener = function(type, listener, options) {
    removeEventListener(this, type, listener, options);
  };
  targetProto.dispatchEvent = function(event) {
    return dispatchEvent(this, event, parentOf, reportError);
  };
  define(w, 'addEventListener', function(type, listener, options) {
    addEventListener(w, type, listener, options);
  });
  define(w, 'removeEventListener', function(type, listener, options) {
    removeEventListener(w, type, listener, options);
  });
  define(w, 'dispatchEvent', function(event) {
    return dispatchEvent(w, event, parentOf, reportError);
  });

  class UIEvent extends Event {
    constructor(type, init = {}) {
      super(type, init);
      this.detail = init.detail || 0;
      this.view = init.view || null;
    }
  }
  class FocusEvent extends UIEvent {
    constructor(type, init = {}) {
      super(type, init);
      this.relatedTarget = init.relatedTarget || null;
    }
  }
  class MouseEvent extends UIEvent {
    constructor(type, init = {}) {
      super(type, init);
      for (const key of ['clientX', 'clientY', 'screenX', 'screenY',
                         'button', 'buttons']) {
        this[key] = init[key] || 0;
      }
      for (const key of ['altKey', 'ctrlKey', 'metaKey', 'shiftKey'])
        this[key] = !!init[key];
      this.relatedTarget = init.relatedTarget || null;
    }
  }
  class KeyboardEvent extends UIEvent {
    constructor(type, init = {}) {
      super(type, init);
      this.key = init.key || '';
      this.code = init.code || '';
      for (const key of ['keyCode', 'charCode', 'which', 'location'])
        this[key] = init[key] || 0;
      for (const key of ['altKey', 'ctrlKey', 'metaKey', 'shiftKey', 'repeat'])
        this[key] = !!init[key];
    }
  }
  class PopStateEvent extends Event {
    constructor(type, init = {}) {
      super(type, init);
      this.state = init.state === undefined ? null : init.state;
    }
  }

  // --- DOM classes on the window ------------------------------------------
  for (const name of Object.keys(dom)) {
    const value = dom[name];
    if (typeof value === 'function' && /^[A-Z]/.test(name) &&
        name !== 'Facades' && name !== 'HTMLClasses') {
      define(w, name, value);
    }
  }
  for (const [name, value] of Object.entries({
         UIEvent, FocusEvent, MouseEvent, KeyboardEvent, PopStateEvent,
         TextEncoder, TextDecoder, DOMException, atob, btoa})) {
    define(w, name, value);
  }
  define(w, 'document', document);

  // --- Console --------------------------------------------------------------
  function text(value) {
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

  // --- Timers and microtasks -------------------------------------------------
  function guarded(callback, args) {
    return function() {
      try {
        callback.apply(w, args);
      } catch (error) {
        reportError(error);
      }
    };
  }
  // What a timer's callback throws is left to the renderer: it is the
  // page's uncaught exception, as any error at the top of a task.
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

  // --- Location and history --------------------------------------------------
  let href = info.url;
  const urlPattern = /^(([^:/?#]+):)?(\/\/([^/?#]*))?([^?#]*)(\?[^#]*)?(#.*)?/;
  function part(index) {
    const match = urlPattern.exec(href);
    return (match && match[index]) || '';
  }
  const location = {};
  accessor(location, 'href', () => href, (url) => navigate(String(url)));
  accessor(location, 'protocol', () => part(1));
  accessor(location, 'host', () => part(4).replace(/^[^@]*@/, ''));
  accessor(location, 'hostname',
           () => part(4).replace(/^[^@]*@/, '').replace(/:\d*$/, ''));
  accessor(location, 'port', () => {
    const found = /:(\d+)$/.exec(part(4));
    return found ? found[1] : '';
  });
  accessor(location, 'pathname', () => part(5) || '/');
  accessor(location, 'search', () => (part(6) === '?' ? '' : part(6)));
  accessor(location, 'hash', () => (part(7) === '#' ? '' : part(7)),
           (hash) => {
             const value = String(hash);
             navigate('#' + value.replace(/^#/, ''));
           });
  accessor(location, 'origin', () => natives.origin(href));
  location.assign = (url) => navigate(String(url));
  location.replace = location.assign;
  location.reload = () => natives.reload();
  location.toString = () => href;
  function withoutHash(url) { return url.replace(/#.*$/, ''); }
  function navigate(url) {
    const target = natives.resolve(href, url);
    if (!target) return;
    if (withoutHash(target) === withoutHash(href) && /#/.test(url)) {
      const oldURL = href;
      href = target;
      w.dispatchEvent(new Event('hashchange'));
      return oldURL;
    }
    natives.navigate(target);
  }
  define(w, 'location', location);
  accessor(document, 'location', () => location, (url) => navigate(String(url)));
  accessor(document, 'URL', () => href);
  accessor(document, 'documentURI', () => href);

  // Script that changes the title tells the browser.
  (function reportTitleChanges() {
    let proto = Object.getPrototypeOf(document);
    let title = null;
    while (proto && !title) {
      title = Object.getOwnPropertyDescriptor(proto, 'title');
      proto = Object.getPrototypeOf(proto);
    }
    if (!title || !title.get || !title.set) return;
    accessor(document, 'title', () => title.get.call(document), (value) => {
      const before = title.get.call(document);
      title.set.call(document, value);
      const after = title.get.call(document);
      if (after !== before) natives.setTitle(after);
    });
  })();

  const entries = [{state: null, url: href}];
  let current = 0;
  function changeHistory(state, url, replace) {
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
    href = target;
  }
  function go(delta) {
    const next = current + (Number(delta) || 0);
    if (next < 0 || next >= entries.length || next === current) return;
    current = next;
    href = entries[current].url;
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

  // --- Frames -----------------------------------------------------------------
  const frameTree = installFrameTree(w, natives, () => href, define, accessor,
                                     Event);

  // --- Navigator and view ------------------------------------------------------
  define(w, 'navigator', {
    userAgent: info.userAgent,
    language: 'en-US',
    languages: ['en-US'],
    platform: 'Linux x86_64',
    onLine: true,
    cookieEnabled: false
  });
  accessor(w, 'innerWidth', () => natives.viewWidth());
  // The view's height as the main frame is laid out (600 where the frame
  // is not laid out).
  accessor(w, 'innerHeight', () => {
    const state = natives.scroll('state', null);
    return state ? state[5] : 600;
  });
  // The screen as the browser describes it (before the first paint: a 1x
  // screen of no size).
  accessor(w, 'devicePixelRatio', () => natives.screen()[0]);
  const screen = {};
  ['width', 'height', 'availWidth', 'availHeight'].forEach((name, i) => {
    accessor(screen, name, () => natives.screen()[i + 1]);
  });
  define(w, 'screen', screen);
  define(w, 'getComputedStyle', (element) => element.style);

  // --- Network -------------------------------------------------------------------
  const network = createNetwork(natives, dom.EventTarget, Event, reportError);
  for (const [name, value] of Object.entries(network)) define(w, name, value);
  runInsertedScripts(w, document, natives, dom, Event, reportError);

  // --- Storage -------------------------------------------------------------------
  class Storage {
    constructor(session) { define(this, '_session', session); }
    get length() { return natives.storage('length', this._session, '', ''); }
    key(index) {
      const found = natives.storage('key', this._session, Number(index) || 0, '');
      return found === undefined ? null : found;
    }
    getItem(key) {
      const found = natives.storage('get', this._session, String(key), '');
      return found === undefined ? null : found;
    }
    setItem(key, value) {
      if (!natives.storage('set', this._session, String(key), String(value))) {
        const error = new Error('the storage area is full');
        error.name = 'QuotaExceededError';
        throw error;
      }
    }
    removeItem(key) { natives.storage('remove', this._session, String(key), ''); }
    clear() { natives.storage('clear', this._session, '', ''); }
  }
  function storageArea(session) {
    const area = new Storage(session);
    return new Proxy(area, {
      get(target, key, receiver) {
        if (typeof key === 'symbol' || key in target)
          return Reflect.get(target, key, receiver);
        return target.getItem(key) === null ? undefined : target.getItem(key);
      },
      set(target, key, value) {
        if (typeof key === 'symbol' || key in target) return false;
        target.setItem(key, value);
        return true;
      },
      deleteProperty(target, key) {
        target.removeItem(String(key));
        return true;
      },
      has(target, key) {
        return key in target || target.getItem(String(key)) !== null;
      }
    });
  }
  define(w, 'Storage', Storage);
  define(w, 'localStorage', storageArea(false));
  define(w, 'sessionStorage', storageArea(true));

  // --- Focus -------------------------------------------------------------------
  let active = null;
  function isFocusable(element) {
    if (!element || element.nodeType !== 1 || !element.isConnected) return false;
    const tag = element.localName;
    if (['input', 'button', 'select', 'textarea'].includes(tag))
      return !element.hasAttribute('disabled') &&
             !(tag === 'input' && element.getAttribute('type') === 'hidden');
    if (tag === 'a' || tag === 'area') return element.hasAttribute('href');
    if (tag === 'iframe') return true;
    const editable = element.getAttribute('contenteditable');
    return element.hasAttribute('tabindex') ||
           (editable !== null && editable.toLowerCase() !== 'false');
  }
  function fireFocusEvent(target, type, related) {
    target.dispatchEvent(new FocusEvent(type, {
      bubbles: type === 'focusin' || type === 'focusout', relatedTarget: related
    }));
  }
  // Moves the focus to `element` (null: nowhere) with blur, focusout, focus
  // and focusin; tells the renderer unless the renderer asked.
  function moveFocus(element, tell) {
    if (element === active) return;
    const previous = active;
    active = null;
    // A value the user edited is committed before the field loses focus.
    if (previous && previous.isConnected && forms.takeEdited(previous))
      previous.dispatchEvent(new Event('change', {bubbles: true}));
    if (previous && previous.isConnected) {
      fireFocusEvent(previous, 'blur', element);
      fireFocusEvent(previous, 'focusout', element);
    }
    active = element;
    if (element) {
      fireFocusEvent(element, 'focus', previous);
      fireFocusEvent(element, 'focusin', previous);
    }
    if (tell && active === element) natives.focusChanged(element);
  }
  HTMLElement.prototype.focus = function(options) {
    if (!isFocusable(this)) return;
    moveFocus(this, true);
    if (active === this && !(options && options.preventScroll))
      scroll.revealIfNeeded(this);
  };
  HTMLElement.prototype.blur = function() {
    if (active === this) moveFocus(null, true);
  };
  accessor(document, 'activeElement',
           () => (active && active.isConnected ? active : document.body));
  define(document, 'hasFocus', () => active !== null);

  // --- Form controls -----------------------------------------------------------
  const forms = installFormState(dom, () => {});
  const checkedState = new WeakMap();
  const inputProto = dom.HTMLInputElement.prototype;
  accessor(inputProto, 'checked', function() {
    return checkedState.has(this) ? checkedState.get(this)
                                  : this.hasAttribute('checked');
  }, function(value) {
    checkedState.set(this, !!value);
    if (value && this.type === 'radio' && this.name) {
      const scope = this.closest('form') || document;
      for (const other of scope.querySelectorAll('input[type=radio]')) {
        if (other !== this && other.name === this.name) checkedState.set(other, false);
      }
    }
  });
  accessor(inputProto, 'type', function() {
    return (this.getAttribute('type') || 'text').toLowerCase();
  }, function(value) { this.setAttribute('type', value); });
  installSelectState(dom, accessor);
  // The DOM library makes <form> a plain HTMLElement; its members are added
  // there and answer only for forms.
  const elementProto = HTMLElement.prototype;
  function isForm(element) { return element.localName === 'form'; }
  accessor(elementProto, 'elements', function() {
    if (!isForm(this)) return undefined;
    const controls = Array.from(this.querySelectorAll(
        'button, fieldset, input, object, output, select, textarea'));
    for (const control of controls) {
      const key = control.getAttribute('name') || control.getAttribute('id');
      if (key && !(key in controls)) controls[key] = control;
    }
    return controls;
  });
  define(elementProto, 'requestSubmit', function() {
    if (isForm(this))
      this.dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));
  });
  define(elementProto, 'submit', function() {});
  define(elementProto, 'reset', function() {
    if (!isForm(this) ||
        !this.dispatchEvent(new Event('reset', {bubbles: true, cancelable: true}))) {
      return;
    }
    for (const control of this.querySelectorAll('input, textarea')) {
      checkedState.delete(control);
      if (isTextControl(control)) forms.reset(control);
    }
  });

  // --- Scrolling -----------------------------------------------------------------
  const scroll = installScroll({
    w, document, Element, Event, natives, define, accessor, reportError,
    elementOf: (index) => painted.element(index)
  });

  // --- Input -------------------------------------------------------------------
  const selects = createSelectInput({
    document, Event,
    moveFocus: (element) => moveFocus(element, true),
    elementBox: (element) => natives.elementBox(element),
    isDisabled: (element) => element.hasAttribute('disabled')
  });
  // Indexes of the painted markup, for the renderer's layout queries.
  const paintedIndexes = {
    element: (index) => painted.element(index),
    indexOf: (element) => painted.indexOf(element)
  };
  const selection = createSelection({
    document, Event, painted: paintedIndexes,
    textPointAt: (point) => (point ? natives.textPointAt(point.x, point.y) : null),
    unselectable: () => Array.from(natives.unselectableElements() || [])
  });
  define(w, 'Selection', selection.Selection);
  define(w, 'getSelection', () => selection.selection);
  define(document, 'getSelection', () => selection.selection);
  const input = createInput({
    w, document, forms, selection, MouseEvent, KeyboardEvent, Event, isFocusable,
    active: () => (active && active.isConnected ? active : null),
    moveFocus: (element) => moveFocus(element, true),
    reveal: (element) => scroll.revealIfNeeded(element),
    navigate: (url) => navigate(String(url)),
    controlKey: selects.key,
    controlTextOffsetAt: (element, point) =>
      natives.controlTextOffsetAt(element, point.x, point.y),
    tooltip: (text) => natives.tooltip(text),
    tabOut: (direction) => natives.tabOut(direction) === true,
    tabInto: (element, direction) => {
      const index = frameTree.indexOfFrameElement(element);
      return index >= 0 && natives.tabInto(index, direction) === true;
    }
  });
  HTMLElement.prototype.click = function() {
    input.click(this, {});
  };
  const drag = createDrag({
    w, document, forms, MouseEvent, Event,
    moveFocus: (element) => moveFocus(element, true),
    selectedTextPressed: () => selection.pressedText()
  });
  const ime = createIme({
    w, forms, Event, UIEvent,
    active: () => (active && active.isConnected ? active : null)
  });
  for (const [name, value] of Object.entries({
         DragEvent: drag.DragEvent, DataTransfer,
         CompositionEvent: ime.CompositionEvent})) {
    define(w, name, value);
  }
  const painted = createPaintMarkup(document, {
    focused: () => (active && active.isConnected ? active : null),
    isTextControl,
    valueOf: forms.valueOf,
    selectionOf: forms.selectionOf,
    isChecked: (element) => element.checked,
    openListOf: selects.openIndexOf
  });
  function modifiersOf(flags) {
    return {shiftKey: !!flags.shift, ctrlKey: !!flags.ctrl,
            altKey: !!flags.alt, metaKey: !!flags.meta};
  }

  // --- Layout queries ------------------------------------------------------------
  // Boxes come from the renderer's layout of the painted markup.
  Element.prototype.getBoundingClientRect = function() {
    const box = this.isConnected ? natives.elementBox(this) : null;
    const [x, y, width, height] = box || [0, 0, 0, 0];
    return {x, y, left: x, top: y, width, height, right: x + width,
            bottom: y + height};
  };

  // --- Load events ---------------------------------------------------------------
  let readyState = 'loading';
  accessor(document, 'readyState', () => readyState);
  accessor(document, 'defaultView', () => w);
  accessor(document, 'cookie', () => '', () => {});
  function setReadyState(state) {
    readyState = state;
    document.dispatchEvent(new Event('readystatechange'));
  }

  // --- Nodes for the renderer's DOM API --------------------------------------------
  const formControlTags = ['input', 'textarea', 'select', 'button'];
  const textInputTypes = ['text', 'password', 'email', 'search', 'tel', 'url',
                          'number', 'date', 'datetime-local', 'month', 'time',
                          'week'];
  function formControlType(element) {
    const given = (element.getAttribute('type') || '').toLowerCase();
    switch (element.localName) {
      case 'input': return given || 'text';
      case 'textarea': return 'textarea';
      case 'select':
        return element.hasAttribute('multiple') ? 'select-multiple' : 'select-one';
      case 'button': return given || 'submit';
      default: return '';
    }
  }
  function isEditable(element) {
    const tag = element.localName;
    if ((tag === 'input' || tag === 'textarea') &&
        (element.hasAttribute('disabled') || element.hasAttribute('readonly'))) {
      return false;
    }
    if (tag === 'textarea') return true;
    if (tag === 'input') return textInputTypes.includes(formControlType(element));
    const editable = element.getAttribute('contenteditable');
    return editable !== null && editable.toLowerCase() !== 'false';
  }
  const nodes = {
    // [type, name, value, isEditable, isFormControl, formControlType]
    describe(node) {
      const element = node.nodeType === 1;
      const control = element && formControlTags.includes(node.localName);
      let value = '';
      if (control) value = String(node.value == null ? '' : node.value);
      else if (!element) value = node.nodeValue == null ? '' : String(node.nodeValue);
      return [node.nodeType, String(node.nodeName), value,
              element && isEditable(node), control,
              control ? formControlType(node) : ''];
    },
    // 'parent', 'previous', 'next', 'first', 'last'
    relative(node, which) {
      const found = {parent: node.parentNode, previous: node.previousSibling,
                     next: node.nextSibling, first: node.firstChild,
                     last: node.lastChild}[which];
      return found || null;
    },
    markup(node) {
      if (node.nodeType === 1) return node.outerHTML;
      if (node.nodeType === 9) return node.documentElement.outerHTML;
      return node.toString();
    },
    innerText(node) { return node.textContent || ''; },
    attributes(node) {
      const list = [];
      if (node.nodeType === 1) {
        for (const attribute of node.attributes)
          list.push(attribute.name, attribute.value);
      }
      return list;
    },
    setAttribute(node, name, value) {
      if (node.nodeType !== 1) return false;
      node.setAttribute(name, value);
      return true;
    },
    setValue(node, value) {
      if (node.nodeType === 1) {
        if (!formControlTags.includes(node.localName)) return false;
        node.value = value;
        return true;
      }
      node.nodeValue = value;
      return true;
    },
    document() { return document; },
    focused() { return active && active.isConnected ? active : null; },
    title() { return document.title || ''; },
    baseUrl() { return href; }
  };

  return {
    nodes,
    framesChanged: frameTree.framesChanged,
    frameElementAt: frameTree.frameElementAt,
    deliverMessage: frameTree.deliverMessage,
    contentLoaded() {
      setReadyState('interactive');
      document.dispatchEvent(new Event('DOMContentLoaded', {bubbles: true}));
    },
    loaded() {
      if (readyState === 'loading') this.contentLoaded();
      setReadyState('complete');
      dispatchEvent(w, new Event('load'), () => null, reportError);
    },
    // The document as it is now, as markup: what the renderer lays out and
    // paints. Elements carry their index for paintedElement.
    paintMarkup() { return painted.markup(); },
    // What changed since the last paintUpdate: a list of ['state', index,
    // attribute, value or null, ...] (a form control's live state) and
    // ['subtree', index, markup] (an element's subtree anew), or the whole
    // markup (a string) where changes cannot say it or `whole` asks it.
    paintUpdate(whole) { return painted.update(!!whole); },
    // What styles and paints the page beside its markup, by the indexes of
    // painted elements (-1: none): [hovered, active, focused, then the
    // selection's anchor index, text group and offset and its focus's].
    paintState() {
      const index = (element) => (element ? painted.indexOf(element) : -1);
      return [index(input.hovered()), index(input.pressedTarget()),
              index(active && active.isConnected ? active : null)]
          .concat(selection.painted());
    },
    // The painted element of index `index` (or null).
    paintedElement(index) { return painted.element(index); },
    // The index of painted `element` (-1: not painted).
    paintedIndex(element) { return painted.indexOf(element); },
    // Pointer input at the element of index `index` of the last markup (-1:
    // none). kind: 'down', 'up', 'move' or 'leave'; point {x, y} in the
    // view; flags {shift, ctrl, alt, meta}. Returns the cursor over it.
    pointer(kind, index, point, button, clickCount, flags) {
      const target = index >= 0 ? painted.element(index) : null;
      const modifiers = modifiersOf(flags || {});
      // A press may become a drag of the element under it; while that drag
      // runs, the button belongs to it.
      if (kind === 'down' || kind === 'up') {
        const dragging = drag.dragging();
        drag.source(kind, target, point, button, modifiers);
        if (dragging && kind === 'up') return input.cursorOf(target);
      }
      // An open option list lies over the page and takes what falls on it.
      if ((kind === 'down' || kind === 'up') && button === 0 &&
          selects.pointer(kind, target, point, modifiers)) {
        return 'pointer';
      }
      if (kind === 'down') {
        if (input.mouseDown(target, point, button, clickCount, modifiers) &&
            button === 0) {
          selects.pressed(target, point, modifiers);
        }
      } else if (kind === 'up') input.mouseUp(target, point, button, clickCount, modifiers);
      else input.mouseMove(kind === 'leave' ? null : target, point, modifiers);
      return input.cursorOf(target);
    },
    // The renderer scrolled the element of index `index` of the last markup
    // (-1: the frame); its scroll event follows at the next frame.
    scrolled(index) { scroll.scrolled(index | 0); },
    // A key event: kind 'down', 'char' or 'up'; keyCode a Windows key code.
    key(kind, keyCode, character, flags) {
      input.key(kind, keyCode, character, modifiersOf(flags || {}));
    },
    // A drag over the view at the element of index `index` (-1: none).
    // kind: 'enter', 'over', 'leave' or 'drop'; data (enter): {text, html,
    // url, files: [names]}; operations: the drag operations the source
    // allows. Returns the operation the page accepts (0: none).
    dragTarget(kind, index, point, flags, data, operations) {
      const target = index >= 0 ? painted.element(index) : null;
      return drag.target(kind, target, point, modifiersOf(flags || {}),
                         data || {}, operations | 0);
    },
    // The pointer moved to `point` with the left button down. Returns the
    // drag this starts ({text, html, url, urlTitle, operations}) or null;
    // the press that started a drag clicks nothing when it is released.
    dragMove(point, flags) {
      const started = drag.source('move', null, point, 0, modifiersOf(flags || {}));
      if (started) input.forgetPress();
      return started;
    },
    // The drag the page started ended with `operation` (0: none).
    dragSourceEnded(point, operation) { drag.sourceEnded(point, operation | 0); },
    // Input method composition in the focused field. kind: 'set' (text,
    // replacement and selection ranges {from, to}), 'commit' (text,
    // replacement range, caret relative to the text's end), 'finish'
    // (keepSelection) or 'cancel'. Returns where the composition is
    // ({from, to, bounds: [[x, y, width, height], ...]}) or null.
    ime(kind, text, replacement, selection, relativeCaret, keepSelection) {
      if (kind === 'set') ime.setComposition(String(text), replacement, selection);
      else if (kind === 'commit') ime.commitText(String(text), replacement, relativeCaret);
      else if (kind === 'finish') ime.finishComposing(!!keepSelection);
      else if (kind === 'cancel') ime.cancelComposition();
      return ime.range();
    },
    // The focus went to another frame or out of the view: the element loses
    // it without telling the renderer back.
    dropFocus() { moveFocus(null, false); },
    // The focus went into child frame `index` (in document order of the
    // frame elements): its frame element is this document's focused
    // element, without telling the renderer back.
    focusFrameElement(index) {
      const element = frameTree.frameElementAt(index);
      if (element) moveFocus(element, false);
    },
    // Tab brought the focus into this frame (direction 1) or back into it
    // (-1); false when the frame has nothing to focus.
    tabInto(direction) { return input.tabIntoFrame(direction < 0 ? -1 : 1); },
    // Tab took the focus out of child frame `index`: on from its element.
    tabFrom(index, direction) {
      const element = frameTree.frameElementAt(index);
      if (element) input.tabOutOfFrame(element, direction < 0 ? -1 : 1);
      return element !== null;
    },
    // The focused element left the document: the focus goes nowhere.
    checkFocus() {
      if (active && !active.isConnected) {
        active = null;
        natives.focusChanged(null);
      }
    }
  };
}
