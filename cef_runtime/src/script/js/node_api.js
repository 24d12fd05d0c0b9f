// Nodes as the renderer's DOM API (CefDOMNode) reads and changes them:
// what a node is, its neighbours, markup, text and attributes, setting an
// attribute or a value, and the document's focused node, title and base
// URL.

const formControlTags = ['input', 'textarea', 'select', 'button'];
const textInputTypes = ['text', 'password', 'email', 'search', 'tel', 'url',
                        'number', 'date', 'datetime-local', 'month', 'time',
                        'week'];

export function formControlType(element) {
  const given = (element.getAttribute('type') || '').toLowerCase();
  switch (element.localName) {
    case 'input': return given || 'text';
    case 'textarea': return 'textarea';
    case 'select':
      return element.hasAttribute('multiple') ? 'select-multiple' : 'select-one';
    case 'button': return given || 'submit';
    default: return '';
  }
}

export function isEditable(element) {
  const tag = element.localName;
  if ((tag === 'input' || tag === 'textarea') &&
      (element.hasAttribute('disabled') || element.hasAttribute('readonly'))) {
    return false;
  }
  if (tag === 'textarea') return true;
  if (tag === 'input') return textInputTypes.includes(formControlType(element));
  const editable = element.getAttribute('contenteditable');
  return editable !== null && editable.toLowerCase() !== 'false';
}

// focused() -> the focused element or null; href() -> the document's URL.
export function createNodeApi(document, focused, href) {
  return {
    // [type, name, value, isEditable, isFormControl, formControlType]
    describe(node) {
      const element = node.nodeType === 1;
      const control = element && formControlTags.includes(node.localName);
      let value = '';
      if (control) value = String(node.value == null ? '' : node.value);
      else if (!element) value = node.nodeValue == null ? '' : String(node.nodeValue);
      return [node.nodeType, String(node.nodeName), value,
              element && isEditable(node), control,
              control ? formControlType(node) : ''];
    },
    // 'parent', 'previous', 'next', 'first', 'last'
    relative(node, which) {
      const found = {parent: node.parentNode, previous: node.previousSibling,
                     next: node.nextSibling, first: node.firstChild,
                     last: node.lastChild}[which];
      return found || null;
    },
    markup(node) {
      if (node.nodeType === 1) return node.outerHTML;
      if (node.nodeType === 9) return node.documentElement.outerHTML;
      return node.toString();
    },
    innerText(node) { return node.textContent || ''; },
    attributes(node) {
      const list = [];
      if (node.nodeType === 1) {
        for (const attribute of node.attributes)
          list.push(attribute.name, attribute.value);
      }
      return list;
    },
    setAttribute(node, name, value) {
      if (node.nodeType !== 1) return false;
      node.setAttribute(name, value);
      return true;
    },
    setValue(node, value) {
      if (node.nodeType === 1) {
        if (!formControlTags.includes(node.localName)) return false;
        node.value = value;
        return true;
      }
      node.nodeValue = value;
      return true;
    },
    document() { return document; },
    focused() { return focused(); },
    title() { return document.title || ''; },
    baseUrl() { return href(); }
  };
}
