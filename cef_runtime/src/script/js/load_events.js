// The document's loading as page script sees it: readyState with its
// readystatechange events, DOMContentLoaded and the window's load event
// (when the renderer says the document and then everything it needs have
// loaded), and the document members that go with them.
import {dispatchEvent} from './events.js';
import {accessor} from './window_members.js';

// Returns {contentLoaded(), loaded()} for the renderer.
export function installLoadEvents(w, document, Event, reportError) {
  let readyState = 'loading';
  accessor(document, 'readyState', () => readyState);
  accessor(document, 'defaultView', () => w);
  accessor(document, 'cookie', () => '', () => {});
  function setReadyState(state) {
    readyState = state;
    document.dispatchEvent(new Event('readystatechange'));
  }
  function contentLoaded() {
    setReadyState('interactive');
    document.dispatchEvent(new Event('DOMContentLoaded', {bubbles: true}));
  }
  return {
    contentLoaded,
    loaded() {
      if (readyState === 'loading') contentLoaded();
      setReadyState('complete');
      dispatchEvent(w, new Event('load'), () => null, reportError);
    }
  };
}
