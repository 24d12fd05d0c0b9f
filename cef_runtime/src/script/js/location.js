// The document's address as page script sees it: window.location (and
// document.location, URL, documentURI) with the parts of the URL, and
// navigation. A change of the fragment alone stays in the document (a
// hashchange event); any other target is loaded by the renderer.
import {accessor, define} from './window_members.js';

const urlPattern = /^(([^:/?#]+):)?(\/\/([^/?#]*))?([^?#]*)(\?[^#]*)?(#.*)?/;

function withoutHash(url) { return url.replace(/#.*$/, ''); }

// Returns the address: {href() -> the URL now, setHref(url) (history's
// moves), navigate(url)}.
export function installLocation(w, document, natives, url, Event) {
  let href = url;
  function part(index) {
    const match = urlPattern.exec(href);
    return (match && match[index]) || '';
  }
  function navigate(url) {
    const target = natives.resolve(href, url);
    if (!target) return;
    if (withoutHash(target) === withoutHash(href) && /#/.test(url)) {
      const oldURL = href;
      href = target;
      w.dispatchEvent(new Event('hashchange'));
      return oldURL;
    }
    natives.navigate(target);
  }

  const location = {};
  accessor(location, 'href', () => href, (url) => navigate(String(url)));
  accessor(location, 'protocol', () => part(1));
  accessor(location, 'host', () => part(4).replace(/^[^@]*@/, ''));
  accessor(location, 'hostname',
           () => part(4).replace(/^[^@]*@/, '').replace(/:\d*$/, ''));
  accessor(location, 'port', () => {
    const found = /:(\d+)$/.exec(part(4));
    return found ? found[1] : '';
  });
  accessor(location, 'pathname', () => part(5) || '/');
  accessor(location, 'search', () => (part(6) === '?' ? '' : part(6)));
  accessor(location, 'hash', () => (part(7) === '#' ? '' : part(7)),
           (hash) => {
             const value = String(hash);
             navigate('#' + value.replace(/^#/, ''));
           });
  accessor(location, 'origin', () => natives.origin(href));
  location.assign = (url) => navigate(String(url));
  location.replace = location.assign;
  location.reload = () => natives.reload();
  location.toString = () => href;
  define(w, 'location', location);
  accessor(document, 'location', () => location, (url) => navigate(String(url)));
  accessor(document, 'URL', () => href);
  accessor(document, 'documentURI', () => href);

  return {
    href: () => href,
    setHref(url) { href = url; },
    navigate
  };
}
