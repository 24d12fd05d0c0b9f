// The DOM library's classes as window members (Element, HTMLElement, Node,
// Event, ...), with `more` (the page modules' own classes and functions)
// and the document.
import {define} from './window_members.js';

export function installWindowClasses(w, dom, more, document) {
  for (const name of Object.keys(dom)) {
    const value = dom[name];
    if (typeof value === 'function' && /^[A-Z]/.test(name) &&
        name !== 'Facades' && name !== 'HTMLClasses') {
      define(w, name, value);
    }
  }
  for (const [name, value] of Object.entries(more)) define(w, name, value);
  define(w, 'document', document);
}
