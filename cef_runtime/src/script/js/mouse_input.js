// The mouse over one document: presses with focus moves and the text
// selection (in the page, or in a text control with the caret, word and
// line selection), releases with click, auxclick and dblclick at the
// common ancestor of the press and the release, and moves with over, out,
// enter and leave. Also the cursor the pointer shows and the tooltip
// (the nearest title) under it.
import {isTextControl} from './form_state.js';
import {isDisabled} from './activation.js';

function commonAncestor(a, b) {
  for (let element = a; element; element = element.parentElement) {
    if (element === b || element.contains(b)) return element;
  }
  return null;
}

// env: as createInput's; user: {focusByUser(element, selectAll),
//   click(target, init), fireSelect(field)}
export function createMouse(env, user) {
  const {forms, selection, MouseEvent} = env;
  let pressed = null;  // {target, button}
  let hovered = null;
  let tooltip = '';  // the tooltip last reported
  // The text control a press with the left button went to: moves with the
  // button down select from `anchor` in it.
  let fieldPress = null;  // {field, anchor}

  function mouseInit(point, button, detail, modifiers, related) {
    return Object.assign({
      bubbles: true, cancelable: true, view: env.w, clientX: point.x,
      clientY: point.y, screenX: point.screenX ?? point.x,
      screenY: point.screenY ?? point.y, button,
      buttons: 0, detail, relatedTarget: related || null}, modifiers);
  }

  // A press of the left button in a text control: the caret goes to the
  // character nearest the point (measured as the field shows before the
  // press), a double click selects the word there, a triple click all of
  // it, Shift extends the selection; a drag from there selects.
  function pressTextControl(field, point, clickCount, modifiers) {
    const measured = env.controlTextOffsetAt(field, point);
    const wasFocused = field === env.active();
    if (!wasFocused) env.moveFocus(field);
    if (env.active() !== field) return;
    const offset = measured >= 0 ? measured : forms.valueOf(field).length;
    fieldPress = null;
    if (clickCount >= 3) {
      forms.selectAll(field);
      user.fireSelect(field);
    } else if (clickCount === 2) {
      forms.selectWord(field, offset);
      user.fireSelect(field);
    } else {
      const anchor = modifiers.shiftKey && wasFocused ? forms.anchorOf(field) : offset;
      forms.selectRange(field, anchor, offset);
      fieldPress = {field, anchor};
    }
  }

  // A button pressed at `target` (null: outside every element). False when
  // there was no target or a listener cancelled the mousedown.
  function mouseDown(target, point, button, clickCount, modifiers) {
    pressed = target ? {target, button} : null;
    fieldPress = null;
    if (!target) {
      if (button === 0) {
        env.moveFocus(null);
        selection.press(null, point, clickCount, modifiers.shiftKey);
      }
      return false;
    }
    const init = mouseInit(point, button, clickCount, modifiers);
    if (!target.dispatchEvent(new MouseEvent('mousedown', init))) return false;
    if (button !== 0) return true;
    let focusable = target;
    while (focusable && !env.isFocusable(focusable)) focusable = focusable.parentElement;
    if (focusable && isTextControl(focusable) && !isDisabled(focusable)) {
      // The page's selection gives way to the field's.
      selection.clear();
      pressTextControl(focusable, point, clickCount, modifiers);
      return true;
    }
    user.focusByUser(focusable, false);
    selection.press(target, point, clickCount, modifiers.shiftKey);
    return true;
  }

  function mouseUp(target, point, button, clickCount, modifiers) {
    const press = pressed;
    pressed = null;
    if (button === 0) {
      if (fieldPress && fieldPress.field.isConnected) user.fireSelect(fieldPress.field);
      fieldPress = null;
      selection.release();
    }
    if (!target) return;
    const init = mouseInit(point, button, clickCount, modifiers);
    target.dispatchEvent(new MouseEvent('mouseup', init));
    if (!press || press.button !== button || !press.target.isConnected) return;
    const clicked = commonAncestor(press.target, target);
    if (!clicked) return;
    if (button !== 0) {
      clicked.dispatchEvent(new MouseEvent('auxclick', init));
      return;
    }
    user.click(clicked, init);
    if (clickCount === 2)
      clicked.dispatchEvent(new MouseEvent('dblclick', init));
  }

  // The pointer moved onto `target` (null: off every element or out of
  // the view).
  function mouseMove(target, point, modifiers) {
    const init = mouseInit(point, 0, 0, modifiers);
    // With the left button down, the press's selection follows the pointer.
    if (pressed && pressed.button === 0) {
      if (fieldPress && fieldPress.field.isConnected &&
          fieldPress.field === env.active()) {
        const offset = env.controlTextOffsetAt(fieldPress.field, point);
        if (offset >= 0) forms.selectRange(fieldPress.field, fieldPress.anchor, offset);
      } else {
        selection.drag(point);
      }
    }
    const previous = hovered && hovered.isConnected ? hovered : null;
    if (target !== previous) {
      hovered = target;
      if (previous) {
        previous.dispatchEvent(new MouseEvent('mouseout', Object.assign(
            {}, init, {relatedTarget: target})));
        for (let element = previous; element; element = element.parentElement) {
          if (target && element.contains(target)) break;
          element.dispatchEvent(new MouseEvent('mouseleave', Object.assign(
              {}, init, {bubbles: false, cancelable: false, relatedTarget: target})));
        }
      }
      if (target) {
        target.dispatchEvent(new MouseEvent('mouseover', Object.assign(
            {}, init, {relatedTarget: previous})));
        const entered = [];
        for (let element = target; element; element = element.parentElement) {
          if (previous && element.contains(previous)) break;
          entered.unshift(element);
        }
        for (const element of entered) {
          element.dispatchEvent(new MouseEvent('mouseenter', Object.assign(
              {}, init, {bubbles: false, cancelable: false, relatedTarget: previous})));
        }
      }
    }
    if (target) target.dispatchEvent(new MouseEvent('mousemove', init));
    const tip = tooltipOf(target);
    if (tip !== tooltip) {
      tooltip = tip;
      env.tooltip(tip);
    }
  }
  // The text of the title nearest the pointed element: its tooltip ('' for
  // none).
  function tooltipOf(target) {
    for (let element = target; element; element = element.parentElement) {
      if (element.hasAttribute('title')) return element.getAttribute('title');
    }
    return '';
  }

  // What the pointer looks like over `target`: 'hand' over links, 'text'
  // over text controls, else 'pointer'.
  function cursorOf(target) {
    for (let element = target; element; element = element.parentElement) {
      if (element.localName === 'a' && element.hasAttribute('href')) return 'hand';
      if (isTextControl(element) && !isDisabled(element)) return 'text';
    }
    return 'pointer';
  }

  // The press turned into a drag: its release clicks nothing.
  function forgetPress() {
    pressed = null;
    fieldPress = null;
    selection.forgetPress();
  }

  return {
    mouseDown, mouseUp, mouseMove, cursorOf, forgetPress,
    hovered: () => (hovered && hovered.isConnected ? hovered : null),
    pressedTarget: () => (pressed && pressed.button === 0 &&
                          pressed.target.isConnected ? pressed.target : null)
  };
}
