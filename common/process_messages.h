// The catalogue of process messages exchanged between the helper's renderers
// and the browser-process peer: every message name, the slot index of each
// argument and the names the message router uses. Both sides build against
// these constants, so no message name is spelled anywhere else.
#ifndef QOR_COMMON_PROCESS_MESSAGES_H_
#define QOR_COMMON_PROCESS_MESSAGES_H_

#include <cstddef>

namespace qor {
namespace messages {

// Renderer -> browser.

// Sent once per created V8 context; empty argument list.
inline constexpr char kGetQORConfiguration[] = "GetQORConfiguration";
inline constexpr size_t kGetQORConfigurationSlotCount = 0;

// Sent when the editable state of the focused node changes.
inline constexpr char kFocusedNodeChanged[] =
    "ClientRenderer.FocusedNodeChanged";
inline constexpr size_t kFocusedNodeChangedEditableSlot = 0;  // BOOL
inline constexpr size_t kFocusedNodeChangedSlotCount = 1;

// A page event the extension script does not handle itself: one slot per
// argument of the native onEvent (the script passes two).
inline constexpr char kEvent[] = "event";
inline constexpr size_t kEventNameSlot = 0;     // STRING
inline constexpr size_t kEventPayloadSlot = 1;  // converted payload

// The page asks to quit: one slot per argument (the script passes the code).
inline constexpr char kQuit[] = "quit";
inline constexpr size_t kQuitCodeSlot = 0;  // normally INT

// Security details applied in the renderer, forwarded verbatim.
inline constexpr char kSecurityUpdate[] = "securityUpdate";
inline constexpr size_t kSecurityUpdatePayloadSlot = 0;  // STRING (JSON text)

// Browser -> renderer.

// The configuration as JSON text; handled only with exactly one slot.
inline constexpr char kSetQORConfiguration[] = "SetQORConfiguration";
inline constexpr size_t kSetQORConfigurationTextSlot = 0;  // STRING
inline constexpr size_t kSetQORConfigurationSlotCount = 1;

// A log line relayed into the page; handled only with exactly two slots.
inline constexpr char kAddLogAppender[] = "AddLogAppender";
inline constexpr size_t kAddLogAppenderLevelSlot = 0;  // STRING, lower case
inline constexpr size_t kAddLogAppenderLineSlot = 1;   // STRING
inline constexpr size_t kAddLogAppenderSlotCount = 2;

// Message router (default configuration on both sides). The router's
// messages are its JavaScript function names with the suffix "Msg".
inline constexpr char kQueryFunction[] = "cefQuery";
inline constexpr char kQueryCancelFunction[] = "cefQueryCancel";
inline constexpr char kQueryMsg[] = "cefQueryMsg";
inline constexpr char kQueryCancelMsg[] = "cefQueryCancelMsg";

}  // namespace messages
}  // namespace qor

#endif  // QOR_COMMON_PROCESS_MESSAGES_H_
