/*
 * Sends process messages through a forked child that echoes them; the child starts on
 * construction, and on destruction the channel is closed and the child reaped.
 */
#include "include/test/channel_echo.h"

#include <sys/wait.h>

#include <vector>

#include "ipc/channel.h"
#include "testing/echo_child.h"

namespace cef_runtime_test {

class ChannelEcho::Channel {
 public:
  std::unique_ptr<cef_runtime::ipc::Channel> channel;
  std::vector<cef_runtime::ipc::Envelope> received;
};

ChannelEcho::ChannelEcho() {
  std::unique_ptr<cef_runtime::ipc::Channel> parent;
  child_ = StartEchoChild(&parent);
  if (child_ < 0)
    return;
  channel_ = std::make_unique<Channel>();
  channel_->channel = std::move(parent);
}

ChannelEcho::~ChannelEcho() {
  // Closed before the wait: the child leaves its loop only when this end closes, so waitpid would
  // otherwise block.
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
  // A null list goes out as an empty one.
  message.args = args ? args : CefListValue::Create();
  return EchoRoundTrip(*channel_->channel, message, &channel_->received);
}

}  // namespace cef_runtime_test
