// The page globals of one frame's context: the document parsed from the
// HTML the frame loaded (by the DOM library), and window, location,
// history, navigator, console, timers, storage, focus and the load events
// around it, each from a module of its own. installPageGlobals runs once
// per context, before the page's scripts; what it returns is how the
// renderer drives the page afterwards (load events, input, focus, and
// reading nodes for the DOM API).
import * as dom from 'linkedom';
import {atob, btoa} from './base64.js';
import {installConsole} from './console.js';
import {reportTitleChanges} from './document_title.js';
import {DOMException} from './dom_exception.js';
import {runInsertedScripts} from './dynamic_scripts.js';
import {createErrorReporter} from './error_report.js';
import {isFocusable, installFocus} from './focus.js';
import {installFormControls} from './form_controls.js';
import {installFrameTree} from './frame_tree.js';
import {installHistory} from './history.js';
import {installInteraction} from './interaction.js';
import {installLoadEvents} from './load_events.js';
import {installLocation} from './location.js';
import {bindNatives} from './natives.js';
import {createNetwork} from './network.js';
import {createNodeApi} from './node_api.js';
import {installScroll} from './scroll.js';
import {installStorage} from './storage.js';
import {TextDecoder, TextEncoder} from './text_codec.js';
import {installTimers} from './timers.js';
import {installElementBoxes, installView} from './view.js';
import {installWindowClasses} from './window_classes.js';
import {installWindowEvents} from './window_events.js';
import {accessor, define} from './window_members.js';

// natives: the renderer's native helpers (natives.js lists them).
// info: url, userAgent, html.
export function installPageGlobals(givenNatives, info) {
  'use strict';
  const w = globalThis;
  const natives = bindNatives(givenNatives);
  const view = dom.parseHTML(info.html);
  const document = view.document;
  const {Event, HTMLElement, Element, Node} = dom;

  const reportError = createErrorReporter(natives);
  define(w, 'reportError', reportError);
  const events = installWindowEvents(w, document, dom, reportError);
  installWindowClasses(w, dom, Object.assign({}, events, {
    TextEncoder, TextDecoder, DOMException, atob, btoa}), document);
  installConsole(w, natives, Node);
  installTimers(w, natives, reportError);
  const address = installLocation(w, document, natives, info.url, Event);
  reportTitleChanges(document, natives);
  installHistory(w, natives, address, events.PopStateEvent);
  const frameTree = installFrameTree(w, natives, address.href, define, accessor,
                                     Event);
  installView(w, natives, info.userAgent);
  const network = createNetwork(natives, dom.EventTarget, Event, reportError);
  for (const [name, value] of Object.entries(network)) define(w, name, value);
  runInsertedScripts(w, document, natives, dom, Event, reportError);
  installStorage(w, natives);
  const focus = installFocus({
    document, natives, HTMLElement, Event, FocusEvent: events.FocusEvent,
    forms: () => forms,
    reveal: (element) => scroll.revealIfNeeded(element)
  });
  const forms = installFormControls(dom, document, Event);
  const scroll = installScroll({
    w, document, Element, Event, natives, define, accessor, reportError,
    elementOf: (index) => interaction.paintedElement(index)
  });
  const interaction = installInteraction({
    w, document, natives, HTMLElement, Event, UIEvent: events.UIEvent,
    MouseEvent: events.MouseEvent, KeyboardEvent: events.KeyboardEvent,
    forms, isFocusable, focus, scroll, navigate: address.navigate, frameTree
  });
  installElementBoxes(Element, natives);
  const load = installLoadEvents(w, document, Event, reportError);

  return {
    nodes: createNodeApi(document, focus.focused, address.href),
    framesChanged: frameTree.framesChanged,
    frameElementAt: frameTree.frameElementAt,
    deliverMessage: frameTree.deliverMessage,
    contentLoaded: load.contentLoaded,
    loaded: load.loaded,
    paintMarkup: interaction.paintMarkup,
    paintUpdate: interaction.paintUpdate,
    paintState: interaction.paintState,
    paintedElement: interaction.paintedElement,
    paintedIndex: interaction.paintedIndex,
    pointer: interaction.pointer,
    // The renderer scrolled the element of index `index` of the last markup
    // (-1: the frame); its scroll event follows at the next frame.
    scrolled(index) { scroll.scrolled(index | 0); },
    key: interaction.key,
    dragTarget: interaction.dragTarget,
    dragMove: interaction.dragMove,
    dragSourceEnded: interaction.dragSourceEnded,
    ime: interaction.ime,
    // The focus went to another frame or out of the view: the element loses
    // it without telling the renderer back.
    dropFocus() { focus.moveFocus(null, false); },
    // The focus went into child frame `index` (in document order of the
    // frame elements): its frame element is this document's focused
    // element, without telling the renderer back.
    focusFrameElement(index) {
      const element = frameTree.frameElementAt(index);
      if (element) focus.moveFocus(element, false);
    },
    tabInto: interaction.tabInto,
    tabFrom: interaction.tabFrom,
    checkFocus: focus.checkFocus
  };
}
