// Process messages: a name and an argument list owned by the message.
#include "common/process_message_impl.h"

#include "common/block_pool.h"
#include "common/exact_cast.h"
#include "common/utf_conversion.h"
#include "common/values_impl.h"

namespace cef_runtime {
namespace {

class ProcessMessageImpl final : public CefProcessMessage,
                                 public PooledObject<ProcessMessageImpl> {
 public:
  ProcessMessageImpl(CefString name,
                     CefRefPtr<CefListValue> arguments,
                     bool read_only)
      : name_(std::move(name)), arguments_(arguments), read_only_(read_only) {
    view_ = read_only_ && !arguments_->IsReadOnly() ? MakeReadOnly(arguments_)
                                                    : arguments_;
  }

  bool IsValid() override { return arguments_ && arguments_->IsValid(); }
  bool IsReadOnly() override { return read_only_; }
  CefRefPtr<CefProcessMessage> Copy() override {
    return new ProcessMessageImpl(name_, arguments_->Copy(), false);
  }
  CefString GetName() override { return name_; }
  const CefString& name() const { return name_; }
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
    const std::string& utf8_name,
    const CefRefPtr<CefListValue>& arguments) {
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
  return new ProcessMessageImpl(CefString(utf8_name), owned, true);
}

std::string ProcessMessageNameUtf8(
    const CefRefPtr<CefProcessMessage>& message) {
  if (!message)
    return std::string();
  const ProcessMessageImpl* impl = ExactCast<ProcessMessageImpl>(message.get());
  if (!impl)
    return message->GetName().ToString();
  const std::u16string& name = impl->name().utf16();
  std::string utf8;
  AppendUtf16AsUtf8(name.data(), name.size(), &utf8);
  return utf8;
}

}  // namespace cef_runtime

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new cef_runtime::ProcessMessageImpl(name, CefListValue::Create(),
                                             false);
}
