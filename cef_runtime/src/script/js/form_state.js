// The live state of text fields and textareas, as browsers keep it apart
// from the markup: the value (the value attribute, or a textarea's text,
// until script or the user changes it), the selection, and whether the
// user edited the value since the control got the focus (so that it gets
// a change event when it loses the focus). Also the editing operations the
// keyboard performs on that state.

const textInputTypes = ['text', 'password', 'email', 'search', 'tel', 'url',
                        'number'];

// Whether `element` holds editable text (a text-like input or a textarea).
export function isTextControl(element) {
  if (!element || element.nodeType !== 1) return false;
  if (element.localName === 'textarea') return true;
  if (element.localName !== 'input') return false;
  const type = (element.getAttribute('type') || 'text').toLowerCase();
  return textInputTypes.includes(type);
}

// Whether the user may change the control's text.
export function isEditableTextControl(element) {
  return isTextControl(element) && !element.hasAttribute('disabled') &&
         !element.hasAttribute('readonly');
}

// `changed()` is called after every change of a value or selection.
export function installFormState(dom, changed) {
  const states = new WeakMap();

  function defaultValue(element) {
    if (element.localName === 'textarea') return element.textContent || '';
    return element.getAttribute('value') || '';
  }
  function sanitize(element, value) {
    const text = value === null || value === undefined ? '' : String(value);
    return element.localName === 'textarea' ? text.replace(/\r\n?/g, '\n')
                                            : text.replace(/[\r\n]/g, '');
  }
  function stateOf(element) {
    let state = states.get(element);
    if (!state) {
      state = {value: null, start: 0, end: 0, backward: false, edited: false};
      const length = defaultValue(element).length;
      state.start = state.end = length;
      states.set(element, state);
    }
    return state;
  }
  function valueOf(element) {
    const state = states.get(element);
    return state && state.value !== null ? state.value : defaultValue(element);
  }
  function clampSelection(element, state) {
    const length = valueOf(element).length;
    state.start = Math.min(Math.max(0, state.start), length);
    state.end = Math.min(Math.max(state.start, state.end), length);
  }

  function setValue(element, value) {
    const state = stateOf(element);
    const text = sanitize(element, value);
    if (state.value === text) return;
    state.value = text;
    // Script that sets the value puts the caret at its end.
    state.start = state.end = text.length;
    state.backward = false;
    changed();
  }
  function setSelection(element, start, end, direction) {
    const state = stateOf(element);
    const length = valueOf(element).length;
    const from = Math.min(Math.max(0, Number(start) || 0), length);
    const to = Math.min(Math.max(from, Number(end) || 0), length);
    state.start = from;
    state.end = to;
    state.backward = direction === 'backward';
    changed();
  }

  for (const proto of [dom.HTMLInputElement.prototype,
                       dom.HTMLTextAreaElement.prototype]) {
    Object.defineProperty(proto, 'value', {
      configurable: true, enumerable: true,
      get() {
        if (this.localName === 'input' && !isTextControl(this))
          return this.hasAttribute('value') ? this.getAttribute('value')
                                            : (this.type === 'checkbox' ||
                                               this.type === 'radio' ? 'on' : '');
        return valueOf(this);
      },
      set(value) {
        if (this.localName === 'input' && !isTextControl(this)) {
          this.setAttribute('value', String(value));
          return;
        }
        setValue(this, value);
      }
    });
    Object.defineProperty(proto, 'defaultValue', {
      configurable: true, enumerable: true,
      get() { return defaultValue(this); },
      set(value) {
        if (this.localName === 'textarea') this.textContent = String(value);
        else this.setAttribute('value', String(value));
      }
    });
    for (const [name, key] of [['selectionStart', 'start'],
                               ['selectionEnd', 'end']]) {
      Object.defineProperty(proto, name, {
        configurable: true, enumerable: true,
        get() {
          if (!isTextControl(this)) return null;
          const state = stateOf(this);
          clampSelection(this, state);
          return state[key];
        },
        set(value) {
          if (!isTextControl(this)) return;
          const state = stateOf(this);
          if (key === 'start')
            setSelection(this, value, Math.max(Number(value) || 0, state.end));
          else setSelection(this, Math.min(state.start, Number(value) || 0), value);
        }
      });
    }
    Object.defineProperty(proto, 'selectionDirection', {
      configurable: true, enumerable: true,
      get() {
        if (!isTextControl(this)) return null;
        return stateOf(this).backward ? 'backward' : 'forward';
      }
    });
    Object.defineProperty(proto, 'setSelectionRange', {
      configurable: true, writable: true, enumerable: false,
      value(start, end, direction) {
        if (isTextControl(this)) setSelection(this, start, end, direction);
      }
    });
    Object.defineProperty(proto, 'select', {
      configurable: true, writable: true, enumerable: false,
      value() {
        if (isTextControl(this)) setSelection(this, 0, valueOf(this).length);
      }
    });
  }

  // --- What the keyboard does -------------------------------------------------
  // The selection as the user moves it: `anchor` stays, `focus` moves.
  function anchorAndFocus(state) {
    return state.backward ? {anchor: state.end, focus: state.start}
                          : {anchor: state.start, focus: state.end};
  }
  function select(element, anchor, focus) {
    const state = stateOf(element);
    state.start = Math.min(anchor, focus);
    state.end = Math.max(anchor, focus);
    state.backward = focus < anchor;
    changed();
  }
  // Replaces the selection with `text`; the caret follows the text.
  function replaceSelection(element, text) {
    const state = stateOf(element);
    clampSelection(element, state);
    const value = valueOf(element);
    const inserted = sanitize(element, text);
    state.value = value.slice(0, state.start) + inserted + value.slice(state.end);
    state.start = state.end = state.start + inserted.length;
    state.backward = false;
    state.edited = true;
    changed();
  }
  // Code unit boundaries: never split a surrogate pair.
  function previousOffset(value, offset) {
    if (offset <= 0) return 0;
    const low = value.charCodeAt(offset - 1);
    return low >= 0xdc00 && low <= 0xdfff && offset >= 2 ? offset - 2 : offset - 1;
  }
  function nextOffset(value, offset) {
    if (offset >= value.length) return value.length;
    const high = value.charCodeAt(offset);
    return high >= 0xd800 && high <= 0xdbff && offset + 2 <= value.length
        ? offset + 2 : offset + 1;
  }
  function lineStart(value, offset) {
    return value.lastIndexOf('\n', offset - 1) + 1;
  }
  function lineEnd(value, offset) {
    const found = value.indexOf('\n', offset);
    return found < 0 ? value.length : found;
  }
  // The offset one line up (-1) or down (+1) at the same column.
  function verticalOffset(value, offset, direction) {
    const start = lineStart(value, offset);
    const column = offset - start;
    if (direction < 0) {
      if (start === 0) return 0;
      const previousStart = lineStart(value, start - 1);
      return Math.min(previousStart + column, start - 1);
    }
    const end = lineEnd(value, offset);
    if (end === value.length) return value.length;
    return Math.min(end + 1 + column, lineEnd(value, end + 1));
  }

  // Carries out an editing key on `element`; returns the inputType of the
  // edit ('' when the value did not change) or null when the key is not an
  // editing key.
  function editKey(element, key, shift, multiline) {
    const state = stateOf(element);
    clampSelection(element, state);
    const value = valueOf(element);
    const collapsed = state.start === state.end;
    const {anchor, focus} = anchorAndFocus(state);
    let target;
    switch (key) {
      case 'Backspace':
      case 'Delete': {
        if (!collapsed) {
          replaceSelection(element, '');
          return key === 'Backspace' ? 'deleteContentBackward'
                                     : 'deleteContentForward';
        }
        const from = key === 'Backspace' ? previousOffset(value, state.start)
                                         : state.start;
        const to = key === 'Backspace' ? state.start : nextOffset(value, state.start);
        if (from === to) return '';
        state.start = from;
        state.end = to;
        replaceSelection(element, '');
        return key === 'Backspace' ? 'deleteContentBackward'
                                   : 'deleteContentForward';
      }
      case 'ArrowLeft':
      case 'ArrowRight':
        if (!shift && !collapsed) {
          target = key === 'ArrowLeft' ? state.start : state.end;
        } else {
          target = key === 'ArrowLeft' ? previousOffset(value, focus)
                                       : nextOffset(value, focus);
        }
        break;
      case 'ArrowUp':
      case 'ArrowDown':
        if (!multiline) return null;
        target = verticalOffset(value, focus, key === 'ArrowUp' ? -1 : 1);
        break;
      case 'Home':
        target = multiline ? lineStart(value, focus) : 0;
        break;
      case 'End':
        target = multiline ? lineEnd(value, focus) : value.length;
        break;
      default:
        return null;
    }
    if (shift) select(element, anchor, target);
    else select(element, target, target);
    return '';
  }

  // The word (or run of spaces, or of other characters) around `offset`:
  // what a double click selects.
  function wordAround(element, offset) {
    const value = valueOf(element);
    const classOf = (c) => (/[\p{L}\p{N}\p{M}_]/u.test(c) ? 1 : /\s/.test(c) ? 2 : 3);
    let at = Math.min(Math.max(0, offset), value.length);
    if (at === value.length && at > 0) at = previousOffset(value, at);
    if (at >= value.length) return [at, at];
    const kind = classOf(String.fromCodePoint(value.codePointAt(at)));
    let start = at;
    while (start > 0) {
      const before = previousOffset(value, start);
      if (classOf(String.fromCodePoint(value.codePointAt(before))) !== kind) break;
      start = before;
    }
    let end = nextOffset(value, at);
    while (end < value.length &&
           classOf(String.fromCodePoint(value.codePointAt(end))) === kind) {
      end = nextOffset(value, end);
    }
    return [start, end];
  }

  return {
    valueOf,
    // The selection's fixed end (where a Shift+click or a drag extends
    // from).
    anchorOf(element) {
      const state = stateOf(element);
      clampSelection(element, state);
      return anchorAndFocus(state).anchor;
    },
    // Selects from `anchor` to `focus` (either order).
    selectRange(element, anchor, focus) {
      const length = valueOf(element).length;
      const clamp = (offset) => Math.min(Math.max(0, Number(offset) || 0), length);
      select(element, clamp(anchor), clamp(focus));
    },
    selectWord(element, offset) {
      const [start, end] = wordAround(element, offset);
      select(element, start, end);
    },
    // The selection as [start, end] in UTF-16 code units.
    selectionOf(element) {
      const state = stateOf(element);
      clampSelection(element, state);
      return [state.start, state.end];
    },
    selectAll(element) { select(element, 0, valueOf(element).length); },
    caretToEnd(element) {
      const length = valueOf(element).length;
      select(element, length, length);
    },
    insertText(element, text) { replaceSelection(element, text); },
    editKey,
    // Whether the user edited the value since the last call (for change).
    takeEdited(element) {
      const state = states.get(element);
      if (!state || !state.edited) return false;
      state.edited = false;
      return true;
    },
    // A form reset: the value and the selection go back to the defaults.
    reset(element) { states.delete(element); changed(); }
  };
}
