// Input as a browser handles it, once the renderer has found the element
// under the pointer or the key that was pressed: mouse events with focus
// moves and the activation of buttons, checkboxes, radios, labels and
// links; keyboard events to the focused element with the editing of text
// controls, focus navigation with Tab and implicit form submission with
// Enter; pointer moves with over/out/enter/leave. Every default action is
// skipped when a listener cancels the event that leads to it.
import {isEditableTextControl, isTextControl} from './form_state.js';
import {keyNames} from './key_names.js';

const labelableTags = ['button', 'input', 'meter', 'output', 'progress',
                       'select', 'textarea'];

function typeOf(element) {
  return (element.getAttribute('type') || '').toLowerCase();
}
function isDisabled(element) {
  return ['button', 'input', 'select', 'textarea'].includes(element.localName) &&
         element.hasAttribute('disabled');
}
function isSubmitButton(element) {
  if (element.localName === 'button')
    return (typeOf(element) || 'submit') === 'submit';
  return element.localName === 'input' &&
         (typeOf(element) === 'submit' || typeOf(element) === 'image');
}
function isCheckable(element) {
  return element.localName === 'input' &&
         (typeOf(element) === 'checkbox' || typeOf(element) === 'radio');
}
// The nearest inclusive ancestor with an activation behaviour.
function activationTarget(target) {
  for (let element = target; element; element = element.parentElement) {
    const tag = element.localName;
    if (tag === 'button' || tag === 'label') return element;
    if (tag === 'a' && element.hasAttribute('href')) return element;
    if (tag === 'input' &&
        ['checkbox', 'radio', 'submit', 'image', 'reset', 'button'].includes(
            typeOf(element))) {
      return element;
    }
  }
  return null;
}
function commonAncestor(a, b) {
  for (let element = a; element; element = element.parentElement) {
    if (element === b || element.contains(b)) return element;
  }
  return null;
}
function tabIndexOf(element) {
  const given = element.getAttribute('tabindex');
  return given !== null && /^\s*-?\d+\s*$/.test(given) ? parseInt(given, 10) : 0;
}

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
  const {document, forms, selection, MouseEvent, KeyboardEvent, Event} = env;
  let pressed = null;  // {target, button}
  let hovered = null;
  let tooltip = '';  // the tooltip last reported
  // The text control a press with the left button went to: moves with the
  // button down select from `anchor` in it.
  let fieldPress = null;  // {field, anchor}
  const keysDown = new Set();
  let keyCancelled = false;  // the key's keydown was cancelled
  let highSurrogate = 0;  // the first half of a character beyond the BMP

  function fireInput(element, inputType, data) {
    const event = new Event('input', {bubbles: true});
    event.inputType = inputType;
    event.data = data;
    element.dispatchEvent(event);
  }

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

  // --- Activation -------------------------------------------------------------
  function labelledControl(label) {
    const id = label.getAttribute('for');
    const control = id !== null
        ? document.getElementById(id)
        : label.querySelector(labelableTags.join(', '));
    return control && labelableTags.includes(control.localName) ? control : null;
  }
  function formOf(element) {
    const id = element.getAttribute('form');
    const owner = id !== null ? document.getElementById(id) : null;
    return owner && owner.localName === 'form' ? owner : element.closest('form');
  }

  // Dispatches a click at `target` and runs the activation behaviour of
  // the element it activates unless a listener cancelled it. Checkboxes
  // and radios change before the click is dispatched and change back when
  // it is cancelled, as in browsers.
  function click(target, init) {
    const activator = activationTarget(target);
    if (activator && isDisabled(activator)) return false;
    let undo = null;
    let changed = false;
    if (activator && isCheckable(activator)) {
      if (typeOf(activator) === 'checkbox') {
        const before = activator.checked;
        activator.checked = !before;
        undo = () => { activator.checked = before; };
        changed = true;
      } else {
        const group = activator.name
            ? Array.from((formOf(activator) || document).querySelectorAll(
                  'input[type=radio]'))
                  .filter((other) => other.name === activator.name)
            : [activator];
        const before = group.map((radio) => radio.checked);
        changed = !activator.checked;
        activator.checked = true;
        undo = () => group.forEach((radio, i) => { radio.checked = before[i]; });
      }
    }
    const event = new MouseEvent('click', Object.assign({}, init, {
      bubbles: true, cancelable: true, view: env.w}));
    if (!target.dispatchEvent(event)) {
      if (undo) undo();
      return false;
    }
    if (activator) activate(activator, changed, init);
    return true;
  }

  function activate(element, changed, init) {
    if (isCheckable(element)) {
      if (changed) {
        fireInput(element, '', null);
        element.dispatchEvent(new Event('change', {bubbles: true}));
      }
      return;
    }
    const tag = element.localName;
    if (tag === 'a') {
      env.navigate(element.getAttribute('href'));
      return;
    }
    if (tag === 'label') {
      const control = labelledControl(element);
      if (!control || isDisabled(control)) return;
      if (isTextControl(control) || control.localName === 'select') {
        focusByUser(control, false);
      } else {
        if (env.isFocusable(control)) focusByUser(control, false);
        click(control, init);
      }
      return;
    }
    const form = formOf(element);
    if (!form) return;
    if (isSubmitButton(element)) form.requestSubmit();
    else if (typeOf(element) === 'reset') form.reset();
  }

  // Enter in a single-line field: the form's default button is clicked, or
  // the form is submitted when the field is its only one.
  function submitImplicitly(field) {
    const form = formOf(field);
    if (!form) return;
    const controls = Array.from(form.querySelectorAll('button, input'));
    const button = controls.find(isSubmitButton);
    if (button) {
      if (!isDisabled(button)) click(button, {});
      return;
    }
    const fields = controls.filter(
        (control) => control.localName === 'input' && isTextControl(control));
    if (fields.length === 1) form.requestSubmit();
  }

  // --- Mouse --------------------------------------------------------------------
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
      fireSelect(field);
    } else if (clickCount === 2) {
      forms.selectWord(field, offset);
      fireSelect(field);
    } else {
      const anchor = modifiers.shiftKey && wasFocused ? forms.anchorOf(field) : offset;
      forms.selectRange(field, anchor, offset);
      fieldPress = {field, anchor};
    }
  }
  // The user selected text in a text control.
  function fireSelect(field) {
    const [start, end] = forms.selectionOf(field);
    if (start < end) field.dispatchEvent(new Event('select', {bubbles: true}));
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
    focusByUser(focusable, false);
    selection.press(target, point, clickCount, modifiers.shiftKey);
    return true;
  }

  function mouseUp(target, point, button, clickCount, modifiers) {
    const press = pressed;
    pressed = null;
    if (button === 0) {
      if (fieldPress && fieldPress.field.isConnected) fireSelect(fieldPress.field);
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
    click(clicked, init);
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

  // --- Keyboard -------------------------------------------------------------------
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
  function moveTabFocus(direction) {
    const order = tabOrder();
    tabFrom(order, order.indexOf(env.active()), direction, true);
  }
  // The focus comes into this frame by Tab: its first (or, backwards, last)
  // field. False when it has none.
  function tabIntoFrame(direction) {
    return tabFrom(tabOrder(), -1, direction, false);
  }
  // The focus leaves child frame element `element` by Tab.
  function tabOutOfFrame(element, direction) {
    const order = tabOrder();
    tabFrom(order, order.indexOf(element), direction, true);
  }

  function keyInit(names, keyCode, charCode, repeat, modifiers) {
    return Object.assign({
      bubbles: true, cancelable: true, view: env.w, key: names.key,
      code: names.code, keyCode, which: keyCode || charCode, charCode, repeat},
      modifiers);
  }

  function keyDownDefault(target, names, init, modifiers) {
    const key = names.key;
    const shortcut = modifiers.ctrlKey || modifiers.metaKey || modifiers.altKey;
    // Selects and radio groups take their own keys.
    if (!shortcut && env.controlKey && env.controlKey(target, key)) return;
    if (key === 'Tab') {
      if (!shortcut) moveTabFocus(modifiers.shiftKey ? -1 : 1);
      return;
    }
    if (key === 'Enter') {
      // Enter's keypress comes with its keydown; the character that
      // follows does nothing more.
      const press = new KeyboardEvent('keypress', Object.assign({}, init, {
        charCode: 13, keyCode: 13, which: 13}));
      if (!target.dispatchEvent(press)) return;
      if (target.localName === 'textarea') {
        if (isEditableTextControl(target)) {
          forms.insertText(target, '\n');
          fireInput(target, 'insertLineBreak', null);
        }
      } else if (isTextControl(target)) {
        submitImplicitly(target);
      } else if (target.localName === 'button' ||
                 (target.localName === 'a' && target.hasAttribute('href')) ||
                 (target.localName === 'input' &&
                  ['submit', 'image', 'reset', 'button'].includes(typeOf(target)))) {
        click(target, {});
      }
      return;
    }
    const selectAllKey = (modifiers.ctrlKey || modifiers.metaKey) &&
        !modifiers.altKey && key.toLowerCase() === 'a';
    if (!isTextControl(target)) {
      if (selectAllKey) selection.selectAll();
      return;
    }
    if (selectAllKey) {
      forms.selectAll(target);
      return;
    }
    if ((key === 'Backspace' || key === 'Delete') && !isEditableTextControl(target))
      return;
    const inputType = forms.editKey(target, key, modifiers.shiftKey,
                                    target.localName === 'textarea');
    if (inputType) fireInput(target, inputType, null);
  }

  // kind: 'down', 'char' or 'up'; keyCode a Windows key code, character
  // the character the key gives (0: none).
  function key(kind, keyCode, character, modifiers) {
    const target = env.active() || document.body || document.documentElement;
    if (!target) return;
    if (kind === 'down') {
      const repeat = keysDown.has(keyCode);
      keysDown.add(keyCode);
      const names = keyNames(keyCode, character, modifiers.shiftKey);
      const init = keyInit(names, keyCode, 0, repeat, modifiers);
      keyCancelled = !target.dispatchEvent(new KeyboardEvent('keydown', init));
      if (!keyCancelled) keyDownDefault(target, names, init, modifiers);
      return;
    }
    if (kind === 'char') {
      if (keyCancelled) return;
      if (character >= 0xd800 && character <= 0xdbff) {
        highSurrogate = character;
        return;
      }
      if (character >= 0xdc00 && character <= 0xdfff) {
        if (!highSurrogate) return;
        character = 0x10000 + ((highSurrogate - 0xd800) << 10) + (character - 0xdc00);
      }
      highSurrogate = 0;
      // Control characters did their work with their keydown; shortcuts
      // type nothing.
      if (character < 0x20 || character === 0x7f || character > 0x10ffff) return;
      if ((modifiers.ctrlKey && !modifiers.altKey) || modifiers.metaKey) return;
      const text = String.fromCodePoint(character);
      const names = keyNames(keyCode, character, modifiers.shiftKey);
      const init = keyInit({key: text, code: names.code}, character, character,
                           false, modifiers);
      if (!target.dispatchEvent(new KeyboardEvent('keypress', init))) return;
      if (isEditableTextControl(target)) {
        forms.insertText(target, text);
        fireInput(target, 'insertText', text);
      }
      return;
    }
    keysDown.delete(keyCode);
    const cancelledDown = keyCancelled;
    keyCancelled = false;
    const names = keyNames(keyCode, character, modifiers.shiftKey);
    const init = keyInit(names, keyCode, 0, false, modifiers);
    if (!target.dispatchEvent(new KeyboardEvent('keyup', init)) || cancelledDown)
      return;
    // Space activates buttons, checkboxes and radios when it is released.
    if (names.key === ' ' && (target.localName === 'button' || (
            target.localName === 'input' && !isTextControl(target)))) {
      click(target, {});
    }
  }

  // The press turned into a drag: its release clicks nothing.
  function forgetPress() {
    pressed = null;
    fieldPress = null;
    selection.forgetPress();
  }

  return {
    click, mouseDown, mouseUp, mouseMove, cursorOf, key, forgetPress,
    tabIntoFrame, tabOutOfFrame,
    // The element under the pointer (:hover) and the one the left button
    // is down on (:active), or null.
    hovered: () => (hovered && hovered.isConnected ? hovered : null),
    pressedTarget: () => (pressed && pressed.button === 0 &&
                          pressed.target.isConnected ? pressed.target : null)
  };
}
