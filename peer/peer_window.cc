/*
 * Builds a native window whose content view stacks a page view under a warning overlay, and links
 * it to an off-screen browser. Painted buffers arrive in OnPaint and become the window's page
 * bitmap, while size, focus and visibility changes travel the other way, to the browser host.
 * browser_ is null until SetBrowser supplies it and again after OnBrowserClosed, so calls to the
 * host test it first. OnBrowserClosed lets go of the browser before it closes the window.
 */
#include "peer/peer_window.h"

#include <utility>
#include <vector>

#include "ui/root_window_delegate.h"

namespace peer {

namespace {

// The page area's colour before the first paint (opaque ARGB).
constexpr cef_color_t kBackgroundColor = 0xFF303030;

}  // namespace

PeerWindow::PeerWindow(const desktop::Platform& platform,
                       int width,
                       int height,
                       bool locked_down,
                       std::function<void(const std::string&)> report,
                       std::function<void()> on_closed)
    : platform_(platform),
      report_(std::move(report)),
      on_closed_(std::move(on_closed)),
      renderer_(kBackgroundColor) {
  using desktop::appkit::AppKitWindow;
  // The | operators bind tighter than ?:, so the three flags together form the unlocked style and
  // a locked-down window is borderless only.
  window_ = std::make_unique<AppKitWindow>(
      desktop::Size{static_cast<double>(width), static_cast<double>(height)},
      locked_down ? desktop::appkit::kWindowStyleBorderless
                  : desktop::appkit::kWindowStyleTitled |
                        desktop::appkit::kWindowStyleClosable |
                        desktop::appkit::kWindowStyleMiniaturizable,
      "QOR Secure Browser");
  if (locked_down)
    window_->enterLockedDownFullScreen();
  // Read after the full-screen switch, because a locked-down window has the screen's size and not
  // width x height.
  const desktop::Size size = window_->contentSize();
  const desktop::Rect bounds = desktop::MakeRect(0, 0, size.width, size.height);
  desktop::View* content =
      window_->setContentView(std::make_unique<desktop::View>(bounds));

  std::unique_ptr<client::BrowserOpenGLView> page =
      client::BrowserOpenGLView::initWithFrame(bounds, this, &renderer_);
  // Without a page view page_view_ stays null, which every later use tests for.
  if (page) {
    page->setAutoresizingMask(desktop::NSViewWidthSizable |
                              desktop::NSViewHeightSizable);
    page->observeBackingPropertyChanges(platform_.notification_center.get());
    page_view_ = static_cast<client::BrowserOpenGLView*>(
        content->addSubview(std::move(page)));
  }

  // The overlay's view lies over the page; it is out of the way (no size)
  // while hidden.
  overlay_view_ = content->addSubview(std::make_unique<desktop::View>(bounds));
  overlay_ = std::make_unique<client::WarningOverlay>("WarningOverlay", "");
  overlay_->setView(overlay_view_);
  overlay_->awakeFromNib();
  // Shrunk only after awakeFromNib, so the overlay is set up at full bounds and then starts
  // hidden, in step with overlay_shown_ being false.
  overlay_view_->setFrame(desktop::MakeRect(0, 0, 0, 0));

  client::RootWindowDelegate::initWithWindow(
      window_.get(), this, platform_.notification_center.get(),
      platform_.main_thread.get());
  // The handlers capture a bare this, so they may run only while this object lives. Gaining key
  // status for the first time changes nothing, since the overlay is already hidden.
  window_->setKeyChangeHandler([this](bool key) { ShowOverlay(!key); });
  window_->setClosedHandler([this] {
    if (report_)
      report_("closed");
    if (on_closed_)
      on_closed_();
  });
  window_->setResizeHandler([this](const desktop::Size&) {
    if (browser_)
      browser_->GetHost()->WasResized();
  });
  window_->makeKeyAndOrderFront();
  if (locked_down && platform_.application) {
    platform_.application->SetPresentationOptions(
        desktop::kPresentationLockdown);
    platform_.application->SetMainWindowLevel(desktop::kLockdownWindowLevel);
  }
  if (page_view_)
    window_->makeFirstResponder(page_view_);
  if (report_) {
    report_("shown");
    switch (window_->drawingMethod()) {
      case desktop::appkit::PageDrawingMethod::kOpenGL:
        report_("drawing-opengl");
        break;
      case desktop::appkit::PageDrawingMethod::kSharedMemory:
        report_("drawing-shared-memory");
        break;
      case desktop::appkit::PageDrawingMethod::kBitmap:
        report_("drawing-bitmap");
        break;
    }
  }
}

PeerWindow::~PeerWindow() {
  // The page view was given this and &renderer_, so it is detached while both exist. Members are
  // then destroyed in reverse order, window_ before renderer_.
  if (page_view_)
    page_view_->detach();
}

void PeerWindow::SetBrowser(CefRefPtr<CefBrowser> browser) {
  browser_ = browser;
  if (browser_ && browser_->GetHost()) {
    // Resizes and key changes from before the browser was attached never reached it, so it gets
    // the present state here.
    browser_->GetHost()->WasResized();
    browser_->GetHost()->SendFocusEvent(window_->isKeyWindow());
  }
}

void PeerWindow::OnBrowserClosed() {
  // Set before performClose, so that code consulting this object during the close finds
  // IsClosing() and IsBrowserDestroyed() true.
  closing_ = true;
  browser_ = nullptr;
  if (page_view_)
    page_view_->detach();
  if (window_ && window_->isVisible())
    window_->performClose();
}

bool PeerWindow::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  const desktop::Size size = window_->contentSize();
  // The casts drop fractions: 800.6 x 600.2 gives 800 x 600, and a side below 1 becomes 0, which
  // makes the result false.
  rect = CefRect(0, 0, static_cast<int>(size.width),
                 static_cast<int>(size.height));
  return rect.width > 0 && rect.height > 0;
}

void PeerWindow::OnPaint(CefRefPtr<CefBrowser>,
                         PaintElementType type,
                         const RectList& dirty_rects,
                         const void* buffer,
                         int width,
                         int height) {
  // A popup's buffer holds the popup alone and would replace the whole page bitmap.
  if (type != PET_VIEW)
    return;
  std::vector<desktop::appkit::PixelRect> dirty;
  dirty.reserve(dirty_rects.size());
  for (const CefRect& r : dirty_rects)
    dirty.push_back({r.x, r.y, r.width, r.height});
  window_->setPageBitmap(buffer, width, height, dirty);
  window_->displayPageChanges();
  if (!painted_) {
    painted_ = true;
    if (report_)
      report_("painted");
  }
}

bool PeerWindow::StartDragging(CefRefPtr<CefBrowser>,
                               CefRefPtr<CefDragData> drag_data,
                               DragOperationsMask allowed_ops,
                               int x,
                               int y) {
  if (!page_view_ || !drag_data)
    return false;
  return page_view_->startDragging(
      drag_data, allowed_ops,
      desktop::Point{static_cast<double>(x), static_cast<double>(y)});
}

void PeerWindow::SetFocus(bool focus) {
  if (browser_ && browser_->GetHost())
    browser_->GetHost()->SendFocusEvent(focus);
}

void PeerWindow::Hide() {
  if (browser_ && browser_->GetHost())
    browser_->GetHost()->WasHidden(true);
}

void PeerWindow::Show() {
  if (browser_ && browser_->GetHost())
    browser_->GetHost()->WasHidden(false);
}

void PeerWindow::ShowOverlay(bool shown) {
  // Repeated key changes and an invisible window stop here, so a report goes out only when the
  // overlay really changes.
  if (shown == overlay_shown_ || !overlay_view_ || !window_->isVisible())
    return;
  overlay_shown_ = shown;
  // Measured at each showing, since the window may have been resized while the overlay had no
  // size.
  const desktop::Size size = window_->contentSize();
  const desktop::Rect frame =
      shown ? desktop::MakeRect(0, 0, size.width, size.height)
            : desktop::MakeRect(0, 0, 0, 0);
  overlay_view_->setFrame(frame);
  if (desktop::Layer* layer = overlay_view_->layer())
    layer->setFrame(
        desktop::MakeRect(0, 0, frame.size.width, frame.size.height));
  for (const auto& child : overlay_view_->subviews())
    child->setFrame(
        desktop::MakeRect(0, 0, frame.size.width, frame.size.height));
  window_->display();
  if (report_)
    report_(shown ? "overlay-shown" : "overlay-hidden");
}

}  // namespace peer
