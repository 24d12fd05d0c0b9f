// Events on the window and the DOM: every event target dispatches with the
// capture and bubble phases of events.js (the window joins every path above
// the document), and the UI event classes pages construct and receive.
import {addEventListener, dispatchEvent, removeEventListener} from './events.js';
import {define} from './window_members.js';

// Returns the event classes {UIEvent, FocusEvent, MouseEvent,
// KeyboardEvent, PopStateEvent}.
export function installWindowEvents(w, document, dom, reportError) {
  const {Event} = dom;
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
  return {UIEvent, FocusEvent, MouseEvent, KeyboardEvent, PopStateEvent};
}
