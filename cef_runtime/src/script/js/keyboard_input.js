// Keys to the focused element (else the body): keydown, keypress and keyup
// with the DOM's key names, and their default actions unless a listener
// cancels them: editing of text controls (characters, Backspace, Delete,
// arrows, select-all), Tab navigation, Enter's click or implicit
// submission, Space's activation of buttons, checkboxes and radios.
import {isEditableTextControl, isTextControl} from './form_state.js';
import {fireInput, typeOf} from './activation.js';
import {keyNames} from './key_names.js';

// env: as createInput's; user: {click(target, init),
//   submitImplicitly(field), moveTabFocus(direction)}
export function createKeyboard(env, user) {
  const {document, forms, selection, KeyboardEvent, Event} = env;
  const keysDown = new Set();
  let keyCancelled = false;  // the key's keydown was cancelled
  let highSurrogate = 0;  // the first half of a character beyond the BMP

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
      if (!shortcut) user.moveTabFocus(modifiers.shiftKey ? -1 : 1);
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
          fireInput(Event, target, 'insertLineBreak', null);
        }
      } else if (isTextControl(target)) {
        user.submitImplicitly(target);
      } else if (target.localName === 'button' ||
                 (target.localName === 'a' && target.hasAttribute('href')) ||
                 (target.localName === 'input' &&
                  ['submit', 'image', 'reset', 'button'].includes(typeOf(target)))) {
        user.click(target, {});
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
    if (inputType) fireInput(Event, target, inputType, null);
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
        fireInput(Event, target, 'insertText', text);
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
      user.click(target, {});
    }
  }

  return {key};
}
