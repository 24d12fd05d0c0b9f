// Names and argument slots of the runtime's own control envelopes
// (EnvelopeKind::kControl). Slots are indices into the envelope's args list.
#ifndef CEF_RUNTIME_SRC_IPC_CONTROL_MESSAGES_H_
#define CEF_RUNTIME_SRC_IPC_CONTROL_MESSAGES_H_

namespace cef_runtime {
namespace ipc {

// ---- browser -> renderer -------------------------------------------------

// [0] LIST extra_info (for OnRenderThreadCreated).
constexpr char kInit[] = "rt.init";
constexpr int kInitExtraInfo = 0;

// (browser_id) [0] STRING url (may be empty), [1] DICTIONARY the screen of
// the browser's view (ipc/screen_metrics.h).
constexpr char kCreateBrowser[] = "rt.create_browser";
constexpr int kCreateBrowserUrl = 0;
constexpr int kCreateBrowserScreen = 1;

// (browser_id) [0] STRING url; loads in the main frame.
constexpr char kLoadUrl[] = "rt.load_url";
constexpr int kLoadUrlUrl = 0;

// (browser_id) no arguments.
constexpr char kReload[] = "rt.reload";

// (browser_id) the renderer calls OnBrowserDestroyed.
constexpr char kCloseBrowser[] = "rt.close_browser";

// (browser_id) [0] STRING frame id (decimal int64, "" = main frame),
// [1] STRING code, [2] STRING script url, [3] INT start line.
constexpr char kExecuteJs[] = "rt.execute_js";
constexpr int kExecuteJsFrameId = 0;
constexpr int kExecuteJsCode = 1;
constexpr int kExecuteJsUrl = 2;
constexpr int kExecuteJsLine = 3;

// (browser_id) [0] STRING kind (one of kInputKind*), [1] DICTIONARY of the
// call's parameters (keys kInputKey*).
constexpr char kInput[] = "rt.input";
constexpr int kInputKind = 0;
constexpr int kInputParams = 1;

constexpr char kInputKindFocus[] = "focus";
constexpr char kInputKindMouseClick[] = "mouse_click";
constexpr char kInputKindMouseMove[] = "mouse_move";
constexpr char kInputKindMouseWheel[] = "mouse_wheel";
constexpr char kInputKindKey[] = "key";
constexpr char kInputKindResize[] = "resize";
constexpr char kInputKindInvalidate[] = "invalidate";
constexpr char kInputKindScreenInfo[] = "screen_info";
constexpr char kInputKindDragEnter[] = "drag_enter";
constexpr char kInputKindDragOver[] = "drag_over";
constexpr char kInputKindDragLeave[] = "drag_leave";
constexpr char kInputKindDrop[] = "drop";
constexpr char kInputKindDragSourceEnded[] = "drag_source_ended";
constexpr char kInputKindDragSourceSystemEnded[] = "drag_source_system_ended";
constexpr char kInputKindIme[] = "ime";
constexpr char kInputKindImeSetComposition[] = "ime_set_composition";
constexpr char kInputKindImeCommitText[] = "ime_commit_text";
constexpr char kInputKindImeFinishComposing[] = "ime_finish_composing";
constexpr char kInputKindImeCancelComposition[] = "ime_cancel_composition";
constexpr char kInputKindHidden[] = "hidden";

// Parameter keys of "rt.input" dictionaries.
constexpr char kInputKeyX[] = "x";                     // INT
constexpr char kInputKeyY[] = "y";                     // INT
constexpr char kInputKeyModifiers[] = "modifiers";     // INT cef_event_flags_t
constexpr char kInputKeyButton[] = "button";           // INT mouse button
constexpr char kInputKeyMouseUp[] = "mouse_up";        // BOOL
constexpr char kInputKeyMouseLeave[] = "mouse_leave";  // BOOL
constexpr char kInputKeyClickCount[] = "click_count";  // INT
constexpr char kInputKeyDeltaX[] = "delta_x";          // INT
constexpr char kInputKeyDeltaY[] = "delta_y";          // INT
constexpr char kInputKeySetFocus[] = "set_focus";      // BOOL
constexpr char kInputKeyHidden[] = "hidden";           // BOOL
constexpr char kInputKeyKeyType[] = "key_type";  // INT cef_key_event_type_t
constexpr char kInputKeyWindowsKeyCode[] = "windows_key_code";           // INT
constexpr char kInputKeyNativeKeyCode[] = "native_key_code";             // INT
constexpr char kInputKeyIsSystemKey[] = "is_system_key";                 // BOOL
constexpr char kInputKeyCharacter[] = "character";                       // INT
constexpr char kInputKeyUnmodifiedCharacter[] = "unmodified_character";  // INT
constexpr char kInputKeyFocusOnEditableField[] = "focus_on_editable_field";
constexpr char kInputKeyOperation[] = "operation";  // INT drag operations mask
constexpr char kInputKeyWidth[] = "width";          // INT
constexpr char kInputKeyHeight[] = "height";        // INT
// Where a mouse event's view point is on the screen (GetScreenPoint).
constexpr char kInputKeyScreenX[] = "screen_x";  // INT
constexpr char kInputKeyScreenY[] = "screen_y";  // INT
// What a drag into the view carries (kInputKindDragEnter).
constexpr char kInputKeyDragText[] = "fragment_text";   // STRING
constexpr char kInputKeyDragHtml[] = "fragment_html";   // STRING
constexpr char kInputKeyDragUrl[] = "link_url";         // STRING
constexpr char kInputKeyDragUrlTitle[] = "link_title";  // STRING
// LIST of STRING: the dragged files' names, without their folders.
constexpr char kInputKeyDragFileNames[] = "file_names";
// Input method composition (kInputKindIme*). Ranges are UTF-16 code units;
// a negative start means no range.
constexpr char kInputKeyImeText[] = "text";  // STRING
// LIST of DICTIONARY {from, to, color, background_color, thick}.
constexpr char kInputKeyImeUnderlines[] = "underlines";
constexpr char kInputKeyImeReplacementFrom[] = "replacement_from";    // INT
constexpr char kInputKeyImeReplacementTo[] = "replacement_to";        // INT
constexpr char kInputKeyImeSelectionFrom[] = "selection_from";        // INT
constexpr char kInputKeyImeSelectionTo[] = "selection_to";            // INT
constexpr char kInputKeyImeRelativeCursor[] = "relative_cursor_pos";  // INT
constexpr char kInputKeyImeKeepSelection[] = "keep_selection";        // BOOL

// (browser_id) [0] INT width, [1] INT height, [2] INT scroll y, [3] INT
// the browser's frame interval in ms, [4] DICTIONARY the screen (see
// ipc/screen_metrics.h): paint the main frame at the view size times the
// device scale factor; the renderer answers with kViewPainted. Until the next
// request the renderer may paint a change at that size on its own, no more
// often than the frame interval.
constexpr char kPaintView[] = "rt.paint_view";
constexpr int kPaintViewWidth = 0;
constexpr int kPaintViewHeight = 1;
constexpr int kPaintViewScrollY = 2;
constexpr int kPaintViewFrameIntervalMs = 3;
constexpr int kPaintViewScreen = 4;

// (browser_id) no arguments: the frame painted into the view's shared
// block was shown; the renderer may paint into the block again.
constexpr char kViewShown[] = "rt.view_shown";

// No arguments; the renderer answers with kWhitelist.
constexpr char kQueryWhitelist[] = "rt.query_whitelist";

// [0] INT requested exit status.
constexpr char kExit[] = "rt.exit";
constexpr int kExitStatus = 0;

// ---- any sub-process -> browser ------------------------------------------

// [0] STRING process type, [1] INT pid, [2] LIST of STRING: the final argv
// after OnBeforeCommandLineProcessing. Sent right after connecting.
constexpr char kHello[] = "rt.hello";
constexpr int kHelloProcessType = 0;
constexpr int kHelloPid = 1;
constexpr int kHelloArgv = 2;

// (browser_id) [0] STRING frame id, [1] STRING url, [2] BOOL is main frame,
// [3] INT http status (200 for a good file: load, 0 or negative on failure).
constexpr char kLoadEnd[] = "rt.load_end";
constexpr int kLoadEndFrameId = 0;
constexpr int kLoadEndUrl = 1;
constexpr int kLoadEndIsMain = 2;
constexpr int kLoadEndHttpStatus = 3;

// (browser_id) [0] BOOL the browser is loading. Sent when a load of the
// whole browser starts and when it has ended.
constexpr char kLoadingState[] = "rt.loading_state";
constexpr int kLoadingStateIsLoading = 0;

// (browser_id) [0] STRING frame id, [1] STRING url, [2] BOOL is main frame,
// [3] INT cef_transition_type_t. Sent when a frame's document starts to
// load, before its load end.
constexpr char kLoadStart[] = "rt.load_start";
constexpr int kLoadStartFrameId = 0;
constexpr int kLoadStartUrl = 1;
constexpr int kLoadStartIsMain = 2;
constexpr int kLoadStartTransition = 3;

// (browser_id) [0] STRING the main frame's new title (from its document,
// or set by script).
constexpr char kTitle[] = "rt.title";
constexpr int kTitleText = 0;

// (browser_id) [0] INT width, [1] INT height (physical pixels: the view
// size times the device scale factor), [2] BINARY premultiplied
// BGRA rows of width * 4 bytes (empty when nothing could be painted),
// [3] INT the scroll offset painted.
constexpr char kViewPainted[] = "rt.view_painted";
constexpr int kViewPaintedWidth = 0;
constexpr int kViewPaintedHeight = 1;
constexpr int kViewPaintedPixels = 2;
// [3] INT the scroll offset painted (the one asked, kept inside the page).
constexpr int kViewPaintedScrollY = 3;
// [4] BOOL painted on the renderer's own after a change, not the answer to
// a kPaintView.
constexpr int kViewPaintedUnasked = 4;
// [5] BOOL the pixels are in the view's shared block instead of [2]; the
// browser answers with kViewShown once it no longer reads them (until then
// the renderer sends further frames in [2]).
constexpr int kViewPaintedShared = 5;
// [6] BOOL the message carries the descriptor of a new shared block, which
// replaces the view's block from this frame on.
constexpr int kViewPaintedNewBlock = 6;

// (browser_id) no arguments: the main frame's document, style, focus or
// selection changed since the last paint; the browser asks for a paint
// (no more often than its frame rate allows).
constexpr char kViewChanged[] = "rt.view_changed";

// (browser_id) [0] STRING text: the tooltip under the pointer changed
// ("" for none).
constexpr char kTooltip[] = "rt.tooltip";
constexpr int kTooltipText = 0;

// (browser_id) [0] BOOL next: Tab left the main frame's page, forward
// (true) or backward.
constexpr char kTakeFocus[] = "rt.take_focus";
constexpr int kTakeFocusNext = 0;

// (browser_id) [0] INT cef_cursor_type_t: the cursor over the view changed.
constexpr char kCursorChanged[] = "rt.cursor_changed";
constexpr int kCursorChangedType = 0;

// (browser_id) [0] INT drag operation: what the page accepts for the drag
// over it (0 when it does not accept a drop). One per kInputKindDragEnter
// and kInputKindDragOver, in their order.
constexpr char kDragStatus[] = "rt.drag_status";
constexpr int kDragStatusOperation = 0;

// (browser_id) [0] DICTIONARY of what the page's dragstart put in its
// dataTransfer (keys kInputKeyDragText, kInputKeyDragHtml,
// kInputKeyDragUrl, kInputKeyDragUrlTitle), [1] INT the allowed drag
// operations, [2] INT x, [3] INT y: the view point where the drag started.
// A drag the browser does not start ends as kInputKindDragSourceSystemEnded.
constexpr char kStartDragging[] = "rt.start_dragging";
constexpr int kStartDraggingData = 0;
constexpr int kStartDraggingOperations = 1;
constexpr int kStartDraggingX = 2;
constexpr int kStartDraggingY = 3;

// (browser_id) [0] INT from, [1] INT to: the composition's range in the
// focused field's text, [2] LIST of LIST [x, y, width, height]: the view
// rectangle of each of its characters.
constexpr char kImeRangeChanged[] = "rt.ime_range_changed";
constexpr int kImeRangeFrom = 0;
constexpr int kImeRangeTo = 1;
constexpr int kImeRangeBounds = 2;

// (browser_id) [0] INT cef_log_severity_t, [1] STRING message,
// [2] STRING source, [3] INT line.
constexpr char kConsole[] = "rt.console";
constexpr int kConsoleLevel = 0;
constexpr int kConsoleMessage = 1;
constexpr int kConsoleSource = 2;
constexpr int kConsoleLine = 3;

// [0] LIST of DICTIONARY with the keys below.
constexpr char kWhitelist[] = "rt.whitelist";
constexpr int kWhitelistEntries = 0;
constexpr char kWhitelistKeySourceOrigin[] = "source_origin";
constexpr char kWhitelistKeyTargetProtocol[] = "target_protocol";
constexpr char kWhitelistKeyTargetDomain[] = "target_domain";
constexpr char kWhitelistKeyAllowTargetSubdomains[] =
    "allow_target_subdomains";  // BOOL

// ---- command-line switches of sub-processes -------------------------------

// Process role: "renderer", "gpu-process", "utility", ...
constexpr char kSwitchType[] = "type";
// Inherited socket fd of the channel to the browser.
constexpr char kSwitchChannelFd[] = "rt-channel-fd";
constexpr char kSwitchLogFile[] = "log-file";
constexpr char kSwitchLogSeverity[] = "log-severity";

constexpr char kProcessTypeRenderer[] = "renderer";
constexpr char kProcessTypeGpu[] = "gpu-process";
constexpr char kProcessTypeUtility[] = "utility";

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_CONTROL_MESSAGES_H_
