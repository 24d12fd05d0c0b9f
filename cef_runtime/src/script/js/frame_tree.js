// The frame tree as a page sees it: window.parent, top, frames, length,
// frameElement, iframe.contentWindow and postMessage with its "message"
// events. A frame of the page's own origin is reached directly (its own
// window object); a frame of another origin only through a cross-origin
// window made here, which offers what browsers allow across origins
// (postMessage, the frame tree, closed, setting its location) and throws a
// SecurityError for everything else.
import {DOMException} from './dom_exception.js';

// Members a cross-origin window answers; everything else is refused.
const crossOriginMembers = new Set([
  'postMessage', 'window', 'self', 'frames', 'parent', 'top', 'length',
  'closed', 'location', 'opener', 'close', 'focus', 'blur'
]);
// Asked by the language itself (promise resolution, instanceof, string
// conversion): answered with undefined rather than an error, as browsers do.
const quietMembers = new Set(['then', Symbol.toStringTag, Symbol.hasInstance,
                              Symbol.isConcatSpreadable, Symbol.toPrimitive]);

// natives: frameRelative(id, relation, index), windowOf(id),
//   frameElement(), postMessage(id, message, targetOrigin),
//   windowPostMessage(message, targetOrigin), navigateFrame(id, url),
//   origin(url).
export function installFrameTree(w, natives, href, define, accessor, Event) {
  const ownOrigin = () => natives.origin(href());
  function securityError(member) {
    return new DOMException(
        'Blocked a frame with origin "' + ownOrigin() +
        '" from accessing a cross-origin frame (' + String(member) + ').',
        'SecurityError');
  }

  const crossOriginWindows = new Map();  // frame id -> cross-origin window
  // The window of frame `id` as this page may see it; null for none.
  function windowFor(id) {
    if (!id) return null;
    const found = natives.windowOf(id);
    if (found === undefined) return null;
    if (found !== null) return found;
    let proxy = crossOriginWindows.get(id);
    if (!proxy) {
      proxy = crossOriginWindow(id);
      crossOriginWindows.set(id, proxy);
    }
    return proxy;
  }
  const relative = (id, relation, index = 0) =>
      natives.frameRelative(id, relation, index);

  function crossOriginWindow(id) {
    const navigate = (url) => natives.navigateFrame(id, String(url));
    const location = Object.freeze(Object.create(null, {
      href: {get() { throw securityError('location.href'); }, set: navigate},
      replace: {value: navigate},
      toString: {value() { throw securityError('location'); }}
    }));
    let proxy = null;
    const members = {
      postMessage(message, targetOrigin) {
        natives.postMessage(id, message, targetOrigin);
      },
      get window() { return proxy; },
      get self() { return proxy; },
      get frames() { return proxy; },
      get parent() { return windowFor(relative(id, 'parent')) || proxy; },
      get top() { return windowFor(relative(id, 'top')) || proxy; },
      get length() { return relative(id, 'count'); },
      get closed() { return natives.windowOf(id) === undefined; },
      get opener() { return null; },
      location,
      close() {},
      focus() {},
      blur() {}
    };
    const refuse = (member) => { throw securityError(member); };
    const isIndex = (key) => typeof key === 'string' && /^(0|[1-9]\d*)$/.test(key);
    proxy = new Proxy(Object.create(null), {
      get(target, key) {
        if (crossOriginMembers.has(key)) return members[key];
        if (isIndex(key)) {
          return windowFor(relative(id, 'child', Number(key))) || undefined;
        }
        if (quietMembers.has(key)) return undefined;
        return refuse(key);
      },
      set(target, key, value) {
        if (key === 'location') {
          navigate(value);
          return true;
        }
        return refuse(key);
      },
      has(target, key) {
        return crossOriginMembers.has(key) ||
            (isIndex(key) && Number(key) < relative(id, 'count'));
      },
      ownKeys() { return []; },
      getOwnPropertyDescriptor(target, key) { return refuse(key); },
      defineProperty(target, key) { return refuse(key); },
      deleteProperty(target, key) { return refuse(key); },
      getPrototypeOf() { return null; },
      setPrototypeOf() { return refuse('prototype'); },
      preventExtensions() { return refuse('preventExtensions'); },
      isExtensible() { return true; }
    });
    return proxy;
  }

  // This window's place in the tree.
  const fixed = (name, get) => Object.defineProperty(
      w, name, {get, configurable: false, enumerable: true});
  fixed('parent', () => windowFor(relative(0, 'parent')) || w);
  fixed('top', () => windowFor(relative(0, 'top')) || w);
  define(w, 'frames', w);
  define(w, 'opener', null);
  define(w, 'closed', false);
  accessor(w, 'length', () => relative(0, 'count'));
  accessor(w, 'frameElement', () => natives.frameElement());
  define(w, 'postMessage', natives.windowPostMessage);

  class MessageEvent extends Event {
    constructor(type, init = {}) {
      super(type, init);
      this.data = init.data === undefined ? null : init.data;
      this.origin = init.origin === undefined ? '' : String(init.origin);
      this.lastEventId = init.lastEventId === undefined ? '' : String(init.lastEventId);
      this.source = init.source || null;
      this.ports = [];
    }
  }
  define(w, 'MessageEvent', MessageEvent);

  // window[i]: the child frames, kept up to date as they come and go.
  let indexed = 0;
  function framesChanged() {
    const count = relative(0, 'count');
    for (let i = count; i < indexed; ++i) delete w[i];
    for (let i = indexed; i < count; ++i) {
      Object.defineProperty(w, i, {
        get: () => windowFor(relative(0, 'child', i)) || undefined,
        configurable: true, enumerable: true
      });
    }
    indexed = count;
  }

  // The frame elements of this document in document order, as they were
  // when the document was parsed: child frame k was loaded for element k.
  const frameElements = Array.from(
      w.document.querySelectorAll('iframe[src], frame[src]'))
      .filter((element) => element.getAttribute('src') !== '');
  for (const name of ['HTMLIFrameElement', 'HTMLFrameElement']) {
    const proto = w[name] && w[name].prototype;
    if (!proto) continue;
    accessor(proto, 'contentWindow', function() {
      const index = frameElements.indexOf(this);
      return index < 0 ? null : windowFor(relative(0, 'element', index));
    });
    accessor(proto, 'contentDocument', function() {
      const index = frameElements.indexOf(this);
      const id = index < 0 ? 0 : relative(0, 'element', index);
      const found = id ? natives.windowOf(id) : null;
      return found ? found.document : null;
    });
  }

  return {
    framesChanged,
    frameElementAt(index) {
      const element = frameElements[index];
      return element && element.isConnected ? element : null;
    },
    // The number of `element` among the frame elements (-1: none).
    indexOfFrameElement(element) { return frameElements.indexOf(element); },
    // A message another frame (or this one) posted: a "message" event with
    // the sender's origin and window.
    deliverMessage(data, origin, sourceId) {
      w.dispatchEvent(new MessageEvent('message', {
        data, origin, source: windowFor(sourceId)
      }));
    }
  };
}
