// Loads pages into the frames of a renderer's browsers: fetches a document,
// makes the frame and its context, runs the page's scripts in document
// order, loads its sub-frames and fires the load event, with the load
// handler's callbacks and the loading state, load start, title and load end
// reported to the browser process.
// Navigations that page script asks for wait in a queue until the running
// script has finished.
#ifndef CEF_RUNTIME_SRC_RENDERER_FRAME_LOADER_H_
#define CEF_RUNTIME_SRC_RENDERER_FRAME_LOADER_H_

#include <string>
#include <vector>

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "frame/renderer_host.h"
#include "include/cef_load_handler.h"
#include "include/cef_values.h"
#include "network/page_fetcher.h"
#include "script/frame_page.h"

namespace cef_runtime {

class FrameLoader {
 public:
  // The renderer around the loader.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // Writes what is queued for the browser process (before a fetch that
    // may block).
    virtual void FlushOutgoing() = 0;
    virtual void SendControl(int browser_id,
                             const std::string& name,
                             CefRefPtr<CefListValue> args) = 0;
    virtual void Console(RendererFrame* frame,
                         cef_log_severity_t level,
                         const std::string& text) = 0;
    // Drops what the renderer keeps for `frame` (page, timers, focus).
    virtual void ForgetFrame(RendererFrame* frame) = 0;
    // The browser's frames are all being replaced.
    virtual void ForgetFocus(RendererBrowser* browser) = 0;
    // The main frame's title is now `title`.
    virtual void ReportTitle(RendererBrowser* browser,
                             const std::string& title) = 0;
  };

  FrameLoader(RendererHost* host, FramePages* pages, Delegate* delegate)
      : host_(host), pages_(pages), delegate_(delegate) {}
  FrameLoader(const FrameLoader&) = delete;
  FrameLoader& operator=(const FrameLoader&) = delete;

  // Replaces the browser's frames with a fresh load of `url`.
  void LoadBrowser(RendererBrowser* browser, std::string url);

  // Queues a navigation of `frame` (the whole browser for the main frame).
  void QueueNavigation(RendererFrame* frame, const std::string& url);
  // Queues a reload of the browser's main frame.
  void QueueReload(RendererBrowser* browser);
  // Carries out the queued navigations (OnBeforeNavigation may cancel each).
  void RunPendingNavigations();

 private:
  struct Navigation {
    int browser_id;
    int64 frame_id;  // 0: the whole browser
    std::string url;
  };

  // Loads `url` into a new frame under `parent` (for its frame element
  // number `frame_index`) and its sub-frames.
  void LoadFrame(RendererBrowser* browser,
                 RendererFrame* parent,
                 const std::string& url,
                 const std::string& name,
                 int frame_index,
                 int depth);
  // Fetches the document of a frame, refusing what its parent may not load.
  FetchResult FetchDocument(RendererFrame* parent, const std::string& url);
  // Runs the page's scripts in document order; false when the frame's
  // context went away meanwhile.
  bool RunPageScripts(RendererFrame* frame,
                      const std::vector<PageItem>& items,
                      const std::string& frame_url);
  // Loads the page's sub-frames; false when the frame's context went away.
  bool LoadSubFrames(RendererBrowser* browser,
                     RendererFrame* frame,
                     const std::vector<PageItem>& items,
                     const std::string& frame_url,
                     int depth);
  // Calls the page's "contentLoaded" (readyState interactive,
  // DOMContentLoaded), "loaded" (readyState complete, load) or
  // "framesChanged" (its child frames came or went).
  void FirePageEvent(RendererFrame* frame, const char* which);
  void ReportLoadingState(RendererBrowser* browser, bool is_loading);
  void ReportLoadStart(RendererBrowser* browser,
                       RendererFrame* frame,
                       const std::string& frame_url,
                       bool is_main,
                       cef_transition_type_t transition);
  void ReportLoadEnd(RendererBrowser* browser,
                     RendererFrame* frame,
                     const std::string& frame_url,
                     bool is_main,
                     int http_status);
  // Replaces a sub-frame and its subtree with a load of `url`.
  void NavigateSubFrame(RendererBrowser* browser,
                        RendererFrame* frame,
                        const std::string& url);
  bool MayLoad(const std::string& document_url, const std::string& target_url);
  CefRefPtr<CefLoadHandler> LoadHandler();

  RendererHost* host_;
  FramePages* pages_;
  Delegate* delegate_;
  std::vector<Navigation> navigations_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_FRAME_LOADER_H_
