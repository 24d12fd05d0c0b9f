// Envelope: the unit that travels on a channel between the browser process
// and a sub-process. A control envelope drives the runtime itself ("rt.*"
// names); a process-message envelope carries a CefProcessMessage.
#ifndef CEF_RUNTIME_SRC_IPC_ENVELOPE_H_
#define CEF_RUNTIME_SRC_IPC_ENVELOPE_H_

#include <cstdint>
#include <string>

#include "include/cef_values.h"

namespace cef_runtime {
namespace ipc {

enum class EnvelopeKind : uint8_t { kControl = 1, kProcessMessage = 2 };

struct Envelope {
  EnvelopeKind kind = EnvelopeKind::kControl;
  int32_t browser_id = 0;        // 0 when the envelope is about no browser
  std::string name;              // control name or process-message name, UTF-8
  CefRefPtr<CefListValue> args;  // never null after decoding
};

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_ENVELOPE_H_
