// A desktop window on a real screen: an AppKit window whose one native view
// (the host view, host_view.h) hosts the desktop view tree and shows the
// latest page bitmap. Native events are translated and routed to the desktop
// views the way the window server routes them: presses to the view under the
// pointer, the rest of a press sequence to the same view, keys to the first
// responder. The page is drawn one of three ways (page_drawer.h), key
// presses pass through the native input method (host_view_text_input.h) and
// drags go through window_dragging.h; closing, key changes and resizing go
// through the delegate. Main thread only.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_WINDOW_H_
#define QOR_DESKTOP_APPKIT_APPKIT_WINDOW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/appkit/page_drawer.h"
#include "desktop/appkit/pixel_rect.h"
#include "desktop/appkit/window_dragging.h"
#include "desktop/view.h"
#include "desktop/view_event_router.h"
#include "desktop/window.h"

namespace desktop {

class TextInputClient;
class TextInputContext;

namespace appkit {

// Style bits of a window (AppKit's values).
constexpr uint32_t kWindowStyleBorderless = 0;
constexpr uint32_t kWindowStyleTitled = 1 << 0;
constexpr uint32_t kWindowStyleClosable = 1 << 1;
constexpr uint32_t kWindowStyleMiniaturizable = 1 << 2;
constexpr uint32_t kWindowStyleResizable = 1 << 3;

// The level of a locked-down window: above every ordinary window.
constexpr int kLockedDownWindowLevel = 1000;

class AppKitWindow : public Window {
 public:
  // |content_size| is the size of the content area; the window is centred
  // on the main screen.
  AppKitWindow(const Size& content_size,
               uint32_t style_mask,
               const std::string& title,
               PageDrawing drawing = PageDrawing::kFastest);
  ~AppKitWindow() override;

  AppKitWindow(const AppKitWindow&) = delete;
  AppKitWindow& operator=(const AppKitWindow&) = delete;

  // Window:
  WindowDelegate* delegate() const override { return delegate_; }
  void setDelegate(WindowDelegate* delegate) override { delegate_ = delegate; }
  View* contentView() const override { return content_view_.get(); }
  bool isMiniaturized() const override;
  bool isKeyWindow() const override;
  bool canBecomeKeyWindow() const override { return true; }
  bool respondsToBackingScaleFactor() const override { return true; }
  double backingScaleFactor() const override;
  double userSpaceScaleFactor() const override { return 1.0; }
  int windowNumber() const override;
  Point convertScreenToBase(const Point& screen_point) const override;
  void dragImage(const DragImageRequest& request) override;
  // Key presses offered here go through the native input method.
  TextInputContext* textInputContext() override;
  // The window closes once the current event has been handled.
  void autorelease() override;

  // Content view, sized to the content area and told its window.
  View* setContentView(std::unique_ptr<View> view);
  View* firstResponder() const { return router_.first_responder(); }
  // The first responder when it takes input method text, else null.
  TextInputClient* textInputClient() const;
  // The native view that hosts the desktop views (an NSView), for tests and
  // native code that must address it.
  void* nativeContentView() const;
  bool makeFirstResponder(View* view);

  void setTitle(const std::string& title);
  void setLevel(int level);
  int level() const;
  // Covers the whole main screen without a border, at the locked-down level.
  void enterLockedDownFullScreen();
  void makeKeyAndOrderFront();
  // The close button: asks the delegate and closes when it agrees.
  void performClose();
  bool isVisible() const;
  Size contentSize() const;

  // The page as the renderer painted it: |width| x |height| pixels, 32-bit
  // BGRA, rows top to bottom, of which only |dirty| changed (an empty list:
  // all of it). Taken at once (into the texture or the bitmap; the buffer
  // need not outlive the call); drawn under the desktop views from the next
  // display on. Ignored when the sizes are not positive or the buffer is
  // null.
  void setPageBitmap(const void* bgra,
                     int width,
                     int height,
                     const std::vector<PixelRect>& dirty = {});
  // Redraws the window now.
  void display();
  // Redraws what setPageBitmap changed (with OpenGL where parts of the
  // drawable cannot be shown: the whole page, from the texture). With
  // shared memory, returns once the server has the new pixels.
  void displayPageChanges();
  PageDrawingMethod drawingMethod() const;
  // Whether the page is drawn with OpenGL.
  bool drawsWithOpenGL() const;

  // Called after the content area changed size (new size) and after the
  // window has closed.
  void setResizeHandler(std::function<void(const Size&)> handler) {
    resize_handler_ = std::move(handler);
  }
  void setClosedHandler(std::function<void()> handler) {
    closed_handler_ = std::move(handler);
  }
  // Called after the window became or stopped being the key window.
  void setKeyChangeHandler(std::function<void(bool)> handler) {
    key_change_handler_ = std::move(handler);
  }

  // Routes a translated event to the desktop views (the native view's
  // entry point; also usable directly).
  void sendEvent(const Event& event);

  // Native callbacks, for the window's own Objective-C objects.
  bool nativeWindowShouldClose();
  void nativeWindowWillClose();
  void nativeWindowDidResize();
  void nativeWindowKeyChanged(bool key);
  // A drag over the native view (see WindowDragging::Dragging).
  long nativeDragging(DragPhase phase, void* native_info);
  // Registers the native view for every drag type a desktop view takes.
  void registerDraggedTypesOfViews();

  // The host view's drawing pass: the page (where its drawing method
  // draws in AppKit's pass) and the desktop views into the current native
  // graphics context; |height| is the native view's height, |dirty| the
  // part to draw in its coordinates.
  void nativeDraw(double height, const Rect& dirty);

 private:
  struct Native;

  // The page drawing |drawing| asks for, of those the display offers.
  std::unique_ptr<PageDrawer> MakePageDrawer(PageDrawing drawing);
  // Draws the desktop views into the current graphics context.
  void PaintDesktopViews();

  std::unique_ptr<Native> native_;
  std::unique_ptr<TextInputContext> input_method_;
  std::unique_ptr<WindowDragging> dragging_;
  std::unique_ptr<PageDrawer> page_drawer_;
  WindowDelegate* delegate_ = nullptr;
  std::unique_ptr<View> content_view_;
  ViewEventRouter router_;
  bool closed_ = false;
  std::function<void(const Size&)> resize_handler_;
  std::function<void()> closed_handler_;
  std::function<void(bool)> key_change_handler_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_WINDOW_H_
