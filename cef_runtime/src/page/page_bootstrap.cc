/*
 * Holds the script that builds a frame's page globals from the native helpers and a plain data
 * object, and gives back the element objects and a function that fires the load events. An
 * element's position in info.elements is the number it passes to natives.focus and natives.blur,
 * and activeElement uses natives.activeIndex() to pick from the same array, so both sides must
 * keep one order. Window and document share one listener table, whichever of them a listener was
 * added to. fireLoad has to run after the page's scripts, since a listener added later misses an
 * event already fired.
 */
#include "page/page_bootstrap.h"

namespace cef_runtime {

// The header's extern declaration gives this const array external linkage. In the script below,
// getBoundingClientRect multiplies the layout index by 20, which must stay equal to kBlockHeight:
// index 3 in an 800 px view gives top 60, bottom 80 and width 800, and index -1 gives zeros. For a
// repeated id the first element in document order wins. The hasOwnProperty tests keep a name such
// as "toString" from finding a member of Object.prototype. fire() walks a copy of the list, so a
// listener that removes itself does not make the loop skip the next one.
const char kPageBootstrapUrl[] = "qor-runtime:page-bootstrap";

// natives: console(level, text), setTimer(fn, delay, repeat, args) -> id,
//   clearTimer(id), focus(index), blur(index), activeIndex() -> index or -1,
//   viewWidth() -> px, navigate(url), reload(), setTitle(title).
// info: url, userAgent, title, elements: [{id, tagName, type, value,
//   hasValue, text, attributes, layout}].
// Returns {elements, fireLoad}.
const char kPageBootstrapScript[] = R"JS(
(function(natives, info) {
  'use strict';
  var w = window;
  function define(target, name, value) {
    Object.defineProperty(target, name, {
      value: value, writable: true, configurable: true, enumerable: false
    });
  }

  var location = {};
  Object.defineProperty(location, 'href', {
    enumerable: true,
    get: function() { return info.url; },
    set: function(url) { natives.navigate(String(url)); }
  });
  location.assign = function(url) { natives.navigate(String(url)); };
  location.replace = location.assign;
  location.reload = function() { natives.reload(); };
  location.toString = function() { return info.url; };
  define(w, 'location', location);

  define(w, 'navigator', {
    userAgent: info.userAgent,
    language: 'en-US',
    languages: ['en-US'],
    platform: 'Linux x86_64',
    onLine: true,
    cookieEnabled: false
  });

  function text(value) {
    if (typeof value === 'string') return value;
    if (value !== null && typeof value === 'object' &&
        !(value instanceof Error)) {
      try { return JSON.stringify(value); } catch (e) {}
    }
    return String(value);
  }
  var console = {};
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function(level) {
    console[level] = function() {
      natives.console(level, Array.prototype.map.call(arguments, text)
          .join(' '));
    };
  });
  define(w, 'console', console);

  function timer(repeat) {
    return function(callback, delay) {
      var args = Array.prototype.slice.call(arguments, 2);
      if (typeof callback !== 'function') {
        var code = String(callback);
        callback = function() { (0, eval)(code); };
      }
      return natives.setTimer(callback, Number(delay) || 0, repeat, args);
    };
  }
  define(w, 'setTimeout', timer(false));
  define(w, 'setInterval', timer(true));
  define(w, 'clearTimeout', function(id) { natives.clearTimer(Number(id) || 0); });
  define(w, 'clearInterval', w.clearTimeout);

  var listeners = {load: [], DOMContentLoaded: []};
  function addListener(type, listener) {
    if (listeners[type] && typeof listener === 'function' &&
        listeners[type].indexOf(listener) < 0) {
      listeners[type].push(listener);
    }
  }
  function removeListener(type, listener) {
    var list = listeners[type];
    var index = list ? list.indexOf(listener) : -1;
    if (index >= 0) list.splice(index, 1);
  }
  define(w, 'addEventListener', addListener);
  define(w, 'removeEventListener', removeListener);

  function noop() {}
  var byId = {};
  var elements = info.elements.map(function(data, index) {
    var element = {
      id: data.id,
      tagName: data.tagName,
      nodeName: data.tagName,
      textContent: data.text,
      innerText: data.text,
      getAttribute: function(name) {
        name = String(name).toLowerCase();
        return Object.prototype.hasOwnProperty.call(data.attributes, name) ?
            data.attributes[name] : null;
      },
      hasAttribute: function(name) {
        return Object.prototype.hasOwnProperty.call(
            data.attributes, String(name).toLowerCase());
      },
      focus: function() { natives.focus(index); },
      blur: function() { natives.blur(index); },
      getBoundingClientRect: function() {
        var placed = data.layout >= 0;
        var top = placed ? data.layout * 20 : 0;
        var width = placed ? natives.viewWidth() : 0;
        var height = placed ? 20 : 0;
        return {x: 0, y: top, left: 0, top: top, width: width,
                height: height, right: width, bottom: top + height};
      },
      addEventListener: noop,
      removeEventListener: noop
    };
    if (data.type) element.type = data.type;
    if (data.hasValue) element.value = data.value;
    if (data.id && !Object.prototype.hasOwnProperty.call(byId, data.id)) {
      byId[data.id] = element;
    }
    return element;
  });
  var body = {tagName: 'BODY', nodeName: 'BODY', focus: noop, blur: noop,
              addEventListener: noop, removeEventListener: noop};
  var title = String(info.title);
  var document = {
    get title() { return title; },
    set title(value) {
      value = String(value);
      if (value === title) return;
      title = value;
      natives.setTitle(title);
    },
    URL: info.url,
    readyState: 'loading',
    body: body,
    documentElement: {tagName: 'HTML', nodeName: 'HTML'},
    getElementById: function(id) {
      id = String(id);
      return Object.prototype.hasOwnProperty.call(byId, id) ? byId[id] : null;
    },
    addEventListener: addListener,
    removeEventListener: removeListener
  };
  Object.defineProperty(document, 'activeElement', {
    enumerable: true,
    get: function() {
      var index = natives.activeIndex();
      return index >= 0 ? elements[index] : body;
    }
  });
  define(w, 'document', document);

  function fire(type, target) {
    var event = {type: type, target: target};
    listeners[type].slice().forEach(function(listener) {
      listener.call(target, event);
    });
  }
  return {
    elements: elements,
    fireLoad: function() {
      document.readyState = 'interactive';
      fire('DOMContentLoaded', document);
      document.readyState = 'complete';
      if (typeof w.onload === 'function') w.onload({type: 'load', target: w});
      fire('load', w);
    }
  };
})
)JS";

}  // namespace cef_runtime
