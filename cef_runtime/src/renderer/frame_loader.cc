/*
 * Loads pages and their sub-frames into a browser, one at a time and to the end before returning.
 * A load fetches the document, adds a frame, parses and stores the page, creates the script
 * context, runs the scripts and then loads the sub-frames recursively. Navigations can be queued
 * instead; they wait for RunPendingNavigations() and so do not replace a frame at the moment they
 * are asked for. Scripts may end a frame's context midway, so it is checked again before the load
 * goes on.
 */
#include "renderer/frame_loader.h"

#include "include/base/cef_logging.h"
#include "include/cef_request.h"
#include "ipc/control_messages.h"

namespace cef_runtime {

namespace {

// Sub-frames nested deeper than this are not loaded (frame loops).
constexpr int kMaxFrameDepth = 8;

bool ContextAlive(RendererFrame* frame) {
  return frame->IsValid() && frame->context_state();
}

}  // namespace

void FrameLoader::QueueNavigation(RendererFrame* frame,
                                  const std::string& url) {
  if (!frame || !frame->browser())
    return;
  // Id 0 stands for the main frame, which is looked up only when the entry runs. A main frame
  // replaced in the meantime is therefore still found, while a sub-frame that is gone makes the
  // entry lapse.
  navigations_.push_back(
      Navigation{frame->browser()->GetIdentifier(),
                 frame->IsMain() ? 0 : frame->GetIdentifier(), url});
}

void FrameLoader::QueueReload(RendererBrowser* browser) {
  RendererFrame* main = browser ? browser->main_frame() : nullptr;
  if (main)
    navigations_.push_back(
        Navigation{browser->GetIdentifier(), 0, main->url()});
}

void FrameLoader::RunPendingNavigations() {
  while (!navigations_.empty()) {
    // Copied out and erased before the load, because scripts run by it may append to
    // `navigations_`, which could invalidate a reference to the entry. Entries added this way are
    // handled by this same loop.
    Navigation navigation = navigations_.front();
    navigations_.erase(navigations_.begin());
    RendererBrowser* browser = host_->FindBrowser(navigation.browser_id);
    if (!browser)
      continue;
    CefRefPtr<CefRenderProcessHandler> handler = host_->handler();
    RendererFrame* frame = navigation.frame_id
                               ? browser->FindFrame(navigation.frame_id)
                               : browser->main_frame();
    if (!frame)
      continue;
    if (handler) {
      CefRefPtr<CefRequest> request = CefRequest::Create();
      request->SetURL(navigation.url);
      // The application is asked here and not in LoadBrowser(), so a direct call to that one loads
      // without the question.
      if (handler->OnBeforeNavigation(browser, frame, request, NAVIGATION_OTHER,
                                      false)) {
        continue;  // Cancelled by the application.
      }
    }
    if (navigation.frame_id)
      NavigateSubFrame(browser, frame, navigation.url);
    else
      LoadBrowser(browser, navigation.url);
  }
}

void FrameLoader::NavigateSubFrame(RendererBrowser* browser,
                                   RendererFrame* frame,
                                   const std::string& url) {
  // Read now, because the frame is removed below and its replacement must take over parent, name
  // and index.
  RendererFrame* parent = frame->parent_frame();
  const std::string name = frame->GetName().ToString();
  const int frame_index = frame->frame_index();
  std::vector<RendererFrame*> subtree = {frame};
  // The list grows while it is walked: each pass appends the children of entry i, so parents stand
  // before their descendants. Walking it backwards below then handles children before parents.
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (const auto& candidate : browser->frames()) {
      if (candidate->parent_frame() == subtree[i])
        subtree.push_back(candidate.get());
    }
  }
  // Contexts are released and pages forgotten for the whole subtree before the first frame is
  // removed, since these calls need frames that are still there.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    host_->ReleaseContext(*it);
    delegate_->ForgetFrame(*it);
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    browser->RemoveFrame(*it);
  // Recounts the nesting from the parent: 1 below the main frame, 2 below a child of it, the same
  // numbers LoadSubFrames() passes down.
  int depth = 1;
  for (RendererFrame* up = parent; up && up->parent_frame();
       up = up->parent_frame()) {
    ++depth;
  }
  LoadFrame(browser, parent, url, name, frame_index, depth);
  if (parent && ContextAlive(parent))
    FirePageEvent(parent, "framesChanged");
}

CefRefPtr<CefLoadHandler> FrameLoader::LoadHandler() {
  CefRefPtr<CefRenderProcessHandler> handler = host_->handler();
  return handler ? handler->GetLoadHandler() : nullptr;
}

void FrameLoader::LoadBrowser(RendererBrowser* browser, std::string url) {
  // `url` is a copy: it may come from a frame that is removed below.
  for (const auto& frame : browser->frames())
    delegate_->ForgetFrame(frame.get());
  host_->RemoveFrames(browser);
  delegate_->ForgetFocus(browser);
  CefRefPtr<CefLoadHandler> load_handler = LoadHandler();
  browser->set_loading(true);
  if (load_handler)
    load_handler->OnLoadingStateChange(browser, true, false, false);
  ReportLoadingState(browser, true);
  // The index is -1 because a main frame has no position in a parent. The call returns after the
  // sub-frames are dealt with too, so the state change below ends the whole page load.
  LoadFrame(browser, nullptr, url, std::string(), -1, 0);
  browser->set_loading(false);
  if (load_handler)
    load_handler->OnLoadingStateChange(browser, false, false, false);
  ReportLoadingState(browser, false);
}

void FrameLoader::ReportLoadingState(RendererBrowser* browser,
                                     bool is_loading) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetBool(ipc::kLoadingStateIsLoading, is_loading);
  delegate_->SendControl(browser->GetIdentifier(), ipc::kLoadingState, args);
}

void FrameLoader::ReportLoadStart(RendererBrowser* browser,
                                  RendererFrame* frame,
                                  const std::string& frame_url,
                                  bool is_main,
                                  cef_transition_type_t transition) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  // Sent as text because SetInt() would cut a 64-bit frame id.
  args->SetString(ipc::kLoadStartFrameId,
                  std::to_string(frame->GetIdentifier()));
  args->SetString(ipc::kLoadStartUrl, frame_url);
  args->SetBool(ipc::kLoadStartIsMain, is_main);
  args->SetInt(ipc::kLoadStartTransition, transition);
  delegate_->SendControl(browser->GetIdentifier(), ipc::kLoadStart, args);
}

bool FrameLoader::MayLoad(const std::string& document_url,
                          const std::string& target_url) {
  // A page from the network must not pull local files into itself.
  const std::string from = UrlScheme(document_url);
  const std::string to = UrlScheme(target_url);
  // Only this pairing is refused: an https page asking for a file URL gets false, a file page
  // asking for another file gets true.
  return !((from == "http" || from == "https") && to == "file");
}

FetchResult FrameLoader::FetchDocument(RendererFrame* parent,
                                       const std::string& url) {
  // A main frame has no parent, so its URL is not checked against another page.
  if (parent && !MayLoad(parent->url(), url)) {
    FetchResult refused;
    refused.status = ERR_ABORTED;
    refused.final_url = url;
    refused.error = "blocked: a network page may not load " + url;
    return refused;
  }
  // Loading may block (network); what is queued goes out first.
  delegate_->FlushOutgoing();
  return FetchUrl(url);
}

void FrameLoader::LoadFrame(RendererBrowser* browser,
                            RendererFrame* parent,
                            const std::string& url,
                            const std::string& name,
                            int frame_index,
                            int depth) {
  // The main frame has depth 0, so depth 8 still loads and depth 9 is dropped before a frame is
  // added.
  if (depth > kMaxFrameDepth) {
    LOG(WARNING) << "frame nesting too deep; not loading " << url;
    return;
  }
  FetchResult fetched = FetchDocument(parent, url);
  const std::string frame_url =
      fetched.final_url.empty() ? url : fetched.final_url;
  RendererFrame* frame = host_->AddFrame(browser, parent, name, frame_url);
  frame->set_frame_index(frame_index);
  // Holds a reference for the rest of the load, as handlers and scripts called below may remove
  // the frame from its browser.
  CefRefPtr<RendererFrame> keep = frame;
  CefRefPtr<CefLoadHandler> load_handler = LoadHandler();
  const cef_transition_type_t transition =
      parent ? TT_AUTO_SUBFRAME : TT_EXPLICIT;
  if (load_handler)
    load_handler->OnLoadStart(browser, frame, transition);
  ReportLoadStart(browser, frame, frame_url, !parent, transition);

  if (!fetched.ok) {
    LOG(WARNING) << "load of " << url << " failed: " << fetched.error;
    if (load_handler) {
      // A negative status is taken as a net error code and passed on; any other, say 404, becomes
      // ERR_FAILED. The load end message carries the status unchanged.
      load_handler->OnLoadError(
          browser, frame,
          static_cast<cef_errorcode_t>(fetched.status < 0 ? fetched.status
                                                          : ERR_FAILED),
          fetched.error, url);
    }
    ReportLoadEnd(browser, frame, frame_url, !parent, fetched.status);
    return;
  }

  FramePage& page = (*pages_)[frame->GetIdentifier()];
  page.document = PageDocument::Parse(fetched.body);
  page.markup = fetched.body;
  page.url = frame_url;
  // Must come last: the swap takes the text out of `fetched.body`, which the parse and the markup
  // copy above still need.
  page.html.swap(fetched.body);
  if (!parent && !page.document.title.empty())
    delegate_->ReportTitle(browser, page.document.title);
  if (!host_->CreateContext(frame)) {
    ReportLoadEnd(browser, frame, frame_url, !parent, ERR_FAILED);
    return;
  }
  // Scripts in document order, then the sub-frames.
  const std::vector<PageItem> items = page.document.items;
  // `items` is a copy, because a script may make the renderer forget this frame's page while the
  // items are being walked.
  if (!RunPageScripts(frame, items, frame_url) || !ContextAlive(frame))
    return;
  FirePageEvent(frame, "contentLoaded");
  if (!LoadSubFrames(browser, frame, items, frame_url, depth) ||
      !ContextAlive(frame)) {
    return;
  }
  FirePageEvent(frame, "loaded");
  if (load_handler)
    load_handler->OnLoadEnd(browser, frame, fetched.status);
  ReportLoadEnd(browser, frame, frame_url, !parent, fetched.status);
}

bool FrameLoader::RunPageScripts(RendererFrame* frame,
                                 const std::vector<PageItem>& items,
                                 const std::string& frame_url) {
  for (const PageItem& item : items) {
    if (!ContextAlive(frame))
      return false;
    if (item.kind == PageItem::Kind::kInlineScript) {
      if (!item.text.empty())
        host_->ExecuteJavaScript(frame, item.text, frame_url, item.line);
    } else if (item.kind == PageItem::Kind::kScriptSource) {
      const std::string source = ResolveUrl(frame_url, item.text);
      // A script that is refused here or cannot be fetched below is reported to the console and
      // skipped; the later ones still run.
      if (source.empty() || !MayLoad(frame_url, source)) {
        delegate_->Console(frame, LOGSEVERITY_ERROR,
                           "Not allowed to load script " + item.text);
        continue;
      }
      delegate_->FlushOutgoing();
      FetchResult script = FetchUrl(source);
      if (!script.ok) {
        delegate_->Console(
            frame, LOGSEVERITY_ERROR,
            "Failed to load script " + source + ": " + script.error);
        continue;
      }
      if (!script.body.empty())
        host_->ExecuteJavaScript(frame, script.body, source, 1);
    }
  }
  return true;
}

bool FrameLoader::LoadSubFrames(RendererBrowser* browser,
                                RendererFrame* frame,
                                const std::vector<PageItem>& items,
                                const std::string& frame_url,
                                int depth) {
  int frame_index = 0;
  for (const PageItem& item : items) {
    if (!ContextAlive(frame))
      return false;
    if (item.kind != PageItem::Kind::kFrame)
      continue;
    const std::string source = ResolveUrl(frame_url, item.text);
    if (!source.empty()) {
      LoadFrame(browser, frame, source, item.name, frame_index, depth + 1);
      if (ContextAlive(frame))
        FirePageEvent(frame, "framesChanged");
    }
    // Counts frame items whose source does not resolve as well: of three with a bad second one,
    // the other two get 0 and 2.
    ++frame_index;
  }
  return true;
}

void FrameLoader::FirePageEvent(RendererFrame* frame, const char* which) {
  auto loaded = pages_->find(frame->GetIdentifier());
  // A frame with no stored page gets no event.
  if (loaded != pages_->end())
    CallPage(loaded->second, frame->GetV8Context(), which, {});
}

void FrameLoader::ReportLoadEnd(RendererBrowser* browser,
                                RendererFrame* frame,
                                const std::string& frame_url,
                                bool is_main,
                                int http_status) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(ipc::kLoadEndFrameId, std::to_string(frame->GetIdentifier()));
  args->SetString(ipc::kLoadEndUrl, frame_url);
  args->SetBool(ipc::kLoadEndIsMain, is_main);
  args->SetInt(ipc::kLoadEndHttpStatus, http_status);
  delegate_->SendControl(browser->GetIdentifier(), ipc::kLoadEnd, args);
}

}  // namespace cef_runtime
