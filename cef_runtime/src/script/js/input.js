// Input as a browser handles it, once the renderer has found the element
// under the pointer or the key that was pressed: the mouse
// (mouse_input.js), keys (keyboard_input.js), Tab navigation
// (tab_navigation.js) and what clicks activate (activation.js), sharing
// how the user gives the focus. Every default action is skipped when a
// listener cancels the event that leads to it.
import {createActivation} from './activation.js';
import {isTextControl} from './form_state.js';
import {createKeyboard} from './keyboard_input.js';
import {createMouse} from './mouse_input.js';
import {createTabNavigation} from './tab_navigation.js';

// env: {w, document, forms, selection, MouseEvent, KeyboardEvent, Event,
//   active() -> focused element or null, isFocusable(element),
//   moveFocus(element or null), navigate(url), reveal(element): scrolls it
//   into view when it is not, controlKey(target, key) -> true when a
//   select or radio group used the key,
//   controlTextOffsetAt(element, point) -> offset into its value or -1,
//   tooltip(text): the tooltip under the pointer changed ('' for none),
//   tabOut(direction) -> whether a parent frame took the focus on,
//   tabInto(frame element, direction) -> whether its frame took the focus}
export function createInput(env) {
  const {forms, Event} = env;

  // Focus given by the user: a text control gets its caret at the end
  // (clicked) or all its text selected (tabbed to).
  function focusByUser(element, selectAll) {
    if (element === env.active()) return;
    env.moveFocus(element);
    if (element && env.active() === element && isTextControl(element)) {
      if (selectAll) forms.selectAll(element);
      else forms.caretToEnd(element);
    }
  }
  // The user selected text in a text control.
  function fireSelect(field) {
    const [start, end] = forms.selectionOf(field);
    if (start < end) field.dispatchEvent(new Event('select', {bubbles: true}));
  }

  const {click, submitImplicitly} = createActivation(env, focusByUser);
  const tabs = createTabNavigation(env, focusByUser);
  const mouse = createMouse(env, {focusByUser, click, fireSelect});
  const keyboard = createKeyboard(env, {
    click, submitImplicitly, moveTabFocus: tabs.moveTabFocus});

  return {
    click,
    mouseDown: mouse.mouseDown,
    mouseUp: mouse.mouseUp,
    mouseMove: mouse.mouseMove,
    cursorOf: mouse.cursorOf,
    key: keyboard.key,
    // The press turned into a drag: its release clicks nothing.
    forgetPress: mouse.forgetPress,
    tabIntoFrame: tabs.tabIntoFrame,
    tabOutOfFrame: tabs.tabOutOfFrame,
    // The element under the pointer (:hover) and the one the left button
    // is down on (:active), or null.
    hovered: mouse.hovered,
    pressedTarget: mouse.pressedTarget
  };
}
