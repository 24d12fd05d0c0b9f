// The focused element of one frame's document: which elements take the
// focus, moving it with blur, focusout, focus and focusin (committing an
// edited field's value with a change event first), element.focus() and
// blur(), document.activeElement and hasFocus(). Every move the page makes
// is told to the renderer (natives.focusChanged); moves the renderer asked
// for are not told back.
import {accessor, define} from './window_members.js';

export function isFocusable(element) {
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

// env: {document, natives, HTMLElement, Event, FocusEvent, forms() -> the
//   form state (form_state.js), reveal(element): scrolls it into view when
//   it is not}
export function installFocus(env) {
  const {document, natives, HTMLElement, Event, FocusEvent} = env;
  let active = null;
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
    if (previous && previous.isConnected && env.forms().takeEdited(previous))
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
      env.reveal(this);
  };
  HTMLElement.prototype.blur = function() {
    if (active === this) moveFocus(null, true);
  };
  accessor(document, 'activeElement',
           () => (active && active.isConnected ? active : document.body));
  define(document, 'hasFocus', () => active !== null);

  return {
    moveFocus,
    // The focused element while it is in the document, else null.
    focused: () => (active && active.isConnected ? active : null),
    // The focused element left the document: the focus goes nowhere.
    checkFocus() {
      if (active && !active.isConnected) {
        active = null;
        natives.focusChanged(null);
      }
    }
  };
}
