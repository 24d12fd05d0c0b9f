// Carries out the browser process's control messages in a renderer: start,
// exit, the whitelist query, browsers made and closed, loads and reloads,
// script to run, input events (mouse, keys, drags, input methods) and
// paints of the view.
#ifndef CEF_RUNTIME_SRC_RENDERER_CONTROL_HANDLER_H_
#define CEF_RUNTIME_SRC_RENDERER_CONTROL_HANDLER_H_

#include <string>

#include "frame/renderer_host.h"
#include "include/cef_values.h"
#include "interaction/page_drag.h"
#include "interaction/page_focus.h"
#include "interaction/page_ime.h"
#include "interaction/page_input.h"
#include "ipc/envelope.h"
#include "paint/view_painter.h"
#include "renderer/frame_loader.h"

namespace cef_runtime {

class ControlHandler {
 public:
  // The renderer around the handler.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void RequestExit(int status) = 0;
    virtual void SendControl(int browser_id,
                             const std::string& name,
                             CefRefPtr<CefListValue> args) = 0;
    // As SendControl(), with the descriptor `fd` (still the caller's).
    virtual void SendControlWithDescriptor(int browser_id,
                                           const std::string& name,
                                           CefRefPtr<CefListValue> args,
                                           int fd) = 0;
    // Drops what the renderer keeps for `frame` (page, timers, focus).
    virtual void ForgetFrame(RendererFrame* frame) = 0;
  };

  ControlHandler(RendererHost* host,
                 FrameLoader* loader,
                 PageFocus* focus,
                 ViewPainter* view_painter,
                 PageInput* input,
                 PageDrag* drag,
                 PageIme* ime,
                 Delegate* delegate)
      : host_(host),
        loader_(loader),
        focus_(focus),
        view_painter_(view_painter),
        input_(input),
        drag_(drag),
        ime_(ime),
        delegate_(delegate) {}
  ControlHandler(const ControlHandler&) = delete;
  ControlHandler& operator=(const ControlHandler&) = delete;

  void Handle(const ipc::Envelope& envelope);

 private:
  void AnswerWhitelistQuery();
  void CloseBrowser(RendererBrowser* browser);
  void ExecuteJavaScript(RendererBrowser* browser,
                         CefRefPtr<CefListValue> args);
  void HandleInput(RendererBrowser* browser, CefRefPtr<CefListValue> args);

  void PaintView(RendererBrowser* browser, CefRefPtr<CefListValue> args);

  RendererHost* host_;
  FrameLoader* loader_;
  PageFocus* focus_;
  ViewPainter* view_painter_;
  PageInput* input_;
  PageDrag* drag_;
  PageIme* ime_;
  Delegate* delegate_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_CONTROL_HANDLER_H_
