// Creation of process messages by the runtime's channel: a message that
// arrived from another process is read-only, as the API promises.
#ifndef CEF_RUNTIME_SRC_COMMON_PROCESS_MESSAGE_IMPL_H_
#define CEF_RUNTIME_SRC_COMMON_PROCESS_MESSAGE_IMPL_H_

#include <string>

#include "include/cef_process_message.h"

namespace cef_runtime {

// A read-only message named |utf8_name| whose argument list holds the data
// of |arguments| (moved in when |arguments| is unowned, else copied; null
// gives an empty list).
CefRefPtr<CefProcessMessage> CreateReceivedProcessMessage(
    const std::string& utf8_name,
    const CefRefPtr<CefListValue>& arguments);

// The name of |message| as UTF-8, read without a copy of the stored name.
std::string ProcessMessageNameUtf8(const CefRefPtr<CefProcessMessage>& message);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_PROCESS_MESSAGE_IMPL_H_
