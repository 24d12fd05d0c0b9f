// A forked child process that sends back, over the runtime's channel, every
// process message it receives: the channel's own cost (encoding, framing,
// decoding on both sides) as a baseline for benchmarks of the paths built
// above it. Part of the runtime's test support (cef_runtime_testing).
#ifndef CEF_INCLUDE_TEST_CHANNEL_ECHO_H_
#define CEF_INCLUDE_TEST_CHANNEL_ECHO_H_

#include <sys/types.h>

#include <memory>
#include <string>

#include "include/cef_values.h"

namespace cef_runtime_test {

class ChannelEcho {
 public:
  // Starts the echoing child; ok() is false when that failed.
  ChannelEcho();
  // Closes the channel and waits for the child to end.
  ~ChannelEcho();
  ChannelEcho(const ChannelEcho&) = delete;
  ChannelEcho& operator=(const ChannelEcho&) = delete;

  bool ok() const;

  // Sends the process message |name| with |args| for browser |browser_id|
  // and waits for its echo. False when the channel closed first.
  bool RoundTrip(int browser_id,
                 const std::string& name,
                 CefRefPtr<CefListValue> args);

 private:
  class Channel;
  std::unique_ptr<Channel> channel_;
  pid_t child_ = -1;
};

}  // namespace cef_runtime_test

#endif  // CEF_INCLUDE_TEST_CHANNEL_ECHO_H_
