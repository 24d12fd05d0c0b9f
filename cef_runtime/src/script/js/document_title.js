// Script that changes the document's title tells the browser (through
// natives.setTitle), once per real change.
import {accessor} from './window_members.js';

export function reportTitleChanges(document, natives) {
  let proto = Object.getPrototypeOf(document);
  let title = null;
  while (proto && !title) {
    title = Object.getOwnPropertyDescriptor(proto, 'title');
    proto = Object.getPrototypeOf(proto);
  }
  if (!title || !title.get || !title.set) return;
  accessor(document, 'title', () => title.get.call(document), (value) => {
    const before = title.get.call(document);
    title.set.call(document, value);
    const after = title.get.call(document);
    if (after !== before) natives.setTitle(after);
  });
}
