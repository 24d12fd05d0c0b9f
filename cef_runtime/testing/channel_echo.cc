#include "include/test/channel_echo.h"

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "ipc/channel.h"

namespace cef_runtime_test {

class ChannelEcho::Channel {
 public:
  std::unique_ptr<cef_runtime::ipc::Channel> channel;
  std::vector<cef_runtime::ipc::Envelope> received;
};

ChannelEcho::ChannelEcho() {
  std::unique_ptr<cef_runtime::ipc::Channel> parent, child_end;
  if (!cef_runtime::ipc::Channel::CreatePair(&parent, &child_end))
    return;
  child_ = fork();
  if (child_ < 0)
    return;
  if (child_ == 0) {
    parent.reset();
    std::vector<cef_runtime::ipc::Envelope> in;
    for (;;) {
      child_end->WaitReadable(-1);
      in.clear();
      const bool open = child_end->ReadAvailable(&in);
      for (auto& envelope : in)
        child_end->Send(envelope);
      if (!open)
        _exit(0);
    }
  }
  channel_ = std::make_unique<Channel>();
  channel_->channel = std::move(parent);
}

ChannelEcho::~ChannelEcho() {
  channel_.reset();
  if (child_ > 0)
    waitpid(child_, nullptr, 0);
}

bool ChannelEcho::ok() const {
  return channel_ && channel_->channel && channel_->channel->is_open();
}

bool ChannelEcho::RoundTrip(int browser_id,
                            const std::string& name,
                            CefRefPtr<CefListValue> args) {
  if (!ok())
    return false;
  cef_runtime::ipc::Envelope message;
  message.kind = cef_runtime::ipc::EnvelopeKind::kProcessMessage;
  message.browser_id = browser_id;
  message.name = name;
  message.args = args ? args : CefListValue::Create();
  cef_runtime::ipc::Channel& channel = *channel_->channel;
  channel.Send(message);
  std::vector<cef_runtime::ipc::Envelope>& in = channel_->received;
  in.clear();
  while (in.empty() && channel.is_open()) {
    channel.WaitReadable(-1);
    channel.ReadAvailable(&in);
  }
  return !in.empty();
}

}  // namespace cef_runtime_test
