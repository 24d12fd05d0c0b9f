// How the page modules put members on the window, the document and the DOM
// library's prototypes: values hidden from enumeration (as the platform's
// own are), and accessors.

export function define(target, name, value) {
  Object.defineProperty(target, name, {
    value, writable: true, configurable: true, enumerable: false
  });
}

export function accessor(target, name, get, set) {
  Object.defineProperty(target, name, {get, set, configurable: true,
                                       enumerable: true});
}
