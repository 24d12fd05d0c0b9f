// The user's input as the renderer hands it to one frame's page, and what
// the renderer reads back to paint it: pointer and keys (input.js), select
// lists (select_control.js), the text selection (selection.js), drag and
// drop (drag.js), input method composition (ime.js) and the painted markup
// with its element indexes (paint_markup.js). Also the window members that
// belong to them (getSelection, Selection, click(), DragEvent,
// DataTransfer, CompositionEvent).
import {DataTransfer, createDrag} from './drag.js';
import {isTextControl} from './form_state.js';
import {createIme} from './ime.js';
import {createInput} from './input.js';
import {createPaintMarkup} from './paint_markup.js';
import {createSelectInput} from './select_control.js';
import {createSelection} from './selection.js';
import {define} from './window_members.js';

function modifiersOf(flags) {
  return {shiftKey: !!flags.shift, ctrlKey: !!flags.ctrl,
          altKey: !!flags.alt, metaKey: !!flags.meta};
}

// env: {w, document, natives, HTMLElement, Event, UIEvent, MouseEvent,
//   KeyboardEvent, forms, isFocusable(element), focus (focus.js), scroll
//   (scroll.js), navigate(url), frameTree (frame_tree.js)}
// Returns the input and paint members of the page object.
export function installInteraction(env) {
  const {w, document, natives, HTMLElement, Event, UIEvent, forms, focus,
         frameTree} = env;
  const moveFocus = (element) => focus.moveFocus(element, true);
  const selects = createSelectInput({
    document, Event,
    moveFocus,
    elementBox: (element) => natives.elementBox(element),
    isDisabled: (element) => element.hasAttribute('disabled')
  });
  // Indexes of the painted markup, for the renderer's layout queries.
  const paintedIndexes = {
    element: (index) => painted.element(index),
    indexOf: (element) => painted.indexOf(element)
  };
  const selection = createSelection({
    document, Event, painted: paintedIndexes,
    textPointAt: (point) => (point ? natives.textPointAt(point.x, point.y) : null),
    unselectable: () => Array.from(natives.unselectableElements() || [])
  });
  define(w, 'Selection', selection.Selection);
  define(w, 'getSelection', () => selection.selection);
  define(document, 'getSelection', () => selection.selection);
  const input = createInput({
    w, document, forms, selection, MouseEvent: env.MouseEvent,
    KeyboardEvent: env.KeyboardEvent, Event, isFocusable: env.isFocusable,
    active: focus.focused,
    moveFocus,
    reveal: (element) => env.scroll.revealIfNeeded(element),
    navigate: (url) => env.navigate(String(url)),
    controlKey: selects.key,
    controlTextOffsetAt: (element, point) =>
      natives.controlTextOffsetAt(element, point.x, point.y),
    tooltip: (text) => natives.tooltip(text),
    tabOut: (direction) => natives.tabOut(direction) === true,
    tabInto: (element, direction) => {
      const index = frameTree.indexOfFrameElement(element);
      return index >= 0 && natives.tabInto(index, direction) === true;
    }
  });
  HTMLElement.prototype.click = function() {
    input.click(this, {});
  };
  const drag = createDrag({
    w, document, forms, MouseEvent: env.MouseEvent, Event,
    moveFocus,
    selectedTextPressed: () => selection.pressedText()
  });
  const ime = createIme({w, forms, Event, UIEvent, active: focus.focused});
  for (const [name, value] of Object.entries({
         DragEvent: drag.DragEvent, DataTransfer,
         CompositionEvent: ime.CompositionEvent})) {
    define(w, name, value);
  }
  const painted = createPaintMarkup(document, {
    focused: focus.focused,
    isTextControl,
    valueOf: forms.valueOf,
    selectionOf: forms.selectionOf,
    isChecked: (element) => element.checked,
    openListOf: selects.openIndexOf
  });

  return {
    // The document as it is now, as markup: what the renderer lays out and
    // paints. Elements carry their index for paintedElement.
    paintMarkup() { return painted.markup(); },
    // What changed since the last paintUpdate: a list of ['state', index,
    // attribute, value or null, ...] (a form control's live state) and
    // ['subtree', index, markup] (an element's subtree anew), or the whole
    // markup (a string) where changes cannot say it or `whole` asks it.
    paintUpdate(whole) { return painted.update(!!whole); },
    // What styles and paints the page beside its markup, by the indexes of
    // painted elements (-1: none): [hovered, active, focused, then the
    // selection's anchor index, text group and offset and its focus's].
    paintState() {
      const index = (element) => (element ? painted.indexOf(element) : -1);
      return [index(input.hovered()), index(input.pressedTarget()),
              index(focus.focused())]
          .concat(selection.painted());
    },
    // The painted element of index `index` (or null).
    paintedElement(index) { return painted.element(index); },
    // The index of painted `element` (-1: not painted).
    paintedIndex(element) { return painted.indexOf(element); },
    // Pointer input at the element of index `index` of the last markup (-1:
    // none). kind: 'down', 'up', 'move' or 'leave'; point {x, y} in the
    // view; flags {shift, ctrl, alt, meta}. Returns the cursor over it.
    pointer(kind, index, point, button, clickCount, flags) {
      const target = index >= 0 ? painted.element(index) : null;
      const modifiers = modifiersOf(flags || {});
      // A press may become a drag of the element under it; while that drag
      // runs, the button belongs to it.
      if (kind === 'down' || kind === 'up') {
        const dragging = drag.dragging();
        drag.source(kind, target, point, button, modifiers);
        if (dragging && kind === 'up') return input.cursorOf(target);
      }
      // An open option list lies over the page and takes what falls on it.
      if ((kind === 'down' || kind === 'up') && button === 0 &&
          selects.pointer(kind, target, point, modifiers)) {
        return 'pointer';
      }
      if (kind === 'down') {
        if (input.mouseDown(target, point, button, clickCount, modifiers) &&
            button === 0) {
          selects.pressed(target, point, modifiers);
        }
      } else if (kind === 'up') input.mouseUp(target, point, button, clickCount, modifiers);
      else input.mouseMove(kind === 'leave' ? null : target, point, modifiers);
      return input.cursorOf(target);
    },
    // A key event: kind 'down', 'char' or 'up'; keyCode a Windows key code.
    key(kind, keyCode, character, flags) {
      input.key(kind, keyCode, character, modifiersOf(flags || {}));
    },
    // A drag over the view at the element of index `index` (-1: none).
    // kind: 'enter', 'over', 'leave' or 'drop'; data (enter): {text, html,
    // url, files: [names]}; operations: the drag operations the source
    // allows. Returns the operation the page accepts (0: none).
    dragTarget(kind, index, point, flags, data, operations) {
      const target = index >= 0 ? painted.element(index) : null;
      return drag.target(kind, target, point, modifiersOf(flags || {}),
                         data || {}, operations | 0);
    },
    // The pointer moved to `point` with the left button down. Returns the
    // drag this starts ({text, html, url, urlTitle, operations}) or null;
    // the press that started a drag clicks nothing when it is released.
    dragMove(point, flags) {
      const started = drag.source('move', null, point, 0, modifiersOf(flags || {}));
      if (started) input.forgetPress();
      return started;
    },
    // The drag the page started ended with `operation` (0: none).
    dragSourceEnded(point, operation) { drag.sourceEnded(point, operation | 0); },
    // Input method composition in the focused field. kind: 'set' (text,
    // replacement and selection ranges {from, to}), 'commit' (text,
    // replacement range, caret relative to the text's end), 'finish'
    // (keepSelection) or 'cancel'. Returns where the composition is
    // ({from, to, bounds: [[x, y, width, height], ...]}) or null.
    ime(kind, text, replacement, selection, relativeCaret, keepSelection) {
      if (kind === 'set') ime.setComposition(String(text), replacement, selection);
      else if (kind === 'commit') ime.commitText(String(text), replacement, relativeCaret);
      else if (kind === 'finish') ime.finishComposing(!!keepSelection);
      else if (kind === 'cancel') ime.cancelComposition();
      return ime.range();
    },
    // Tab brought the focus into this frame (direction 1) or back into it
    // (-1); false when the frame has nothing to focus.
    tabInto(direction) { return input.tabIntoFrame(direction < 0 ? -1 : 1); },
    // Tab took the focus out of child frame `index`: on from its element.
    tabFrom(index, direction) {
      const element = frameTree.frameElementAt(index);
      if (element) input.tabOutOfFrame(element, direction < 0 ? -1 : 1);
      return element !== null;
    }
  };
}
