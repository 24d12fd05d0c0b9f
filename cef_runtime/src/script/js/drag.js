// Drag and drop as pages see it. As a drop target, a drag over the view
// gives the element under the pointer dragenter and dragover (dragleave
// when the pointer leaves it), and a drop happens only where the last
// dragover was cancelled, as in browsers; text fields take dropped text
// by default. As a drag source, a mouse press on a draggable element
// followed by a move of a few pixels fires dragstart, whose dataTransfer
// becomes the data of the drag the browser runs; dragend follows when the
// browser reports the end of that drag. A press inside the selected page
// text followed by such a move drags that text the same way.
import {isEditableTextControl} from './form_state.js';

// Drag operations as the browser counts them (bit masks).
const OPERATION_NONE = 0;
const OPERATION_COPY = 1;
const OPERATION_LINK = 2;
const OPERATION_GENERIC = 4;
const OPERATION_MOVE = 16;

const dropEffects = ['none', 'copy', 'link', 'move'];
const effectsAllowed = ['none', 'copy', 'copyLink', 'copyMove', 'link',
                        'linkMove', 'move', 'all', 'uninitialized'];

// The effects a mask of drag operations allows (generic counts as move).
export function effectAllowedOfOperations(mask) {
  const copy = (mask & OPERATION_COPY) !== 0;
  const link = (mask & OPERATION_LINK) !== 0;
  const move = (mask & (OPERATION_MOVE | OPERATION_GENERIC)) !== 0;
  if (copy && link && move) return 'all';
  if (copy && link) return 'copyLink';
  if (copy && move) return 'copyMove';
  if (link && move) return 'linkMove';
  if (copy) return 'copy';
  if (link) return 'link';
  if (move) return 'move';
  return 'none';
}

// The drag operations an effectAllowed value stands for.
export function operationsOfEffectAllowed(effect) {
  switch (effect) {
    case 'copy': return OPERATION_COPY;
    case 'link': return OPERATION_LINK;
    case 'move': return OPERATION_MOVE;
    case 'copyLink': return OPERATION_COPY | OPERATION_LINK;
    case 'copyMove': return OPERATION_COPY | OPERATION_MOVE;
    case 'linkMove': return OPERATION_LINK | OPERATION_MOVE;
    case 'none': return OPERATION_NONE;
    default: return OPERATION_COPY | OPERATION_LINK | OPERATION_MOVE;
  }
}

function operationOfDropEffect(effect) {
  return {copy: OPERATION_COPY, link: OPERATION_LINK,
          move: OPERATION_MOVE}[effect] || OPERATION_NONE;
}
function dropEffectOfOperation(operation) {
  if (operation & OPERATION_COPY) return 'copy';
  if (operation & OPERATION_LINK) return 'link';
  if (operation & (OPERATION_MOVE | OPERATION_GENERIC)) return 'move';
  return 'none';
}
// Whether `effectAllowed` permits `dropEffect`.
function allows(effectAllowed, dropEffect) {
  return dropEffect !== 'none' &&
         (operationsOfEffectAllowed(effectAllowed) &
          operationOfDropEffect(dropEffect)) !== 0;
}
// The drop effect a dragenter or dragover starts with, as browsers pick it
// from the allowed effects.
function initialDropEffect(effectAllowed) {
  const operations = operationsOfEffectAllowed(effectAllowed);
  if (operations & OPERATION_COPY) return 'copy';
  if (operations & OPERATION_LINK) return 'link';
  if (operations & OPERATION_MOVE) return 'move';
  return 'none';
}

// Format names as pages may write them: 'text' and 'url' are the old
// names of the plain text and URL list formats.
function normalizedFormat(format) {
  const name = String(format).toLowerCase();
  if (name === 'text') return 'text/plain';
  if (name === 'url') return 'text/uri-list';
  return name;
}
// The first URL of a text/uri-list (comment lines start with '#').
function firstUri(list) {
  for (const line of String(list).split(/\r?\n/)) {
    if (line && line[0] !== '#') return line;
  }
  return '';
}

// What a DataTransfer keeps out of the page's reach.
const internals = new WeakMap();

// The data of a drag as events carry it. Its mode decides what the page
// may do: write it ('readwrite', in dragstart), read it ('readonly', in
// drop) or see only its formats ('protected', in every other drag event).
export class DataTransfer {
  constructor() {
    internals.set(this, {items: new Map(), files: [], mode: 'readwrite',
                         dropEffect: 'none', effectAllowed: 'uninitialized'});
  }
  get dropEffect() { return internals.get(this).dropEffect; }
  set dropEffect(value) {
    if (dropEffects.includes(value)) internals.get(this).dropEffect = value;
  }
  get effectAllowed() { return internals.get(this).effectAllowed; }
  set effectAllowed(value) {
    const state = internals.get(this);
    if (state.mode === 'readwrite' && effectsAllowed.includes(value))
      state.effectAllowed = value;
  }
  get types() {
    const state = internals.get(this);
    const types = Array.from(state.items.keys());
    if (state.files.length) types.push('Files');
    return Object.freeze(types);
  }
  // The dropped files, as {name} (their content is never read).
  get files() {
    const state = internals.get(this);
    if (state.mode === 'protected') return Object.freeze([]);
    return Object.freeze(state.files.map((name) => Object.freeze({name})));
  }
  getData(format) {
    const state = internals.get(this);
    if (state.mode === 'protected') return '';
    const name = String(format).toLowerCase();
    const value = state.items.get(normalizedFormat(name));
    if (value === undefined) return '';
    return name === 'url' ? firstUri(value) : value;
  }
  setData(format, data) {
    const state = internals.get(this);
    if (state.mode !== 'readwrite') return;
    state.items.set(normalizedFormat(format), String(data));
  }
  clearData(format) {
    const state = internals.get(this);
    if (state.mode !== 'readwrite') return;
    if (format === undefined) state.items.clear();
    else state.items.delete(normalizedFormat(format));
  }
  // Drag images are the browser's business here.
  setDragImage() {}
}

// A DataTransfer holding the data of a drag into the view.
function transferOf(data, mode, effectAllowed, dropEffect) {
  const transfer = new DataTransfer();
  const state = internals.get(transfer);
  const text = data.text || data.url;
  if (text) state.items.set('text/plain', text);
  if (data.url) state.items.set('text/uri-list', data.url);
  if (data.html) state.items.set('text/html', data.html);
  state.files = data.files.slice();
  state.mode = mode;
  state.effectAllowed = effectAllowed;
  state.dropEffect = dropEffect;
  return transfer;
}

// env: {w, document, forms, MouseEvent, Event, moveFocus(element),
//   selectedTextPressed() -> the selected text when the press under way
//   started inside it, else ''}
export function createDrag(env) {
  const {document, forms, MouseEvent, Event} = env;

  class DragEvent extends MouseEvent {
    constructor(type, init = {}) {
      super(type, init);
      this.dataTransfer = init.dataTransfer || null;
    }
  }

  function dragInit(point, modifiers, transfer, related, cancelable) {
    return Object.assign({
      bubbles: true, cancelable, view: env.w, clientX: point.x,
      clientY: point.y, screenX: point.x, screenY: point.y, button: 0,
      buttons: 0, relatedTarget: related || null, dataTransfer: transfer},
      modifiers);
  }

  // --- Drops into the view ---------------------------------------------------
  // The drag over the view: {data: {text, html, url, files},
  // effectAllowed, target, operation}.
  let incoming = null;

  // Whether `element` takes the dropped text without any script.
  function takesText(drag, element) {
    return isEditableTextControl(element) && !!(drag.data.text || drag.data.url);
  }

  // Fires `type` at `target` with a DataTransfer of the drag; returns
  // whether a listener cancelled it and the drop effect it left.
  function fire(drag, type, target, point, modifiers, related) {
    const leave = type === 'dragleave';
    const transfer = transferOf(drag.data, 'protected', drag.effectAllowed,
                                leave ? 'none' : initialDropEffect(drag.effectAllowed));
    const event = new DragEvent(
        type, dragInit(point, modifiers, transfer, related, !leave));
    const cancelled = !target.dispatchEvent(event);
    return {cancelled, dropEffect: transfer.dropEffect};
  }

  // The pointer of the drag is over `target`: dragenter and dragleave when
  // it moved onto another element, then dragover. Returns the operation
  // the page accepts.
  function over(drag, target, point, modifiers) {
    const previous = drag.target && drag.target.isConnected ? drag.target : null;
    if (target !== previous) {
      drag.target = target;
      fire(drag, 'dragenter', target, point, modifiers, previous);
      if (previous) fire(drag, 'dragleave', previous, point, modifiers, target);
    }
    const answer = fire(drag, 'dragover', target, point, modifiers, null);
    let effect = 'none';
    if (answer.cancelled) effect = answer.dropEffect;
    else if (takesText(drag, target)) effect = initialDropEffect(drag.effectAllowed);
    if (!allows(drag.effectAllowed, effect)) effect = 'none';
    drag.operation = operationOfDropEffect(effect);
    return drag.operation;
  }

  // Dropped text goes into a text field, at the end of its value.
  function insertDroppedText(drag, field) {
    env.moveFocus(field);
    forms.caretToEnd(field);
    const text = drag.data.text || drag.data.url;
    forms.insertText(field, text);
    const event = new Event('input', {bubbles: true});
    event.inputType = 'insertFromDrop';
    event.data = text;
    event.isComposing = false;
    field.dispatchEvent(event);
  }

  // A drop at `target`: the drop event where the page accepted the drag,
  // dragleave where it did not. Returns the operation carried out.
  function drop(drag, target, point, modifiers) {
    if (target !== drag.target) over(drag, target, point, modifiers);
    if (drag.operation === OPERATION_NONE) {
      fire(drag, 'dragleave', target, point, modifiers, null);
      return OPERATION_NONE;
    }
    const transfer = transferOf(drag.data, 'readonly', drag.effectAllowed,
                                dropEffectOfOperation(drag.operation));
    const event = new DragEvent(
        'drop', dragInit(point, modifiers, transfer, null, true));
    if (target.dispatchEvent(event)) {
      if (takesText(drag, target)) insertDroppedText(drag, target);
      return drag.operation;
    }
    // A cancelled drop did what its dropEffect says.
    return allows(drag.effectAllowed, transfer.dropEffect)
        ? operationOfDropEffect(transfer.dropEffect) : OPERATION_NONE;
  }

  // kind: 'enter', 'over', 'leave' or 'drop'; data (enter only):
  // {text, html, url, files: [names]}; operations (enter, over): the drag
  // operations the source allows. Returns the operation the page accepts
  // (for a drop: the one carried out).
  function target(kind, element, point, modifiers, data, operations) {
    const at = element || document.body || document.documentElement;
    if (kind === 'enter') {
      incoming = {
        data: {text: String(data.text || ''), html: String(data.html || ''),
               url: String(data.url || ''),
               files: Array.from(data.files || [], String)},
        effectAllowed: 'none', target: null, operation: OPERATION_NONE};
    }
    const drag = incoming;
    if (!drag) return OPERATION_NONE;
    if (kind === 'enter' || kind === 'over') {
      drag.effectAllowed = effectAllowedOfOperations(operations);
      return at ? over(drag, at, point, modifiers) : OPERATION_NONE;
    }
    incoming = null;
    if (kind === 'leave') {
      if (drag.target && drag.target.isConnected)
        fire(drag, 'dragleave', drag.target, point, modifiers, null);
      return OPERATION_NONE;
    }
    return at ? drop(drag, at, point, modifiers) : OPERATION_NONE;
  }

  // --- Drags out of elements ----------------------------------------------------
  // How far the pointer moves with the button down before a drag starts.
  const dragDistance = 4;
  let press = null;     // {target, point}: the left button is down
  let outgoing = null;  // {element, effectAllowed}: a drag the page started

  function draggableOf(element) {
    for (let node = element; node; node = node.parentElement) {
      const draggable = node.getAttribute('draggable');
      if (draggable === null) continue;
      const value = draggable.toLowerCase();
      if (value === 'true') return node;
      if (value === 'false') return null;
    }
    return null;
  }

  // kind: 'down' or 'up' of mouse `button` at `element`; 'move' to
  // `point`. A move that starts a drag returns what the browser needs to
  // run it: {text, html, url, urlTitle, operations}; otherwise null.
  function source(kind, element, point, button, modifiers) {
    if (kind === 'down') {
      press = button === 0 && element ? {target: element, point} : null;
      return null;
    }
    if (kind === 'up') {
      press = null;
      return null;
    }
    if (!press || outgoing) return null;
    const dx = point.x - press.point.x;
    const dy = point.y - press.point.y;
    if (dx * dx + dy * dy <= dragDistance * dragDistance) return null;
    const start = press;
    press = null;
    let dragged = start.target.isConnected ? draggableOf(start.target) : null;
    // Selected text drags from the element it was pressed in.
    const selected = dragged ? '' : env.selectedTextPressed();
    if (selected) dragged = start.target;
    if (!dragged) return null;
    const transfer = new DataTransfer();
    if (selected) internals.get(transfer).items.set('text/plain', selected);
    const started = dragged.dispatchEvent(new DragEvent(
        'dragstart', dragInit(start.point, modifiers, transfer, null, true)));
    if (!started) return null;
    const state = internals.get(transfer);
    state.mode = 'protected';
    outgoing = {element: dragged, effectAllowed: transfer.effectAllowed};
    return {
      text: state.items.get('text/plain') || '',
      html: state.items.get('text/html') || '',
      url: firstUri(state.items.get('text/uri-list') || ''),
      urlTitle: '',
      operations: operationsOfEffectAllowed(transfer.effectAllowed)
    };
  }

  // The drag the page started ended at `point` with `operation` (the one
  // the drop target carried out; 0 when the drag was cancelled or nobody
  // took it): dragend at the dragged element.
  function sourceEnded(point, operation) {
    const drag = outgoing;
    outgoing = null;
    if (!drag || !drag.element.isConnected) return;
    const transfer = new DataTransfer();
    const state = internals.get(transfer);
    state.mode = 'protected';
    state.effectAllowed = drag.effectAllowed;
    state.dropEffect = dropEffectOfOperation(operation);
    drag.element.dispatchEvent(new DragEvent(
        'dragend', dragInit(point, {}, transfer, null, false)));
  }

  return {DragEvent, target, source, sourceEnded,
          dragging: () => outgoing !== null};
}
