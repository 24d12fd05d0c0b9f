// XMLHttpRequest and fetch for page script, over the renderer's request
// natives (libcurl, asynchronous on the renderer's loop; the renderer
// applies the same-origin policy and the cross-origin whitelist). Bodies
// travel as text.

function parseHeaders(text) {
  const map = new Map();
  for (const line of String(text).split('\r\n')) {
    const colon = line.indexOf(':');
    if (colon <= 0) continue;
    const name = line.slice(0, colon).trim().toLowerCase();
    const value = line.slice(colon + 1).trim();
    map.set(name, map.has(name) ? map.get(name) + ', ' + value : value);
  }
  return map;
}

function bodyText(body) {
  if (body === undefined || body === null) return '';
  return typeof body === 'string' ? body : String(body);
}

function headerLines(headers) {
  const lines = [];
  for (const [name, value] of headers) lines.push(name + ': ' + value);
  return lines;
}

export function createNetwork(natives, EventTarget, Event, reportError) {
  class XMLHttpRequest extends EventTarget {
    constructor() {
      super();
      this._reset();
      this.responseType = '';
      this.timeout = 0;
      this.withCredentials = false;
    }
    _reset() {
      this.readyState = 0;
      this.status = 0;
      this.statusText = '';
      this.responseText = '';
      this.responseURL = '';
      this._responseHeaders = new Map();
      this._rawHeaders = '';
      this._requestHeaders = new Map();
      this._id = 0;
    }
    get response() {
      if (this.readyState !== 4) return this.responseType === '' ? '' : null;
      if (this.responseType === 'json') {
        try { return JSON.parse(this.responseText); } catch (e) { return null; }
      }
      return this.responseText;
    }
    open(method, url, async = true) {
      if (async === false) {
        const error = new Error('synchronous requests are not supported');
        error.name = 'InvalidAccessError';
        throw error;
      }
      this.abort();
      this._reset();
      this._method = String(method);
      this._url = String(url);
      this._changeState(1);
    }
    setRequestHeader(name, value) {
      if (this.readyState !== 1) throw new Error('setRequestHeader: call open() first');
      const key = String(name);
      const previous = this._requestHeaders.get(key);
      this._requestHeaders.set(key, previous === undefined ? String(value)
                                                           : previous + ', ' + value);
    }
    getResponseHeader(name) {
      const value = this._responseHeaders.get(String(name).toLowerCase());
      return value === undefined ? null : value;
    }
    getAllResponseHeaders() {
      let text = '';
      for (const [name, value] of this._responseHeaders) text += name + ': ' + value + '\r\n';
      return text;
    }
    send(body) {
      if (this.readyState !== 1 || this._id) throw new Error('send: call open() first');
      this._id = natives.request(this._method, this._url,
                                 headerLines(this._requestHeaders), bodyText(body),
                                 (status, statusText, headers, text, url, error) =>
                                     this._finish(status, statusText, headers, text, url, error));
      this._fire('loadstart');
    }
    abort() {
      if (this._id) {
        natives.abortRequest(this._id);
        this._id = 0;
        this.readyState = 4;
        this._fire('readystatechange');
        this._fire('abort');
        this._fire('loadend');
        this.readyState = 0;
      }
    }
    _changeState(state) {
      this.readyState = state;
      this._fire('readystatechange');
    }
    _fire(type) {
      try {
        this.dispatchEvent(new Event(type));
      } catch (error) {
        reportError(error);
      }
    }
    _finish(status, statusText, headers, text, url, error) {
      this._id = 0;
      if (status === 0) {
        this._changeState(4);
        this._fire('error');
        this._fire('loadend');
        return;
      }
      this.status = status;
      this.statusText = statusText;
      this.responseURL = url;
      this._responseHeaders = parseHeaders(headers);
      this._changeState(2);
      this.responseText = text;
      this._changeState(3);
      this._changeState(4);
      this._fire('load');
      this._fire('loadend');
    }
  }
  for (const [index, name] of ['UNSENT', 'OPENED', 'HEADERS_RECEIVED', 'LOADING', 'DONE'].entries())
    XMLHttpRequest[name] = XMLHttpRequest.prototype[name] = index;

  class Headers {
    constructor(init) {
      this._map = new Map();
      if (init instanceof Headers) init = Array.from(init._map);
      else if (init && !Array.isArray(init)) init = Object.entries(init);
      for (const [name, value] of init || []) this.append(name, value);
    }
    append(name, value) {
      const key = String(name).toLowerCase();
      const previous = this._map.get(key);
      this._map.set(key, previous === undefined ? String(value) : previous + ', ' + value);
    }
    set(name, value) { this._map.set(String(name).toLowerCase(), String(value)); }
    get(name) {
      const value = this._map.get(String(name).toLowerCase());
      return value === undefined ? null : value;
    }
    has(name) { return this._map.has(String(name).toLowerCase()); }
    delete(name) { this._map.delete(String(name).toLowerCase()); }
    forEach(callback) { this._map.forEach((value, key) => callback(value, key, this)); }
    [Symbol.iterator]() { return this._map[Symbol.iterator](); }
    entries() { return this._map.entries(); }
    keys() { return this._map.keys(); }
    values() { return this._map.values(); }
  }

  class Response {
    constructor(body, init = {}) {
      this._body = bodyText(body);
      this.status = init.status === undefined ? 200 : init.status;
      this.statusText = init.statusText || '';
      this.headers = new Headers(init.headers);
      this.url = init.url || '';
      this.bodyUsed = false;
    }
    get ok() { return this.status >= 200 && this.status < 300; }
    _take() {
      if (this.bodyUsed) return Promise.reject(new TypeError('the body was already read'));
      this.bodyUsed = true;
      return Promise.resolve(this._body);
    }
    text() { return this._take(); }
    json() { return this._take().then((text) => JSON.parse(text)); }
  }

  function fetch(input, init = {}) {
    return new Promise((resolve, reject) => {
      const url = typeof input === 'string' ? input : String(input && input.url || input);
      const headers = new Headers(init.headers);
      natives.request(init.method || 'GET', url, headerLines(headers), bodyText(init.body),
                      (status, statusText, raw, text, finalUrl, error) => {
                        if (status === 0) {
                          reject(new TypeError('Failed to fetch ' + url + ': ' + error));
                          return;
                        }
                        const response = new Response(text, {
                          status, statusText, url: finalUrl,
                          headers: Array.from(parseHeaders(raw))
                        });
                        resolve(response);
                      });
    });
  }

  return {XMLHttpRequest, Headers, Response, fetch};
}
