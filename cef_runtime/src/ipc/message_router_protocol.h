// Messages of the message router, the protocol its renderer side
// (renderer/message_router_renderer_side.cc) and its browser side
// (browser/message_router_browser_side.cc) both speak. Names: the page
// function name plus "Msg" ("cefQueryMsg", "cefQueryCancelMsg"). Slots are
// CefListValue indices.
//
//   query   renderer -> browser, "cefQueryMsg":
//           [0] INT context id, [1] INT request id (from 1),
//           [2] STRING request, [3] BOOL persistent
//   cancel  renderer -> browser, "cefQueryCancelMsg":
//           [0] INT context id, [1] INT request id; 0 cancels every query of
//           the context (sent when the context is released)
//   answer  browser -> renderer, "cefQueryMsg":
//           [0] INT context id, [1] INT request id, [2] BOOL success,
//           [3] STRING response (success) or INT error code (failure),
//           [4] STRING error message (failure)
//
// Context ids are unique within the renderer process.
#ifndef CEF_RUNTIME_SRC_IPC_MESSAGE_ROUTER_PROTOCOL_H_
#define CEF_RUNTIME_SRC_IPC_MESSAGE_ROUTER_PROTOCOL_H_

namespace cef_runtime {
namespace router_protocol {

constexpr char kMessageSuffix[] = "Msg";

constexpr int kQueryContextId = 0;
constexpr int kQueryRequestId = 1;
constexpr int kQueryRequest = 2;
constexpr int kQueryPersistent = 3;

constexpr int kCancelContextId = 0;
constexpr int kCancelRequestId = 1;
constexpr int kCancelAllRequests = 0;

constexpr int kAnswerContextId = 0;
constexpr int kAnswerRequestId = 1;
constexpr int kAnswerSuccess = 2;
constexpr int kAnswerResponse = 3;
constexpr int kAnswerErrorCode = 3;
constexpr int kAnswerErrorMessage = 4;

}  // namespace router_protocol
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_MESSAGE_ROUTER_PROTOCOL_H_
