// postMessage between the frames of a renderer: a message is cloned in the
// sender's context when it is posted and handed to the target frame's page
// later, on the renderer's loop, as a "message" event, but only if the
// target still exists and its origin is the one the sender asked for.
#ifndef CEF_RUNTIME_SRC_RENDERER_FRAME_MESSAGES_H_
#define CEF_RUNTIME_SRC_RENDERER_FRAME_MESSAGES_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frame/renderer_frame.h"
#include "frame/renderer_host.h"
#include "include/cef_v8.h"
#include "script/frame_page.h"

namespace cef_runtime {

class FrameMessages {
 public:
  FrameMessages(RendererHost* host, FramePages* pages)
      : host_(host), pages_(pages) {}
  FrameMessages(const FrameMessages&) = delete;
  FrameMessages& operator=(const FrameMessages&) = delete;

  // Clones `data` (in the sender's entered context) for frame `target_id`
  // of the sender's browser. `target_origin` is "*" (any) or the origin the
  // target must have when the message arrives. False with `error` set when
  // the data cannot be cloned.
  bool Post(RendererFrame* sender,
            int64 target_id,
            CefRefPtr<CefV8Value> data,
            const std::string& target_origin,
            std::string* error);

  bool pending() const { return !queue_.empty(); }
  // Delivers the messages posted so far (those posted meanwhile wait for
  // the next turn).
  void DeliverPending();

 private:
  struct Message {
    int browser_id;
    int64 sender_id;
    int64 target_id;
    std::string sender_origin;
    std::string target_origin;
    std::vector<uint8_t> data;
  };

  void Deliver(const Message& message);

  RendererHost* host_;
  FramePages* pages_;
  std::deque<Message> queue_;
};

// The origin a message event reports for a page of `url` ("null" for the
// opaque origins of local files).
std::string MessageOrigin(const std::string& url);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_FRAME_MESSAGES_H_
