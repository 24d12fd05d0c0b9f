// Focus navigation with Tab: the tab order of a document (positive
// tabindex first, then document order; hidden and tabindex < 0 left out)
// and moving along it, into child frames and out to the parent frame.

function tabIndexOf(element) {
  const given = element.getAttribute('tabindex');
  return given !== null && /^\s*-?\d+\s*$/.test(given) ? parseInt(given, 10) : 0;
}

// env: as createInput's; focusByUser(element, selectAll) gives the focus
// as the user does.
export function createTabNavigation(env, focusByUser) {
  const {document} = env;

  function tabOrder() {
    const candidates = Array.from(document.querySelectorAll('*')).filter(
        (element) => env.isFocusable(element) && tabIndexOf(element) >= 0 &&
                     !element.closest('[hidden]'));
    const positive = candidates.filter((element) => tabIndexOf(element) > 0)
                         .sort((a, b) => tabIndexOf(a) - tabIndexOf(b));
    return positive.concat(candidates.filter((element) => tabIndexOf(element) === 0));
  }
  // Moves the focus `direction` (1 or -1) along the tab order from
  // position `start` of `order` (-1: from the edge). A frame element hands
  // the focus into its frame; past the end of the order the focus goes on
  // in the parent frame when `mayLeave` and there is one, else it wraps
  // around (mayLeave) or stays (returns false).
  function tabFrom(order, start, direction, mayLeave) {
    let at = start;
    for (let tries = 0; tries <= order.length; ++tries) {
      at = at < 0 && tries === 0 ? (direction > 0 ? 0 : order.length - 1)
                                 : at + direction;
      if (at < 0 || at >= order.length) {
        if (!mayLeave) return false;
        if (env.tabOut(direction)) return true;
        at = direction > 0 ? 0 : order.length - 1;
      }
      const element = order[at];
      if (!element) return false;
      if (element.localName === 'iframe' || element.localName === 'frame') {
        if (env.tabInto(element, direction)) return true;
        continue;  // A frame with nothing to focus is passed over.
      }
      focusByUser(element, true);
      if (env.active() === element) env.reveal(element);
      return true;
    }
    return false;
  }

  return {
    // Tab (1) or Shift+Tab (-1) from the focused element.
    moveTabFocus(direction) {
      const order = tabOrder();
      tabFrom(order, order.indexOf(env.active()), direction, true);
    },
    // The focus comes into this frame by Tab: its first (or, backwards,
    // last) field. False when it has none.
    tabIntoFrame(direction) {
      return tabFrom(tabOrder(), -1, direction, false);
    },
    // The focus leaves child frame element `element` by Tab.
    tabOutOfFrame(element, direction) {
      const order = tabOrder();
      tabFrom(order, order.indexOf(element), direction, true);
    }
  };
}
