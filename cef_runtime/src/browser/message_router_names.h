// Message names and argument slots of the message router as the browser
// side reads and writes them. They must match the protocol both sides
// speak (ipc/message_router_protocol.h).
#ifndef CEF_RUNTIME_SRC_BROWSER_MESSAGE_ROUTER_NAMES_H_
#define CEF_RUNTIME_SRC_BROWSER_MESSAGE_ROUTER_NAMES_H_

namespace cef_runtime {
namespace router {

// Suffix added to the page function names to form the message names
// ("cefQuery" -> "cefQueryMsg").
constexpr char kMessageSuffix[] = "Msg";

// renderer -> browser: a query.
constexpr int kQueryContextId = 0;   // INT
constexpr int kQueryRequestId = 1;   // INT
constexpr int kQueryRequest = 2;     // STRING
constexpr int kQueryPersistent = 3;  // BOOL

// renderer -> browser: a cancellation.
constexpr int kCancelContextId = 0;  // INT
// INT; 0 or less cancels every query of the context (request ids start at 1).
constexpr int kCancelRequestId = 1;

// browser -> renderer: an answer (sent under the query message name).
constexpr int kAnswerContextId = 0;     // INT
constexpr int kAnswerRequestId = 1;     // INT
constexpr int kAnswerSuccess = 2;       // BOOL
constexpr int kAnswerResponse = 3;      // STRING on success, INT error code
constexpr int kAnswerErrorMessage = 4;  // STRING on failure

// Error of a query that no handler took or that was cancelled.
constexpr int kCanceledErrorCode = -1;
constexpr char kCanceledErrorMessage[] = "The query has been canceled";

}  // namespace router
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_MESSAGE_ROUTER_NAMES_H_
