// The native helpers of one frame that the page modules call, by name: the
// one list the page side keeps of them. The renderer's table of natives
// (renderer/page_natives.cc) offers exactly these; a test holds the two in
// step and checks that the modules call no other.
//
// console(level, text[, source, line]), setTimer(fn, delay, repeat, args)
//   -> id, clearTimer(id), focusChanged(element or null), viewWidth() ->
//   px, screen() -> [scale, width, height, available width, height],
//   scroll(op, element, ...) (see scroll.js), navigate(url), reload(),
//   resolve(base, url) -> url or '', origin(url) -> origin, storage(op,
//   session, key, value), request(method, url, headers, body, callback) ->
//   id, abortRequest(id), setTitle(title), elementBox(element) -> [x, y,
//   width, height] or null, controlTextOffsetAt(element, x, y) -> offset or
//   -1, textPointAt(x, y) -> [element index, text group, offset] or null,
//   unselectableElements() -> [element index, ...], tooltip(text),
//   tabOut(direction) and
//   tabInto(frame element index, direction) -> whether the parent frame or
//   the child frame took the focus on, and the frame tree's
//   frameRelative, windowOf, frameElement, postMessage, windowPostMessage
//   and navigateFrame (see frame_tree.js).
export const nativeNames = Object.freeze([
  'console', 'setTimer', 'clearTimer', 'focusChanged', 'viewWidth', 'screen',
  'scroll', 'navigate', 'reload', 'resolve', 'origin', 'storage', 'request',
  'abortRequest', 'setTitle', 'elementBox', 'controlTextOffsetAt',
  'textPointAt', 'unselectableElements', 'tooltip', 'tabOut', 'tabInto',
  'frameRelative', 'windowOf', 'frameElement', 'postMessage', 'windowPostMessage',
  'navigateFrame'
]);

// The natives of `given` (the object the renderer hands over) that the page
// calls, and only those. The functions are the renderer's own, not
// wrappers: a native that asks which frame's script called it (a window's
// postMessage) sees the caller, not this module.
export function bindNatives(given) {
  const natives = Object.create(null);
  for (const name of nativeNames) natives[name] = given[name];
  return Object.freeze(natives);
}
