// localStorage and sessionStorage over the renderer's storage areas
// (natives.storage; the renderer keeps one area per origin, and per origin
// within the browser for session storage). Items read and write as
// properties too, as in browsers; a full area refuses a write with a
// QuotaExceededError.
import {define} from './window_members.js';

export function installStorage(w, natives) {
  class Storage {
    constructor(session) { define(this, '_session', session); }
    get length() { return natives.storage('length', this._session, '', ''); }
    key(index) {
      const found = natives.storage('key', this._session, Number(index) || 0, '');
      return found === undefined ? null : found;
    }
    getItem(key) {
      const found = natives.storage('get', this._session, String(key), '');
      return found === undefined ? null : found;
    }
    setItem(key, value) {
      if (!natives.storage('set', this._session, String(key), String(value))) {
        const error = new Error('the storage area is full');
        error.name = 'QuotaExceededError';
        throw error;
      }
    }
    removeItem(key) { natives.storage('remove', this._session, String(key), ''); }
    clear() { natives.storage('clear', this._session, '', ''); }
  }
  function storageArea(session) {
    const area = new Storage(session);
    return new Proxy(area, {
      get(target, key, receiver) {
        if (typeof key === 'symbol' || key in target)
          return Reflect.get(target, key, receiver);
        return target.getItem(key) === null ? undefined : target.getItem(key);
      },
      set(target, key, value) {
        if (typeof key === 'symbol' || key in target) return false;
        target.setItem(key, value);
        return true;
      },
      deleteProperty(target, key) {
        target.removeItem(String(key));
        return true;
      },
      has(target, key) {
        return key in target || target.getItem(String(key)) !== null;
      }
    });
  }
  define(w, 'Storage', Storage);
  define(w, 'localStorage', storageArea(false));
  define(w, 'sessionStorage', storageArea(true));
}
