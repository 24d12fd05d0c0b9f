// The renderer process: a single-threaded loop over the channel to the
// browser and the pages' timers. It carries out the browser's control
// messages (browsers, loads, script, input, exit), loads pages into frames
// with their page globals, tracks focus with the simple block layout, and
// relays process messages, console output and load ends.
#ifndef CEF_RUNTIME_SRC_RENDERER_RENDERER_PROCESS_H_
#define CEF_RUNTIME_SRC_RENDERER_RENDERER_PROCESS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_load_handler.h"
#include "ipc/channel.h"
#include "ipc/envelope.h"
#include "renderer/page_document.h"
#include "renderer/renderer_host.h"

namespace cef_runtime {

class RendererProcess : public RendererHost::Delegate {
 public:
  RendererProcess(std::unique_ptr<ipc::Channel> channel, CefRefPtr<CefApp> app);
  ~RendererProcess() override;
  RendererProcess(const RendererProcess&) = delete;
  RendererProcess& operator=(const RendererProcess&) = delete;

  // Runs until "rt.exit" (its status) or the channel closes (1).
  int Run();

  // Calls from the page natives of `frame`.
  void Console(RendererFrame* frame,
               cef_log_severity_t level,
               const std::string& text);
  int AddTimer(RendererFrame* frame,
               CefRefPtr<CefV8Value> callback,
               double delay_ms,
               bool repeat,
               const CefV8ValueList& arguments);
  void ClearTimer(int id);
  void FocusElement(RendererFrame* frame, int index);
  void BlurElement(RendererFrame* frame, int index);
  int ActiveIndex(RendererFrame* frame) const;
  int view_width() const { return view_width_; }

  // RendererHost::Delegate:
  bool SendToBrowser(RendererBrowser* browser,
                     const CefRefPtr<CefProcessMessage>& message) override;
  void LoadUrl(RendererFrame* frame, const std::string& url) override;
  void Reload(RendererBrowser* browser) override;
  void OnContextMade(RendererFrame* frame) override;
  void OnContextGone(RendererFrame* frame) override;
  void OnScriptError(RendererFrame* frame,
                     CefRefPtr<CefV8Exception> exception) override;

 private:
  struct FramePage {
    PageDocument document;
    std::vector<CefRefPtr<CefV8Value>> element_objects;
    CefRefPtr<CefV8Value> fire_load;
  };
  struct Timer {
    CefRefPtr<RendererFrame> frame;
    CefRefPtr<CefV8Value> callback;
    CefV8ValueList arguments;
    int64_t due_ms = 0;
    int64_t interval_ms = 0;
    bool repeat = false;
  };
  struct Focus {
    RendererFrame* frame = nullptr;
    int index = -1;
  };
  struct Navigation {
    int browser_id;
    int64 frame_id;  // 0: the whole browser
    std::string url;
  };

  void HandleEnvelope(const ipc::Envelope& envelope);
  void HandleControl(const ipc::Envelope& envelope);
  void HandleInput(RendererBrowser* browser, CefRefPtr<CefListValue> args);
  void SendControl(int browser_id,
                   const std::string& name,
                   CefRefPtr<CefListValue> args);

  // Replaces the browser's frames with a fresh load of `url`.
  void LoadBrowser(RendererBrowser* browser, std::string url);
  // Loads `url` into a new frame under `parent` and its sub-frames.
  void LoadFrame(RendererBrowser* browser,
                 RendererFrame* parent,
                 const std::string& url,
                 const std::string& name,
                 int depth);
  // Runs one script source of a page in `frame`.
  void RunPageScript(RendererFrame* frame,
                     const std::string& code,
                     const std::string& url,
                     int line);
  bool MayLoad(const std::string& document_url, const std::string& target_url);
  void ForgetFrame(RendererFrame* frame);
  void SetFocus(RendererBrowser* browser, RendererFrame* frame, int index);
  void RunDueTimers();
  int NextTimerDelay() const;
  void RunPendingNavigations();
  CefRefPtr<CefLoadHandler> LoadHandler();

  std::unique_ptr<ipc::Channel> channel_;
  RendererHost host_;
  std::map<int64, FramePage> pages_;
  std::map<int, Timer> timers_;
  int next_timer_id_ = 1;
  std::map<int, Focus> focus_;  // by browser id
  std::vector<Navigation> navigations_;
  // Envelopes of the current read (kept for its allocation).
  std::vector<ipc::Envelope> incoming_;
  std::string user_agent_;
  int view_width_ = 800;
  bool exit_requested_ = false;
  int exit_status_ = 0;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_RENDERER_PROCESS_H_
