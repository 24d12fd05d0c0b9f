/*
 * Resolves frames by identifier and records outgoing process messages for a test to inspect.
 */
#include "tests/support/fake_browser.h"

#include <utility>

#include "include/cef_values.h"

namespace qor_test {

CefRefPtr<CefFrame> FakeBrowser::GetFrame(int64 identifier) {
  if (main_frame && main_frame->GetIdentifier() == identifier)
    return main_frame.get();
  if (sub_frame && sub_frame->GetIdentifier() == identifier)
    return sub_frame.get();
  return nullptr;
}

bool FakeBrowser::SendProcessMessage(CefProcessId target,
                                     CefRefPtr<CefProcessMessage> message) {
  // The message is read in full before the lock is taken, so concurrent senders contend only for
  // the push.
  SentMessage record{target, message, message->GetName().ToString(), {}, {}};
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  for (size_t i = 0; args && i < args->GetSize(); ++i) {
    record.types.push_back(args->GetType(i));
    // The empty entry keeps strings parallel to types: arguments 7 and "a" give {"", "a"}.
    record.strings.push_back(
        args->GetType(i) == VTYPE_STRING ? args->GetString(i).ToString() : "");
  }
  std::lock_guard<std::mutex> lock(sent_mutex_);
  sent.push_back(std::move(record));
  return true;
}

}  // namespace qor_test
