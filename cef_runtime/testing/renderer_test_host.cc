/*
 * Drives a RendererHost inside the calling process and stands in for the browser at its other end.
 * The public methods are thin forwards to the host held by Impl, turning CEF interface pointers
 * back into the renderer's own objects by browser id or by cast. Impl is also the host's delegate,
 * so sends, loads and reloads come back to it and are recorded rather than carried out. Tests read
 * those records through the accessors. A browser has to exist before its frames, and creating the
 * first browser starts the host if Start has not been called.
 */
#include "testing/renderer_test_host.h"

#include <string>

#include "frame/renderer_host.h"
#include "ipc/codec.h"
#include "ipc/envelope.h"
#include "script/page_snapshot_loader.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {
namespace testing {

class RendererTestHost::Impl : public RendererHost::Delegate {
 public:
  explicit Impl(CefRefPtr<CefApp> app) : host(app, this) {
    // The isolate starts from the page snapshot, as in the renderer.
    UsePageSnapshot();
  }

  // Refuses what the renderer's channel cannot carry (too large, too deep),
  // as a renderer process does, so that callers see the same send result.
  bool SendToBrowser(RendererBrowser* browser,
                     const CefRefPtr<CefProcessMessage>& message) override {
    // The envelope is built only to find out whether it encodes; the payload is dropped and the
    // message itself is recorded.
    ipc::Envelope envelope;
    envelope.kind = ipc::EnvelopeKind::kProcessMessage;
    envelope.browser_id = browser->GetIdentifier();
    envelope.name = message->GetName().ToString();
    envelope.args = message->GetArgumentList();
    std::string payload;
    if (!ipc::EncodeEnvelope(envelope, &payload)) {
      ++refused;
      return false;
    }
    sent.push_back(SentMessage{browser->GetIdentifier(), message});
    return true;
  }
  void LoadUrl(RendererFrame* /*frame*/, const std::string& url) override {
    loads.push_back(url);
  }
  void Reload(RendererBrowser* /*browser*/) override { ++reloads; }

  RendererFrame* Frame(CefRefPtr<CefFrame> frame) {
    // Every CefFrame in this process is a RendererFrame.
    return static_cast<RendererFrame*>(frame.get());
  }

  RendererHost host;
  std::vector<SentMessage> sent;
  int refused = 0;
  std::vector<std::string> loads;
  int reloads = 0;
  int next_browser_id = 1;
};

RendererTestHost::RendererTestHost(CefRefPtr<CefApp> app)
    : impl_(new Impl(app)) {}

RendererTestHost::~RendererTestHost() {
  // Browsers go while Impl is still whole: host is its first member, so it is destroyed after the
  // vectors that the delegate calls append to.
  Shutdown();
}

void RendererTestHost::Start(CefRefPtr<CefListValue> extra_info) {
  impl_->host.Start(extra_info);
}

CefRefPtr<CefBrowser> RendererTestHost::CreateBrowser() {
  if (!impl_->host.started())
    Start();
  // Ids are not reused: after browsers 1 and 2, the next is 3 even if both were destroyed.
  return impl_->host.CreateBrowser(impl_->next_browser_id++);
}

void RendererTestHost::DestroyBrowser(CefRefPtr<CefBrowser> browser) {
  if (browser)
    impl_->host.DestroyBrowser(browser->GetIdentifier());
}

void RendererTestHost::set_page_contexts(bool page_contexts) {
  impl_->host.set_page_contexts(page_contexts);
}

CefRefPtr<CefFrame> RendererTestHost::CreateFrame(CefRefPtr<CefBrowser> browser,
                                                  CefRefPtr<CefFrame> parent,
                                                  const std::string& url,
                                                  const std::string& name) {
  if (!browser)
    return nullptr;
  RendererBrowser* renderer_browser =
      impl_->host.FindBrowser(browser->GetIdentifier());
  if (!renderer_browser)
    return nullptr;
  RendererFrame* frame = impl_->host.AddFrame(
      renderer_browser, parent ? impl_->Frame(parent) : nullptr, name, url);
  // Holds a reference while CreateContext runs application callbacks, so the frame object lives
  // until this returns.
  CefRefPtr<CefFrame> result = frame;
  if (!impl_->host.CreateContext(frame))
    return nullptr;
  return result;
}

void RendererTestHost::ReleaseContext(CefRefPtr<CefFrame> frame) {
  if (frame)
    impl_->host.ReleaseContext(impl_->Frame(frame));
}

bool RendererTestHost::RecreateContext(CefRefPtr<CefFrame> frame) {
  return frame && impl_->host.CreateContext(impl_->Frame(frame));
}

bool RendererTestHost::DeliverProcessMessage(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefProcessMessage> message) {
  if (!browser)
    return false;
  return impl_->host.DeliverProcessMessage(
      impl_->host.FindBrowser(browser->GetIdentifier()), message);
}

void RendererTestHost::NotifyFocusedNodeChanged(CefRefPtr<CefFrame> frame,
                                                CefRefPtr<CefDOMNode> node) {
  if (frame)
    impl_->host.NotifyFocusedNodeChanged(impl_->Frame(frame), node);
}

const std::vector<SentMessage>& RendererTestHost::sent_messages() const {
  // This is the live vector, not a copy: it grows with later sends and ClearSentMessages empties
  // it.
  return impl_->sent;
}

int RendererTestHost::refused_messages() const {
  return impl_->refused;
}

void RendererTestHost::ClearSentMessages() {
  // Load and reload records are kept.
  impl_->sent.clear();
  impl_->refused = 0;
}

const std::vector<std::string>& RendererTestHost::load_requests() const {
  return impl_->loads;
}

int RendererTestHost::reload_requests() const {
  return impl_->reloads;
}

void RendererTestHost::Shutdown() {
  impl_->host.DestroyAllBrowsers();
}

size_t LiveV8ValueCount() {
  // The qualification matters: unqualified, the name would find this function and recurse without
  // end.
  return cef_runtime::LiveV8ValueCount();
}

void CollectAllGarbage() {
  cef_runtime::V8Runtime* runtime = cef_runtime::V8Runtime::GetIfStarted();
  // With no runtime started there is nothing to collect, and none is started for it.
  if (!runtime)
    return;
  runtime->isolate()->LowMemoryNotification();
  // Pumping comes after the collection because V8 can post follow-up work to the message loop,
  // including callbacks for collected objects.
  runtime->PumpMessageLoop();
}

}  // namespace testing
}  // namespace cef_runtime
