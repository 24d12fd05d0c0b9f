// Scrolling as page script sees it: scrollTop, scrollLeft, scrollWidth,
// scrollHeight, clientWidth and clientHeight of elements, scrollTo,
// scrollBy and scrollIntoView, and the window's scrollX / scrollY and its
// scroll functions. Positions live in the renderer (natives.scroll), which
// keeps them inside the content and repaints. Every move, by script or by
// the wheel, sends one scroll event per target at the next frame: at the
// element, or for the frame at the document (bubbling to the window).

const frameInterval = 16;

// env: {w, document, Element, Event, natives, define, accessor,
//   elementOf(index) -> the painted element of that index or null,
//   reportError(error)}
export function installScroll(env) {
  const {w, document, Element, Event, natives, define, accessor} = env;
  const pending = new Set();
  let scheduled = false;

  function flush() {
    scheduled = false;
    const targets = Array.from(pending);
    pending.clear();
    for (const target of targets) {
      try {
        if (target === document) {
          target.dispatchEvent(new Event('scroll', {bubbles: true}));
        } else if (target.isConnected) {
          target.dispatchEvent(new Event('scroll'));
        }
      } catch (error) {
        env.reportError(error);
      }
    }
  }
  function queueScroll(target) {
    if (!target) return;
    pending.add(target);
    if (scheduled) return;
    scheduled = true;
    natives.setTimer(flush, frameInterval, false, []);
  }
  function targetOfIndex(index) {
    return index === -1 ? document : env.elementOf(index);
  }

  // The root element scrolls the frame, as document.scrollingElement.
  function isViewport(element) {
    return element === document.documentElement;
  }
  // [left, top, scrollWidth, scrollHeight, clientWidth, clientHeight].
  function stateOf(element) {
    let state = null;
    if (element === null) state = natives.scroll('state', null);
    else if (element.isConnected) {
      state = natives.scroll('state', isViewport(element) ? null : element);
    }
    return state || [0, 0, 0, 0, 0, 0];
  }
  function number(value, otherwise) {
    const n = Number(value);
    return Number.isFinite(n) ? n : otherwise;
  }
  // Scrolls `element` (null: the frame) to (left, top).
  function scrollElementTo(element, left, top) {
    if (element !== null && !element.isConnected) return;
    const target = element === null || isViewport(element) ? null : element;
    if (natives.scroll('to', target, left, top))
      queueScroll(target === null ? document : target);
  }
  // The position asked by scrollTo(x, y) or scrollTo({left, top}).
  function asked(element, args, relative) {
    const [left, top] = stateOf(element);
    const base = relative ? [left, top] : [0, 0];
    if (args.length === 1 && args[0] !== null && typeof args[0] === 'object') {
      const options = args[0];
      return [base[0] + number(options.left, relative ? 0 : left - base[0]),
              base[1] + number(options.top, relative ? 0 : top - base[1])];
    }
    return [base[0] + number(args[0], 0), base[1] + number(args[1], 0)];
  }

  const proto = Element.prototype;
  accessor(proto, 'scrollTop', function() { return stateOf(this)[1]; },
           function(value) {
             scrollElementTo(this, stateOf(this)[0], number(value, 0));
           });
  accessor(proto, 'scrollLeft', function() { return stateOf(this)[0]; },
           function(value) {
             scrollElementTo(this, number(value, 0), stateOf(this)[1]);
           });
  accessor(proto, 'scrollWidth', function() { return stateOf(this)[2]; });
  accessor(proto, 'scrollHeight', function() { return stateOf(this)[3]; });
  accessor(proto, 'clientWidth', function() { return stateOf(this)[4]; });
  accessor(proto, 'clientHeight', function() { return stateOf(this)[5]; });
  function elementScrollTo(...args) {
    const [left, top] = asked(this, args, false);
    scrollElementTo(this, left, top);
  }
  define(proto, 'scrollTo', elementScrollTo);
  define(proto, 'scroll', elementScrollTo);
  define(proto, 'scrollBy', function(...args) {
    const [left, top] = asked(this, args, true);
    scrollElementTo(this, left, top);
  });

  // Scrolls the boxes around `element` and the frame so that it shows.
  function reveal(element, block, inline) {
    if (!element || !element.isConnected) return;
    const moved = natives.scroll('intoView', element, block, inline);
    if (Array.isArray(moved)) {
      for (const index of moved) queueScroll(targetOfIndex(index));
    }
  }
  define(proto, 'scrollIntoView', function(options) {
    let block = 'start';
    let inline = 'nearest';
    if (options === false) block = 'end';
    else if (options !== null && typeof options === 'object') {
      if (options.block !== undefined) block = String(options.block);
      if (options.inline !== undefined) inline = String(options.inline);
    }
    reveal(this, block, inline);
  });

  accessor(w, 'scrollX', () => stateOf(null)[0]);
  accessor(w, 'scrollY', () => stateOf(null)[1]);
  accessor(w, 'pageXOffset', () => stateOf(null)[0]);
  accessor(w, 'pageYOffset', () => stateOf(null)[1]);
  function windowScrollTo(...args) {
    const [left, top] = asked(null, args, false);
    scrollElementTo(null, left, top);
  }
  define(w, 'scrollTo', windowScrollTo);
  define(w, 'scroll', windowScrollTo);
  define(w, 'scrollBy', (...args) => {
    const [left, top] = asked(null, args, true);
    scrollElementTo(null, left, top);
  });
  accessor(document, 'scrollingElement', () => document.documentElement);

  return {
    // The renderer scrolled the element of `index` (-1: the frame).
    scrolled(index) { queueScroll(targetOfIndex(index)); },
    // Brings `element` into view when it is not (focus moves).
    revealIfNeeded(element) { reveal(element, 'nearest', 'nearest'); }
  };
}
