// Lifecycle, geometry, focus and editing commands of BrowserOpenGLView.
// Input translation and drag and drop live in browser_opengl_view_input.cc
// and browser_opengl_view_drag.cc.

#include "ui/browser_opengl_view.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "desktop/graphics_context.h"
#include "desktop/tracking_area.h"
#include "desktop/ui_services.h"
#include "desktop/window.h"

namespace client {

// Ties a windowed OpenGL view to an off-screen CEF browser: size, scale, focus and editing
// commands go to the browser host or its focused frame, while popup geometry and the background
// colour come from the renderer. Both are reached through two borrowed pointers that detach()
// clears, after which getBrowser() returns null and the methods here fall back to null, false,
// zero or no action. Geometry passes through three spaces: window points are flipped to a top-left
// origin, popup rectangles are scaled from backing pixels to view units, and the resulting offset
// moves clicks on a shifted popup.
const char kCEFDragDummyPboardType[] = "org.CEF.drag-dummy-type";
const char kNSURLTitlePboardType[] = "public.url-name";

namespace {

// Runs |command| on the browser's focused frame, if there is one.
template <typename Command>
void WithFocusedFrame(CefRefPtr<CefBrowser> browser, Command command) {
  // Callers pass getBrowser() straight in, so a view that has been detached ends here.
  if (!browser)
    return;
  if (CefRefPtr<CefFrame> frame = browser->GetFocusedFrame())
    command(frame);
}

}  // namespace

// static
std::unique_ptr<BrowserOpenGLView> BrowserOpenGLView::initWithFrame(
    const desktop::Rect& frame,
    BrowserWindow* browser_window,
    OsrRenderer* renderer) {
  // The attribute list ends with 0, and 32 is the value belonging to the depth-size attribute
  // before it. The format is made before the view so that a failure can be reported as null, which
  // a constructor could not do.
  std::unique_ptr<desktop::OpenGLPixelFormat> format =
      desktop::OpenGLPixelFormat::initWithAttributes(
          {desktop::NSOpenGLPFAWindow, desktop::NSOpenGLPFADoubleBuffer,
           desktop::NSOpenGLPFADepthSize, 32, 0});
  if (!format)
    return nullptr;
  return std::unique_ptr<BrowserOpenGLView>(new BrowserOpenGLView(
      frame, std::move(format), browser_window, renderer));
}

BrowserOpenGLView::BrowserOpenGLView(
    const desktop::Rect& frame,
    std::unique_ptr<desktop::OpenGLPixelFormat> format,
    BrowserWindow* browser_window,
    OsrRenderer* renderer)
    : desktop::OpenGLView(frame, std::move(format)),
      browser_window_(browser_window),
      renderer_(renderer) {
  // With the in-visible-rect option the platform tracks the visible part of the view and ignores
  // the rectangle passed in, so the area needs no rebuilding when the view is resized.
  auto area = std::make_unique<desktop::TrackingArea>(
      frame,
      desktop::NSTrackingMouseMoved | desktop::NSTrackingActiveInActiveApp |
          desktop::NSTrackingInVisibleRect,
      this);
  // The raw pointer is taken before the move, which leaves |area| empty. The view's list of
  // tracking areas then holds the object and this member only refers to it.
  tracking_area_ = area.get();
  addTrackingArea(std::move(area));

  if (respondsToSetWantsBestResolutionOpenGLSurface())
    setWantsBestResolutionOpenGLSurface(true);

  resetDragDrop();

  registerForDraggedTypes({kCEFDragDummyPboardType, desktop::NSStringPboardType,
                           desktop::NSFilenamesPboardType,
                           desktop::NSPasteboardTypeString});
}

BrowserOpenGLView::~BrowserOpenGLView() {
  // The observer's callback captures this view, so it must be unregistered before the view is
  // gone.
  if (backing_center_)
    backing_center_->RemoveObserver(backing_observer_);
  // The monitor's handler and the drag pasteboard's owner refer to this
  // view; neither may outlive it.
  removeEndWheelMonitor();
  if (pasteboard_)
    pasteboard_->declareTypes({}, nullptr);
}

// Both pointers are borrowed, so this must run before either object is destroyed. Observers stay
// registered; a later scale notification simply finds no browser and returns.
void BrowserOpenGLView::detach() {
  renderer_ = nullptr;
  browser_window_ = nullptr;
}

CefRefPtr<CefBrowser> BrowserOpenGLView::getBrowser() {
  if (!browser_window_)
    return nullptr;
  return browser_window_->GetBrowser();
}

void BrowserOpenGLView::setFrame(const desktop::Rect& frame) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  // The base class takes the new frame before the host is told, because WasResized() makes CEF ask
  // for the view's size again and it has to find the new one.
  desktop::OpenGLView::setFrame(frame);
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->WasResized();
}

void BrowserOpenGLView::drawRect(const desktop::Rect& dirty_rect) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  // The plain fill covers the times when no page image fits the view: while the user is dragging
  // the window edge, or when there is no browser. After detach() the renderer is null too and
  // nothing is filled.
  if ((inLiveResize() || !browser) && renderer_) {
    cef_color_t color = renderer_->GetBackgroundColor();
    // The colour is packed as ARGB and its alpha is ignored, so the fill is opaque. For example
    // 0xFF336699 gives 51/255, 102/255 and 153/255, that is 0.2, 0.4 and 0.6.
    desktop::Color fill{((color >> 16) & 0xFF) / 255.0,
                        ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        1.0};
    if (desktop::GraphicsContext* context =
            desktop::UiServices::Get()->currentContext()) {
      context->fillRect(dirty_rect, fill);
    }
  }
  // During a live resize each draw also asks the host for a fresh paint of the whole view, so the
  // page catches up with the changing size.
  if (inLiveResize() && browser) {
    if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
      host->Invalidate(PET_VIEW);
  }
}

void BrowserOpenGLView::observeBackingPropertyChanges(
    desktop::NotificationCenter* center) {
  // The old registration goes first, so a second call never leaves two callbacks active. Passing
  // null just stops observing.
  if (backing_center_)
    backing_center_->RemoveObserver(backing_observer_);
  backing_center_ = center;
  backing_observer_ = 0;
  if (!center)
    return;
  backing_observer_ = center->AddObserver(
      desktop::NSWindowDidChangeBackingPropertiesNotification,
      [this](const std::string&, const std::string& object,
             const desktop::UserInfo& user_info) {
        // The object names the window by number; other windows' changes are
        // not this view's.
        if (!object.empty() &&
            (!window() || object != std::to_string(window()->windowNumber())))
          return;
        windowDidChangeBackingProperties(user_info);
      });
}

void BrowserOpenGLView::windowDidChangeBackingProperties(
    const desktop::UserInfo& user_info) {
  // An absent key leaves the old scale at 0, which differs from any real scale, so the change is
  // reported. With an old value of "1" and a new scale of 2 the host is notified; with "2" and 2
  // it is not.
  double old_scale = 0.0;
  auto it = user_info.find(desktop::NSBackingPropertyOldScaleFactorKey);
  if (it != user_info.end())
    old_scale = std::strtod(it->second.c_str(), nullptr);
  double new_scale = getDeviceScaleFactor();
  if (new_scale == old_scale)
    return;
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->NotifyScreenInfoChanged();
}

float BrowserOpenGLView::getDeviceScaleFactor() {
  desktop::Window* w = window();
  // A view outside any window counts as unscaled.
  if (!w)
    return 1.0f;
  return static_cast<float>(w->respondsToBackingScaleFactor()
                                ? w->backingScaleFactor()
                                : w->userSpaceScaleFactor());
}

namespace {

desktop::Rect ToRect(const CefRect& r) {
  return desktop::MakeRect(r.x, r.y, r.width, r.height);
}

// Fractions are cut toward zero, not rounded: 10.75 becomes 10 and -0.5 becomes 0.
CefRect TruncateToCefRect(const desktop::Rect& r) {
  return CefRect(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                 static_cast<int>(r.size.width),
                 static_cast<int>(r.size.height));
}

}  // namespace

// Where the platform has no backing conversion, view units and pixels are taken as equal and the
// rectangle comes back unchanged.
CefRect BrowserOpenGLView::convertRectToBackingInternal(const CefRect& rect) {
  if (!respondsToConvertRectToBacking())
    return rect;
  return TruncateToCefRect(convertRectToBacking(ToRect(rect)));
}

CefRect BrowserOpenGLView::convertRectFromBackingInternal(const CefRect& rect) {
  if (!respondsToConvertRectToBacking())
    return rect;
  return TruncateToCefRect(convertRectFromBacking(ToRect(rect)));
}

desktop::Point BrowserOpenGLView::flipWindowPointToView(
    const desktop::Point& window_point) {
  // A null source view means the point is in window coordinates. The flip then measures y from the
  // top: in a view 600 high, a y of 100 from the bottom becomes 500.
  desktop::Point p = convertPointFromView(window_point, nullptr);
  p.y = frame().size.height - p.y;
  return p;
}

desktop::Point BrowserOpenGLView::getClickPointForEvent(
    const desktop::Event& event) {
  return flipWindowPointToView(event.locationInWindow());
}

bool BrowserOpenGLView::isOverPopupWidgetX(int x, int y) {
  if (!renderer_)
    return false;
  CefRect rc = convertRectFromBackingInternal(renderer_->popup_rect());
  // The right and bottom edges are exclusive: a popup at x 100 with width 50 covers 100 to 149,
  // and an empty popup contains no point.
  return x >= rc.x && x < rc.x + rc.width && y >= rc.y && y < rc.y + rc.height;
}

// Distance in view units from where the popup is drawn to where the page placed it. At scale 2, an
// original x of 1800 pixels and a drawn x of 1400 convert to 900 and 700, giving 200.
int BrowserOpenGLView::getPopupXOffset() {
  if (!renderer_)
    return 0;
  int original_x =
      convertRectFromBackingInternal(renderer_->original_popup_rect()).x;
  int drawn_x = convertRectFromBackingInternal(renderer_->popup_rect()).x;
  return original_x - drawn_x;
}

int BrowserOpenGLView::getPopupYOffset() {
  if (!renderer_)
    return 0;
  int original_y =
      convertRectFromBackingInternal(renderer_->original_popup_rect()).y;
  int drawn_y = convertRectFromBackingInternal(renderer_->popup_rect()).y;
  return original_y - drawn_y;
}

void BrowserOpenGLView::applyPopupOffsetToX(int& x, int& y) {
  // The hit test is made once, on the untouched point, since a shifted x could fall outside the
  // drawn popup and lose its y offset. With an x offset of 200, a click at 750 reaches the browser
  // as 950.
  if (isOverPopupWidgetX(x, y)) {
    x += getPopupXOffset();
    y += getPopupYOffset();
  }
}

bool BrowserOpenGLView::canBecomeKeyView() {
  return getBrowser() != nullptr;
}

// Without a browser there is nothing to type into, so focus is refused.
bool BrowserOpenGLView::acceptsFirstResponder() {
  return getBrowser() != nullptr;
}

bool BrowserOpenGLView::becomeFirstResponder() {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return false;
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->SendFocusEvent(true);
  return desktop::OpenGLView::becomeFirstResponder();
}

bool BrowserOpenGLView::resignFirstResponder() {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return false;
  // The composition is cancelled while the browser still has focus, and only then is the focus
  // loss sent.
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost()) {
    // A composition does not follow the focus elsewhere.
    if (!marked_text_.empty())
      host->ImeCancelComposition();
    host->SendFocusEvent(false);
  }
  // Cleared even when there is no host, so that hasMarkedText() cannot report a composition left
  // over from before the focus change.
  marked_text_.clear();
  return desktop::OpenGLView::resignFirstResponder();
}

desktop::TextInputContext* BrowserOpenGLView::inputContext() {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return nullptr;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host)
    return nullptr;
  // On this platform the host's text input context is the view's; without
  // one, the window's input method serves.
  if (CefTextInputContext context = host->GetNSTextInputContext())
    return static_cast<desktop::TextInputContext*>(context);
  return window() ? window()->textInputContext() : nullptr;
}

// Like the other editing commands below, this ignores the sender and has no effect when no frame
// is focused.
void BrowserOpenGLView::undo(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->Undo(); });
}

void BrowserOpenGLView::redo(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->Redo(); });
}

void BrowserOpenGLView::cut(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->Cut(); });
}

void BrowserOpenGLView::copy(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->Copy(); });
}

void BrowserOpenGLView::paste(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->Paste(); });
}

void BrowserOpenGLView::delete_(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->Delete(); });
}

void BrowserOpenGLView::selectAll(desktop::View*) {
  WithFocusedFrame(getBrowser(), [](CefRefPtr<CefFrame> f) { f->SelectAll(); });
}

}  // namespace client
