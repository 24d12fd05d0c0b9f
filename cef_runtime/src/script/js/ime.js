// Input method composition in the focused text field, as browsers run it:
// the text being composed is shown in the field in place of the selection
// (or of the range the input method names) and replaced on every update,
// with compositionstart, compositionupdate, input (insertCompositionText)
// and compositionend; committed text without a composition is inserted
// like typed text (insertText). Ranges count UTF-16 code units of the
// field's value; a range starting below 0 or at the largest int is no
// range.
import {isEditableTextControl} from './form_state.js';

// env: {w, forms, Event, UIEvent, active() -> focused element or null}
export function createIme(env) {
  const {forms, Event, UIEvent} = env;

  class CompositionEvent extends UIEvent {
    constructor(type, init = {}) {
      super(type, init);
      this.data = init.data === undefined ? '' : String(init.data);
    }
  }

  // The composition under way: {element, start, end} (its text's place
  // in the element's value).
  let composition = null;

  function fireComposition(element, type, data) {
    element.dispatchEvent(new CompositionEvent(type, {
      bubbles: true, cancelable: type === 'compositionstart', view: env.w,
      data}));
  }
  function fireInput(element, inputType, data, isComposing) {
    const event = new Event('input', {bubbles: true});
    event.inputType = inputType;
    event.data = data;
    event.isComposing = isComposing;
    element.dispatchEvent(event);
  }

  function lengthOf(element) { return forms.valueOf(element).length; }
  function isRange(range) {
    return range && Number.isInteger(range.from) && range.from >= 0 &&
           range.from < 0x7fffffff;
  }
  // `range` inside the element's value, as [start, end].
  function clamped(element, range) {
    const length = lengthOf(element);
    const from = Math.min(Math.max(0, range.from), length);
    const to = Math.min(Math.max(from, Number(range.to) || 0), length);
    return [from, to];
  }
  // Replaces [from, to) of the value with `text`; returns where the text
  // went (the field may drop characters it cannot hold, such as line
  // breaks in a single line).
  function replace(element, from, to, text) {
    element.setSelectionRange(from, to);
    const kept = lengthOf(element) - (to - from);
    forms.insertText(element, text);
    return [from, from + (lengthOf(element) - kept)];
  }
  function placeCaret(element, offset) {
    const at = Math.min(Math.max(0, offset), lengthOf(element));
    element.setSelectionRange(at, at);
  }

  // The composition, when it is still in the focused field; one whose
  // field lost the focus or left the document has ended there.
  function current() {
    if (composition && (composition.element !== env.active() ||
                        !composition.element.isConnected)) {
      const {element, start, end} = composition;
      composition = null;
      if (element.isConnected)
        fireComposition(element, 'compositionend',
                        forms.valueOf(element).slice(start, end));
    }
    return composition;
  }
  function editableTarget() {
    const element = env.active();
    return element && isEditableTextControl(element) ? element : null;
  }

  function end(element, data) {
    composition = null;
    fireComposition(element, 'compositionend', data);
  }

  function cancelComposition() {
    const active = current();
    if (!active) return;
    const {element, start, end: stop} = active;
    fireComposition(element, 'compositionupdate', '');
    replace(element, start, stop, '');
    fireInput(element, 'deleteCompositionText', null, true);
    end(element, '');
  }

  // Shows `text` as the composition; `selection` is the selection inside
  // it. Empty text ends the composition, removing what it showed.
  function setComposition(text, replacement, selection) {
    const element = editableTarget();
    if (!element) return;
    let active = current();
    if (!active) {
      if (text === '') return;
      const [from, to] = isRange(replacement)
          ? clamped(element, replacement) : forms.selectionOf(element);
      fireComposition(element, 'compositionstart',
                      forms.valueOf(element).slice(from, to));
      // A listener may have moved the focus away.
      if (env.active() !== element) return;
      active = composition = {element, start: from, end: to};
    } else if (isRange(replacement)) {
      [active.start, active.end] = clamped(element, replacement);
    }
    if (text === '') {
      cancelComposition();
      return;
    }
    fireComposition(element, 'compositionupdate', text);
    [active.start, active.end] = replace(element, active.start, active.end, text);
    fireInput(element, 'insertCompositionText', text, true);
    if (composition !== active) return;
    if (isRange(selection)) {
      const size = active.end - active.start;
      const from = Math.min(Math.max(0, selection.from), size);
      const to = Math.min(Math.max(from, Number(selection.to) || 0), size);
      element.setSelectionRange(active.start + from, active.start + to);
    } else {
      placeCaret(element, active.end);
    }
  }

  // Inserts `text` in place of the composition (or `replacement`, or the
  // selection); the caret ends `relativeCaret` code units from its end.
  function commitText(text, replacement, relativeCaret) {
    const element = editableTarget();
    if (!element) return;
    const active = current();
    let [from, to] = active ? [active.start, active.end]
                            : forms.selectionOf(element);
    if (isRange(replacement)) [from, to] = clamped(element, replacement);
    let where;
    if (active) {
      if (forms.valueOf(element).slice(from, to) !== text)
        fireComposition(element, 'compositionupdate', text);
      where = replace(element, from, to, text);
      fireInput(element, 'insertCompositionText', text, true);
      end(element, text);
    } else {
      if (text === '') return;
      where = replace(element, from, to, text);
      fireInput(element, 'insertText', text, false);
    }
    placeCaret(element, where[1] + (Number(relativeCaret) || 0));
  }

  // Keeps the composition text as shown and ends the composition.
  function finishComposing(keepSelection) {
    const active = current();
    if (!active) return;
    const {element, start, end: stop} = active;
    if (!keepSelection) placeCaret(element, stop);
    end(element, forms.valueOf(element).slice(start, stop));
  }

  // Where the composition is now, for the browser: its range and one view
  // rectangle per character (the field's box: characters are not measured
  // one by one); the caret's range and no rectangles without one.
  function range() {
    const active = current();
    const element = active ? active.element : editableTarget();
    if (!element) return null;
    const [from, to] = active ? [active.start, active.end]
                              : forms.selectionOf(element);
    const box = element.getBoundingClientRect();
    const bounds = [];
    if (active) {
      for (let i = from; i < to; ++i)
        bounds.push([box.x, box.y, box.width, box.height]);
    }
    return {from, to, bounds};
  }

  return {CompositionEvent, setComposition, commitText, finishComposing,
          cancelComposition, range, composing: () => current() !== null};
}
