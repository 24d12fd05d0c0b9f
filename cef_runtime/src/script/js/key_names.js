// Windows virtual key codes (what the browser process sends in a key
// event's windows_key_code) and the DOM's names for them: `key` (what the
// key means) and `code` (which physical key it is, US layout).

const named = {
  8: ['Backspace', 'Backspace'], 9: ['Tab', 'Tab'], 12: ['Clear', 'NumpadEqual'],
  13: ['Enter', 'Enter'], 16: ['Shift', 'ShiftLeft'],
  17: ['Control', 'ControlLeft'], 18: ['Alt', 'AltLeft'],
  19: ['Pause', 'Pause'], 20: ['CapsLock', 'CapsLock'], 27: ['Escape', 'Escape'],
  32: [' ', 'Space'], 33: ['PageUp', 'PageUp'], 34: ['PageDown', 'PageDown'],
  35: ['End', 'End'], 36: ['Home', 'Home'], 37: ['ArrowLeft', 'ArrowLeft'],
  38: ['ArrowUp', 'ArrowUp'], 39: ['ArrowRight', 'ArrowRight'],
  40: ['ArrowDown', 'ArrowDown'], 45: ['Insert', 'Insert'],
  46: ['Delete', 'Delete'], 91: ['Meta', 'MetaLeft'], 92: ['Meta', 'MetaRight'],
  93: ['ContextMenu', 'ContextMenu'], 106: ['*', 'NumpadMultiply'],
  107: ['+', 'NumpadAdd'], 109: ['-', 'NumpadSubtract'],
  110: ['.', 'NumpadDecimal'], 111: ['/', 'NumpadDivide'],
  144: ['NumLock', 'NumLock'], 145: ['ScrollLock', 'ScrollLock']
};
// Punctuation keys: [key, key with shift, code].
const punctuation = {
  186: [';', ':', 'Semicolon'], 187: ['=', '+', 'Equal'], 188: [',', '<', 'Comma'],
  189: ['-', '_', 'Minus'], 190: ['.', '>', 'Period'], 191: ['/', '?', 'Slash'],
  192: ['`', '~', 'Backquote'], 219: ['[', '{', 'BracketLeft'],
  220: ['\\', '|', 'Backslash'], 221: [']', '}', 'BracketRight'],
  222: ['\'', '"', 'Quote']
};
const shiftedDigits = ')!@#$%^&*(';

// {key, code} of a key event: `character` (the text the key gives, 0 for
// none) names printable keys when given.
export function keyNames(keyCode, character, shift) {
  const printable = character >= 0x20 && character !== 0x7f;
  const text = printable ? String.fromCodePoint(character) : '';
  if (named[keyCode]) {
    const [key, code] = named[keyCode];
    return {key: keyCode === 32 ? ' ' : key, code};
  }
  if (keyCode >= 65 && keyCode <= 90) {
    const letter = String.fromCharCode(keyCode);
    return {key: text || (shift ? letter : letter.toLowerCase()),
            code: 'Key' + letter};
  }
  if (keyCode >= 48 && keyCode <= 57) {
    const digit = keyCode - 48;
    return {key: text || (shift ? shiftedDigits[digit] : String(digit)),
            code: 'Digit' + digit};
  }
  if (keyCode >= 96 && keyCode <= 105)
    return {key: text || String(keyCode - 96), code: 'Numpad' + (keyCode - 96)};
  if (keyCode >= 112 && keyCode <= 135)
    return {key: 'F' + (keyCode - 111), code: 'F' + (keyCode - 111)};
  if (punctuation[keyCode]) {
    const [plain, shifted, code] = punctuation[keyCode];
    return {key: text || (shift ? shifted : plain), code};
  }
  return {key: text || 'Unidentified', code: ''};
}
