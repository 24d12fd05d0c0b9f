// The document as the renderer lays it out and paints it: markup of the
// live tree in which every element carries its index (data-qor-node), so
// that an element the layout finds under the pointer leads back to the DOM
// element; form controls show their live state (value, checked) rather
// than their attributes, and the focused text control carries its
// selection (data-qor-selection="start,end", UTF-16 offsets). A textarea's
// value is its data-qor-value attribute (its content stays empty).

export const nodeAttribute = 'data-qor-node';
export const selectionAttribute = 'data-qor-selection';
export const textAreaValueAttribute = 'data-qor-value';
const ownAttributes = [nodeAttribute, selectionAttribute, textAreaValueAttribute];

const voidElements = new Set([
  'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta',
  'param', 'source', 'track', 'wbr']);
// Their text is not markup; scripts do not show and are left out.
const rawTextElements = new Set(['style', 'xmp', 'noscript']);
const safeAttributeName = /^[^\s"'<>\/=\x00-\x1f]+$/;

function escapeText(text) {
  return text.replace(/[&<>]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : '&gt;'));
}
function escapeAttribute(text) {
  return text.replace(/[&"]/g, (c) => (c === '&' ? '&amp;' : '&quot;'));
}

// state: {focused() -> element or null, isTextControl(element),
//   valueOf(element), selectionOf(element) -> [start, end],
//   isChecked(element)}
export function createPaintMarkup(document, state) {
  let painted = [];

  function openTag(element, out) {
    const tag = element.localName;
    out.push('<', tag);
    const textControl = state.isTextControl(element);
    const checkable = tag === 'input' &&
        ['checkbox', 'radio'].includes((element.getAttribute('type') || '').toLowerCase());
    for (const attribute of element.attributes) {
      const name = attribute.name;
      if (!safeAttributeName.test(name) || ownAttributes.includes(name)) {
        continue;
      }
      if (tag === 'input' && textControl && name === 'value') continue;
      if (checkable && name === 'checked') continue;
      out.push(' ', name, '="', escapeAttribute(String(attribute.value)), '"');
    }
    if (tag === 'input' && textControl)
      out.push(' value="', escapeAttribute(state.valueOf(element)), '"');
    if (tag === 'textarea') {
      out.push(' ', textAreaValueAttribute, '="',
               escapeAttribute(state.valueOf(element)), '"');
    }
    if (checkable && state.isChecked(element)) out.push(' checked="checked"');
    if (textControl && state.focused() === element) {
      const [start, end] = state.selectionOf(element);
      out.push(' ', selectionAttribute, '="', String(start), ',', String(end), '"');
    }
    out.push(' ', nodeAttribute, '="', String(painted.length), '">');
    painted.push(element);
  }

  function write(node, out) {
    // An explicit stack: deep documents must not exhaust the script's stack.
    const stack = [[node, false]];
    while (stack.length) {
      const [current, closing] = stack.pop();
      if (closing) {
        out.push('</', current.localName, '>');
        continue;
      }
      if (current.nodeType === 3) {
        out.push(escapeText(current.data));
        continue;
      }
      if (current.nodeType !== 1) continue;
      const tag = current.localName;
      if (tag === 'script' || tag === 'template') continue;
      openTag(current, out);
      if (voidElements.has(tag)) continue;
      if (tag === 'textarea') {
        out.push('</textarea>');
        continue;
      }
      if (rawTextElements.has(tag)) {
        out.push(current.textContent.replace(/<\//g, '<\\/'), '</', tag, '>');
        continue;
      }
      stack.push([current, true]);
      const children = [];
      for (let child = current.firstChild; child; child = child.nextSibling)
        children.push(child);
      for (let i = children.length - 1; i >= 0; --i) stack.push([children[i], false]);
    }
  }

  return {
    // The markup of the whole document; remembers which element has
    // which index.
    markup() {
      painted = [];
      const root = document.documentElement;
      if (!root) return '';
      const out = [];
      write(root, out);
      return out.join('');
    },
    // The index of `element` in the last markup (-1 when not in it).
    indexOf(element) { return painted.indexOf(element); },
    // The element of index `index` in the last markup (null when gone).
    element(index) {
      const element = painted[index];
      return element && element.isConnected ? element : null;
    }
  };
}
