// Process messages: a name and an argument list owned by the message.
#include "common/process_message_impl.h"

#include "common/values_impl.h"

namespace cef_runtime {
namespace {

class ProcessMessageImpl : public CefProcessMessage {
 public:
  ProcessMessageImpl(const CefString& name,
                     CefRefPtr<CefListValue> arguments,
                     bool read_only)
      : name_(name), arguments_(arguments), read_only_(read_only) {
    view_ = read_only_ && !arguments_->IsReadOnly() ? MakeReadOnly(arguments_)
                                                    : arguments_;
  }

  bool IsValid() override { return arguments_ && arguments_->IsValid(); }
  bool IsReadOnly() override { return read_only_; }
  CefRefPtr<CefProcessMessage> Copy() override {
    return new ProcessMessageImpl(name_, arguments_->Copy(), false);
  }
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return view_; }

 private:
  CefString name_;
  // Owns the data; |view_| is what callers see (read-only when received).
  CefRefPtr<CefListValue> arguments_;
  CefRefPtr<CefListValue> view_;
  bool read_only_;

  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

}  // namespace

CefRefPtr<CefProcessMessage> CreateReceivedProcessMessage(
    const CefString& name,
    CefRefPtr<CefListValue> arguments) {
  // An unowned list's tree moves in whole under a read-only handle that owns
  // it; anything else is copied first.
  CefRefPtr<CefListValue> owned;
  if (arguments && arguments->IsValid() && !arguments->IsOwned() &&
      !arguments->IsReadOnly())
    owned = TakeAsReadOnly(arguments);
  if (!owned) {
    CefRefPtr<CefListValue> copy = arguments && arguments->IsValid()
                                       ? arguments->Copy()
                                       : CefListValue::Create();
    owned = TakeAsReadOnly(copy);
  }
  return new ProcessMessageImpl(name, owned, true);
}

}  // namespace cef_runtime

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new cef_runtime::ProcessMessageImpl(name, CefListValue::Create(),
                                             false);
}
