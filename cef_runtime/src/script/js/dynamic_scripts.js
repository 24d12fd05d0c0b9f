// Scripts that page script makes with document.createElement('script') run
// when they are first put into the document, as in browsers: inline text at
// once, a src (over the page's network rules: its own origin or the
// cross-origin whitelist) once it has arrived, followed by a load or error
// event. Scripts of the parsed document and of innerHTML never run this way.

// natives: request(method, url, headers, body, callback) -> id.
export function runInsertedScripts(w, document, natives, dom, Event, reportError) {
  const created = new WeakSet();  // made by createElement, not yet started
  // How many such scripts were made and not started: while there are none,
  // insertions pay nothing for looking for them.
  let waiting = 0;
  const makeElement = Object.getPrototypeOf(document).createElement;
  Object.defineProperty(document, 'createElement', {
    value: function createElement(name, options) {
      const element = makeElement.call(this, name, options);
      if (element.localName === 'script') {
        created.add(element);
        ++waiting;
      }
      return element;
    },
    writable: true, configurable: true, enumerable: false
  });

  function fire(script, type) {
    try {
      script.dispatchEvent(new Event(type));
    } catch (error) {
      reportError(error);
    }
  }
  function run(script) {
    created.delete(script);
    --waiting;
    const type = (script.getAttribute('type') || '').toLowerCase();
    if (type && !type.includes('javascript') && type !== 'module') return;
    const src = script.getAttribute('src');
    if (src === null) {
      try {
        (0, eval)(script.textContent);
      } catch (error) {
        reportError(error);
      }
      return;
    }
    natives.request('GET', src, [], '', (status, statusText, headers, text) => {
      if (status < 200 || status > 299) {
        fire(script, 'error');
        return;
      }
      try {
        (0, eval)(text);
      } catch (error) {
        reportError(error);
      }
      fire(script, 'load');
    });
  }
  // Runs the scripts `node` brings into the document.
  function started(node) {
    if (!node || node.nodeType !== 1 && node.nodeType !== 11) return;
    if (node.nodeType === 1 && !node.isConnected) return;
    if (node.localName === 'script') {
      if (created.has(node)) run(node);
      return;
    }
    if (!node.firstElementChild && node.nodeType === 1) return;
    for (const script of Array.from(node.getElementsByTagName('script'))) {
      if (created.has(script) && script.isConnected) run(script);
    }
  }

  // Every prototype of the DOM library's node classes that defines `name`.
  function definers(name) {
    const found = new Set();
    for (const type of [dom.Node, dom.Element, dom.HTMLElement,
                        dom.DocumentFragment, dom.Document]) {
      for (let proto = type && type.prototype; proto;
           proto = Object.getPrototypeOf(proto)) {
        if (Object.prototype.hasOwnProperty.call(proto, name)) found.add(proto);
      }
    }
    return found;
  }
  for (const name of ['appendChild', 'insertBefore', 'replaceChild'])
  for (const proto of definers(name)) {
    const insert = proto[name];
    if (typeof insert !== 'function') continue;
    proto[name] = function(node, ...rest) {
      if (waiting === 0) return insert.call(this, node, ...rest);
      // A fragment empties into the document: its scripts are found first.
      const scripts = node && node.nodeType === 11
          ? Array.from(node.querySelectorAll('script')) : null;
      const result = insert.call(this, node, ...rest);
      if (scripts) scripts.forEach(started);
      else started(node);
      return result;
    };
  }
  for (const name of ['append', 'prepend', 'before', 'after', 'replaceWith'])
  for (const proto of definers(name)) {
    const insert = proto[name];
    if (typeof insert !== 'function') continue;
    proto[name] = function(...nodes) {
      if (waiting === 0) return insert.apply(this, nodes);
      const scripts = [];
      for (const node of nodes) {
        if (node && node.nodeType === 11)
          scripts.push(...node.querySelectorAll('script'));
        else if (node && node.nodeType === 1) scripts.push(node);
      }
      const result = insert.apply(this, nodes);
      scripts.forEach(started);
      return result;
    };
  }
}
