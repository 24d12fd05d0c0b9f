// The view and the browser as page script sees them: navigator, the view's
// size (innerWidth, innerHeight), the screen and its pixel ratio as the
// browser describes it, getComputedStyle, and the boxes of elements as the
// renderer laid them out (getBoundingClientRect).
import {accessor, define} from './window_members.js';

export function installView(w, natives, userAgent) {
  define(w, 'navigator', {
    userAgent,
    language: 'en-US',
    languages: ['en-US'],
    platform: 'Linux x86_64',
    onLine: true,
    cookieEnabled: false
  });
  accessor(w, 'innerWidth', () => natives.viewWidth());
  // The view's height as the main frame is laid out (600 where the frame
  // is not laid out).
  accessor(w, 'innerHeight', () => {
    const state = natives.scroll('state', null);
    return state ? state[5] : 600;
  });
  // The screen as the browser describes it (before the first paint: a 1x
  // screen of no size).
  accessor(w, 'devicePixelRatio', () => natives.screen()[0]);
  const screen = {};
  ['width', 'height', 'availWidth', 'availHeight'].forEach((name, i) => {
    accessor(screen, name, () => natives.screen()[i + 1]);
  });
  define(w, 'screen', screen);
  define(w, 'getComputedStyle', (element) => element.style);
}

// Boxes come from the renderer's layout of the painted markup.
export function installElementBoxes(Element, natives) {
  Element.prototype.getBoundingClientRect = function() {
    const box = this.isConnected ? natives.elementBox(this) : null;
    const [x, y, width, height] = box || [0, 0, 0, 0];
    return {x, y, left: x, top: y, width, height, right: x + width,
            bottom: y + height};
  };
}
