// The document as the renderer lays it out and paints it: markup of the
// live tree in which every element carries its index (data-qor-node), so
// that an element the layout finds under the pointer leads back to the DOM
// element; form controls show their live state (value, checked) rather
// than their attributes, and the focused text control carries its
// selection (data-qor-selection="start,end", UTF-16 offsets). A textarea's
// value is its data-qor-value attribute (its content stays empty).
//
// An element keeps its index for as long as it lives, so the renderer's
// layout tree can be updated in place: after the first markup, update()
// reports only what changed since the last call, as a list of changes
// (the live state of a form control, or the new markup of one element's
// subtree), and falls back to the whole markup where a change reaches the
// document's head, its root or body, or a stylesheet.

import {openListAttribute} from './select_control.js';

export const nodeAttribute = 'data-qor-node';
export const selectionAttribute = 'data-qor-selection';
export const textAreaValueAttribute = 'data-qor-value';
const ownAttributes = [nodeAttribute, selectionAttribute, textAreaValueAttribute,
                       openListAttribute];

const voidElements = new Set([
  'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta',
  'param', 'source', 'track', 'wbr']);
// Their text is not markup; scripts do not show and are left out.
const rawTextElements = new Set(['style', 'xmp', 'noscript']);
const unpainted = new Set(['script', 'template']);
// Elements whose subtree is never replaced on its own: the whole markup
// is sent instead.
const documentParts = new Set(['html', 'head', 'body']);
const stylesheetElements = new Set(['style', 'link']);
const safeAttributeName = /^[^\s"'<>\/=\x00-\x1f]+$/;

function escapeText(text) {
  return text.replace(/[&<>]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : '&gt;'));
}
function escapeAttribute(text) {
  return text.replace(/[&"]/g, (c) => (c === '&' ? '&amp;' : '&quot;'));
}

// state: {focused() -> element or null, isTextControl(element),
//   valueOf(element), selectionOf(element) -> [start, end],
//   isChecked(element), openListOf(select) -> highlighted option index of
//   an open option list or null}
export function createPaintMarkup(document, state) {
  // Indices for the life of each element.
  const ids = new WeakMap();
  let nextId = 0;
  // Painted elements by index; entries of removed elements are pruned.
  let byId = new Map();
  let pruneAbove = 1024;
  // What each element looked like when last written:
  // {open, kids: [element or text], state: [name, value or null, ...]}.
  let records = new WeakMap();
  // The stylesheet elements (style, link) of the last markup.
  let stylesheets = new Set();

  function idOf(element) {
    let id = ids.get(element);
    if (id === undefined) {
      id = nextId++;
      ids.set(element, id);
    }
    return id;
  }

  function isCheckable(element) {
    return element.localName === 'input' &&
        ['checkbox', 'radio'].includes((element.getAttribute('type') || '').toLowerCase());
  }

  // The attributes that carry a control's live state, as [name, value or
  // null (absent), ...].
  function stateOf(element) {
    const tag = element.localName;
    if (tag === 'select') {
      const open = state.openListOf ? state.openListOf(element) : null;
      return [openListAttribute, open === null ? null : String(open)];
    }
    if (tag !== 'input' && tag !== 'textarea') return null;
    if (isCheckable(element))
      return ['checked', state.isChecked(element) ? 'checked' : null];
    if (!state.isTextControl(element)) return null;
    const live = [tag === 'textarea' ? textAreaValueAttribute : 'value',
                  String(state.valueOf(element))];
    let selection = null;
    if (state.focused() === element) {
      const [start, end] = state.selectionOf(element);
      selection = String(start) + ',' + String(end);
    }
    live.push(selectionAttribute, selection);
    return live;
  }

  // The start tag less the live state and the index.
  function openTagOf(element) {
    const tag = element.localName;
    const out = ['<', tag];
    const textControl = state.isTextControl(element);
    const checkable = isCheckable(element);
    for (const attribute of element.attributes) {
      const name = attribute.name;
      if (!safeAttributeName.test(name) || ownAttributes.includes(name)) continue;
      if (tag === 'input' && textControl && name === 'value') continue;
      if (checkable && name === 'checked') continue;
      out.push(' ', name, '="', escapeAttribute(String(attribute.value)), '"');
    }
    return out.join('');
  }

  // The painted children: elements, and text (escaped) as strings.
  function kidsOf(element) {
    const tag = element.localName;
    if (voidElements.has(tag) || tag === 'textarea') return [];
    if (rawTextElements.has(tag))
      return [element.textContent.replace(/<\//g, '<\\/')];
    const kids = [];
    for (let child = element.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === 3) kids.push(escapeText(child.data));
      else if (child.nodeType === 1 && !unpainted.has(child.localName)) kids.push(child);
    }
    return kids;
  }

  function sameList(a, b) {
    if (a === b) return true;
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  // Writes the markup of `node`'s subtree into `out` and records every
  // element in it.
  function write(node, out) {
    // An explicit stack: deep documents must not exhaust the script's stack.
    const stack = [[node, false]];
    while (stack.length) {
      const [current, closing] = stack.pop();
      if (closing) {
        out.push('</', current.localName, '>');
        continue;
      }
      if (typeof current === 'string') {
        out.push(current);
        continue;
      }
      const tag = current.localName;
      const open = openTagOf(current);
      const live = stateOf(current);
      const kids = kidsOf(current);
      const id = idOf(current);
      records.set(current, {open, kids, state: live});
      byId.set(id, current);
      if (stylesheetElements.has(tag)) stylesheets.add(current);
      out.push(open);
      for (let i = 0; live && i < live.length; i += 2) {
        if (live[i + 1] !== null)
          out.push(' ', live[i], '="', escapeAttribute(live[i + 1]), '"');
      }
      out.push(' ', nodeAttribute, '="', String(id), '">');
      if (voidElements.has(tag)) continue;
      if (tag === 'textarea' || rawTextElements.has(tag)) {
        out.push(...kids, '</', tag, '>');
        continue;
      }
      stack.push([current, true]);
      for (let i = kids.length - 1; i >= 0; --i) stack.push([kids[i], false]);
    }
  }

  // Counts whole markups; the one update() last gave or reported from.
  let generation = 0;
  let updatedGeneration = -1;

  function markup() {
    ++generation;
    byId = new Map();
    records = new WeakMap();
    stylesheets = new Set();
    const root = document.documentElement;
    if (!root) return '';
    const out = [];
    write(root, out);
    pruneAbove = Math.max(1024, byId.size * 2);
    return out.join('');
  }

  function prune() {
    if (byId.size <= pruneAbove) return;
    for (const [id, element] of byId) {
      if (!element.isConnected) byId.delete(id);
    }
    pruneAbove = Math.max(1024, byId.size * 2);
  }

  // The changes since the last update, or the whole markup (a string) when
  // they cannot be given as changes, when `whole` is asked, or when a whole
  // markup was made for someone else since (what was reported to the
  // caller is then unknown).
  function wholeMarkup() {
    const text = markup();
    updatedGeneration = generation;
    return text;
  }

  function update(whole) {
    const root = document.documentElement;
    if (whole || !root || !records.has(root) || generation !== updatedGeneration) {
      return wholeMarkup();
    }
    const changes = [];
    const stack = [[root, false]];
    while (stack.length) {
      const [element, inHead] = stack.pop();
      const record = records.get(element);
      const tag = element.localName;
      const open = openTagOf(element);
      const kids = kidsOf(element);
      if (!record || open !== record.open || !sameList(kids, record.kids)) {
        if (inHead || documentParts.has(tag)) return wholeMarkup();
        for (const sheet of stylesheets) {
          if (!sheet.isConnected || element.contains(sheet)) return wholeMarkup();
        }
        const before = stylesheets.size;
        const out = [];
        write(element, out);
        if (stylesheets.size !== before) return wholeMarkup();
        changes.push(['subtree', idOf(element), out.join('')]);
        continue;
      }
      const live = stateOf(element);
      if (!sameList(live, record.state)) {
        changes.push(['state', idOf(element), ...live]);
        record.state = live;
      }
      for (let i = kids.length - 1; i >= 0; --i) {
        if (typeof kids[i] !== 'string')
          stack.push([kids[i], inHead || tag === 'head']);
      }
    }
    prune();
    return changes;
  }

  function painted(element) {
    return !!element && element.isConnected && records.has(element) &&
        byId.get(ids.get(element)) === element;
  }

  return {
    // The markup of the whole document; remembers which element has
    // which index.
    markup,
    update,
    // The index of `element` in the last markup or update (-1 when not in
    // it).
    indexOf(element) { return painted(element) ? ids.get(element) : -1; },
    // The element of index `index` in the last markup or update (null when
    // gone).
    element(index) {
      const element = byId.get(index);
      return painted(element) ? element : null;
    }
  };
}
