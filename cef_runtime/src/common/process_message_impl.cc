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
  // |arguments| must own its data; the message keeps it to itself and hands
  // out a reference owned by the message instead.
  ProcessMessageImpl(CefString name,
                     CefRefPtr<CefListValue> arguments,
                     bool read_only)
      : name_(std::move(name)),
        arguments_(std::move(arguments)),
        view_(MakeReference(arguments_, read_only)),
        read_only_(read_only) {}

  bool IsValid() override { return view_ && view_->IsValid(); }
  bool IsReadOnly() override { return read_only_; }
  CefRefPtr<CefProcessMessage> Copy() override {
    CefRefPtr<CefListValue> copy = arguments_->Copy();
    return new ProcessMessageImpl(name_, copy ? copy : CefListValue::Create(),
                                  false);
  }
  CefString GetName() override { return name_; }
  const CefString& name() const { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return view_; }

 private:
  CefString name_;
  // Owns the data: when the message ends, so do |view_| and every reference
  // read from it.
  CefRefPtr<CefListValue> arguments_;
  // What callers see: owned by the message, read-only when the message is.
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
