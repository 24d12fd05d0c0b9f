// The document's text selection: made with the pointer (a press and drag
// over text, a double click for a word, a triple click for a paragraph,
// Shift+click to extend), by Ctrl+A outside a field, and by script through
// window.getSelection(). Its ends are text nodes and offsets; the renderer
// names places in the painted text by element index, text group and offset
// (a text group: the text children of an element between two child
// elements), and this module converts between the two.

// Elements the painted markup leaves out: they part no text.
const unpaintedTags = new Set(['script', 'template']);
// Text that never shows as page text.
const hiddenTextTags = new Set(['script', 'style', 'template', 'textarea',
                                'title', 'head', 'noscript', 'select', 'option']);
const preformattedTags = new Set(['pre']);
// Elements whose text starts on a line of its own in the selected text.
const blockTags = new Set([
  'address', 'article', 'aside', 'blockquote', 'dd', 'div', 'dl', 'dt',
  'fieldset', 'figcaption', 'figure', 'footer', 'form', 'h1', 'h2', 'h3', 'h4',
  'h5', 'h6', 'header', 'hr', 'li', 'main', 'nav', 'ol', 'p', 'pre', 'section',
  'table', 'tr', 'ul']);

// The text groups of `element`: arrays of its non-empty text children.
function groupsOf(element) {
  const groups = [];
  let current = null;
  for (let child = element.firstChild; child; child = child.nextSibling) {
    if (child.nodeType === 3) {
      if (!child.data.length) continue;
      if (!current) {
        current = [];
        groups.push(current);
      }
      current.push(child);
    } else if (child.nodeType === 1 && !unpaintedTags.has(child.localName)) {
      current = null;
    }
  }
  return groups;
}

// Every node under `root` in document order (without recursion).
function* nodesInOrder(root) {
  const stack = [root];
  while (stack.length) {
    const node = stack.pop();
    yield node;
    const children = [];
    for (let child = node.firstChild; child; child = child.nextSibling)
      children.push(child);
    for (let i = children.length - 1; i >= 0; --i) stack.push(children[i]);
  }
}

function inside(node, tags) {
  for (let up = node.parentNode; up && up.nodeType === 1; up = up.parentNode) {
    if (tags.has(up.localName)) return true;
  }
  return false;
}

// env: {document, Event, painted: {element(index), indexOf(element)},
//   textPointAt(point) -> [index, group, offset] or null,
//   unselectable() -> indexes of the elements whose text is never selected}
export function createSelection(env) {
  const {document, Event} = env;
  let anchor = null;  // {node, offset}
  let focus = null;
  // A press inside the selection: it collapses there when released, unless
  // it becomes a drag of the selected text.
  let pressedInside = null;
  let selecting = false;  // the button is down and moves extend the focus

  function changed() {
    document.dispatchEvent(new Event('selectionchange'));
  }
  function set(newAnchor, newFocus) {
    anchor = newAnchor;
    focus = newFocus;
    changed();
  }

  // --- Places --------------------------------------------------------------
  // A DOM place from the renderer's [index, group, offset].
  function fromPainted(place) {
    if (!place) return null;
    const element = env.painted.element(place[0]);
    if (!element) return null;
    const groups = groupsOf(element);
    const group = groups[Math.min(place[1], groups.length - 1)];
    if (!group) return {node: element, offset: 0};
    let offset = place[1] < groups.length ? Math.max(0, place[2]) : Infinity;
    for (const node of group) {
      if (offset <= node.data.length) return {node, offset};
      offset -= node.data.length;
    }
    const last = group[group.length - 1];
    return {node: last, offset: last.data.length};
  }
  // The renderer's [index, group, offset] of a DOM place, or null.
  function toPainted(place) {
    if (!place || place.node.nodeType !== 3 || !place.node.isConnected) return null;
    const parent = place.node.parentNode;
    const index = env.painted.indexOf(parent);
    if (index < 0) return null;
    const groups = groupsOf(parent);
    for (let g = 0; g < groups.length; ++g) {
      let before = 0;
      for (const node of groups[g]) {
        if (node === place.node) return [index, g, before + place.offset];
        before += node.data.length;
      }
    }
    return null;
  }
  // Document order of two places: negative when a comes first.
  function compare(a, b) {
    if (a.node === b.node) return a.offset - b.offset;
    const position = a.node.compareDocumentPosition(b.node);
    if (position & 4) return -1;  // b follows a
    if (position & 2) return 1;   // b precedes a
    return 0;
  }
  function ordered() {
    return compare(anchor, focus) <= 0 ? [anchor, focus] : [focus, anchor];
  }
  function valid() {
    return anchor && focus && anchor.node.isConnected && focus.node.isConnected;
  }
  function collapsed() {
    return !valid() || compare(anchor, focus) === 0;
  }

  // --- Text ----------------------------------------------------------------
  // Whether `node` lies under one of the `unselectable` elements.
  function under(node, unselectable) {
    for (let up = node.parentNode; up && up.nodeType === 1; up = up.parentNode) {
      if (unselectable.has(up)) return true;
    }
    return false;
  }

  // The selected text as shown: white space collapsed outside <pre>, block
  // elements on lines of their own, text never selected (user-select:none)
  // left out.
  function text() {
    if (collapsed()) return '';
    const [start, end] = ordered();
    const unselectable = new Set(
        env.unselectable().map((index) => env.painted.element(index)).filter(Boolean));
    let out = '';
    let started = false;
    let lineBreak = false;
    let blankEnd = false;  // the text ends with white space between elements
    const root = document.documentElement;
    if (!root) return '';
    for (const node of nodesInOrder(root)) {
      if (!started && node !== start.node) continue;
      if (node.nodeType === 1 && started) {
        if (node.localName === 'br') out += '\n';
        else if (blockTags.has(node.localName)) lineBreak = true;
      }
      if (node.nodeType === 3 && !inside(node, hiddenTextTags) &&
          !(unselectable.size && under(node, unselectable))) {
        const from = node === start.node ? start.offset : 0;
        const to = node === end.node ? end.offset : node.data.length;
        let piece = node.data.slice(from, to);
        if (!inside(node, preformattedTags)) piece = piece.replace(/[ \t\n\r\f]+/g, ' ');
        if (lineBreak && piece.trim() && out && !out.endsWith('\n')) {
          out += '\n';
          lineBreak = false;
        }
        // Collapsed white space shows once, and never at a line's start.
        if (piece.startsWith(' ') && (!out || /[ \n]$/.test(out)))
          piece = piece.slice(1);
        out += piece;
        if (piece.trim()) blankEnd = false;
        else if (piece) blankEnd = true;
      }
      started = true;
      if (node === end.node) break;
    }
    if (blankEnd) out = out.replace(/ $/, '');
    return out.replace(/ *\n */g, '\n').replace(/^\n+|\n+$/g, '');
  }

  // The first and last text places under `node`.
  function textBounds(node) {
    let first = null;
    let last = null;
    for (const current of nodesInOrder(node)) {
      if (current.nodeType !== 3 || !current.data.length ||
          inside(current, hiddenTextTags)) {
        continue;
      }
      if (!first) first = {node: current, offset: 0};
      last = {node: current, offset: current.data.length};
    }
    return first ? [first, last] : null;
  }
  function selectContents(node) {
    const bounds = node ? textBounds(node) : null;
    if (bounds) set(bounds[0], bounds[1]);
    else set(null, null);
  }

  // The word (or run of spaces or other characters) around a place.
  function wordAround(place) {
    const data = place.node.data;
    const classOf = (c) => (/[\p{L}\p{N}\p{M}_]/u.test(c) ? 1 : /\s/.test(c) ? 2 : 3);
    let at = Math.min(place.offset, data.length);
    if (at === data.length && at > 0) --at;
    if (at >= data.length) return [place, place];
    const kind = classOf(data[at]);
    let start = at;
    while (start > 0 && classOf(data[start - 1]) === kind) --start;
    let end = at + 1;
    while (end < data.length && classOf(data[end]) === kind) ++end;
    return [{node: place.node, offset: start}, {node: place.node, offset: end}];
  }
  function blockOf(node) {
    for (let up = node.parentNode; up && up.nodeType === 1; up = up.parentNode) {
      if (blockTags.has(up.localName) || up.localName === 'body') return up;
    }
    return node.parentNode;
  }

  // --- The pointer ------------------------------------------------------------
  // Whether `place` lies inside the selected text (not at its ends).
  function within(place) {
    if (collapsed() || !place) return false;
    const [start, end] = ordered();
    return compare(start, place) < 0 && compare(place, end) < 0;
  }

  // The left button went down at `point` over `target` (its mousedown was
  // not cancelled).
  function press(target, point, clickCount, shiftKey) {
    pressedInside = null;
    selecting = false;
    const place = fromPainted(env.textPointAt(point));
    if (clickCount <= 1 && !shiftKey && within(place)) {
      pressedInside = place;
      return;
    }
    if (!place) {
      if (anchor) set(null, null);
      return;
    }
    if (shiftKey && valid()) {
      set(anchor, place);
      selecting = true;
      return;
    }
    const start = new Event('selectstart', {bubbles: true, cancelable: true});
    if (target && !target.dispatchEvent(start)) {
      if (anchor) set(null, null);
      return;
    }
    if (clickCount >= 3) {
      selectContents(blockOf(place.node));
    } else if (clickCount === 2) {
      const [from, to] = wordAround(place);
      set(from, to);
    } else {
      set(place, place);
      selecting = true;
    }
  }
  // The pointer moved to `point` with the button down.
  function drag(point) {
    if (!selecting) return;
    const place = fromPainted(env.textPointAt(point));
    if (place && (!focus || compare(place, focus) !== 0)) set(anchor, place);
  }
  // The button came up: a press inside the selection that did not drag it
  // collapses it there.
  function release() {
    if (pressedInside) set(pressedInside, pressedInside);
    pressedInside = null;
    selecting = false;
  }
  // The press became a drag of the selected text (or of an element).
  function forgetPress() {
    pressedInside = null;
    selecting = false;
  }

  // --- Script -------------------------------------------------------------------
  function place(node, offset) {
    if (!node || typeof node !== 'object' || !('nodeType' in node)) {
      throw new TypeError('Selection: not a node');
    }
    const length = node.nodeType === 3 ? node.data.length : node.childNodes.length;
    return {node, offset: Math.min(Math.max(0, Number(offset) || 0), length)};
  }
  class Selection {
    get anchorNode() { return valid() ? anchor.node : null; }
    get anchorOffset() { return valid() ? anchor.offset : 0; }
    get focusNode() { return valid() ? focus.node : null; }
    get focusOffset() { return valid() ? focus.offset : 0; }
    get isCollapsed() { return collapsed(); }
    get rangeCount() { return valid() ? 1 : 0; }
    get type() { return !valid() ? 'None' : collapsed() ? 'Caret' : 'Range'; }
    toString() { return text(); }
    removeAllRanges() { if (anchor) set(null, null); }
    empty() { this.removeAllRanges(); }
    collapse(node, offset) {
      if (node === null) this.removeAllRanges();
      else { const at = place(node, offset); set(at, at); }
    }
    setPosition(node, offset) { this.collapse(node, offset); }
    extend(node, offset) {
      if (valid()) set(anchor, place(node, offset));
    }
    setBaseAndExtent(anchorNode, anchorOffset, focusNode, focusOffset) {
      set(place(anchorNode, anchorOffset), place(focusNode, focusOffset));
    }
    selectAllChildren(node) { selectContents(place(node, 0).node); }
    collapseToStart() { if (valid()) { const [s] = ordered(); set(s, s); } }
    collapseToEnd() { if (valid()) { const [, e] = ordered(); set(e, e); } }
  }
  const selection = new Selection();

  return {
    Selection,
    selection,
    press, drag, release, forgetPress,
    // A field took the pointer's selection: the page's goes.
    clear() {
      forgetPress();
      if (anchor) set(null, null);
    },
    // Ctrl+A outside a field: all the page's text.
    selectAll() { selectContents(document.body || document.documentElement); },
    // The selected text when the press now under way started inside it
    // (what a drag from there carries), else ''.
    pressedText() { return pressedInside && !collapsed() ? text() : ''; },
    // The selection for the renderer: [anchor index, group, offset, focus
    // index, group, offset] (-1 indexes: none).
    painted() {
      const from = valid() && !collapsed() ? toPainted(anchor) : null;
      const to = from ? toPainted(focus) : null;
      return from && to ? from.concat(to) : [-1, 0, 0, -1, 0, 0];
    }
  };
}
