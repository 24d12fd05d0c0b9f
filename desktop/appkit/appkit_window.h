// A desktop window on a real screen: an AppKit window whose one native view
// shows the latest page bitmap and hosts the desktop view tree. Native events
// are translated (see native_input_translation.h) and routed to the desktop
// views the way the window server routes them: presses to the view under the
// pointer, the rest of a press sequence to the same view, keys to the first
// responder. Closing, key changes and resizing go through the delegate.
// Main thread only.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_WINDOW_H_
#define QOR_DESKTOP_APPKIT_APPKIT_WINDOW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/appkit/pixel_rect.h"
#include "desktop/appkit/rgba_page_buffer.h"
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

// How the page is to be drawn: the fastest way the display offers (through
// X shared memory where its OpenGL renders in software, else as an OpenGL
// texture, else as a bitmap), as an OpenGL texture where a GL pixel format
// can be had (else as a bitmap), or always as a bitmap.
enum class PageDrawing { kFastest, kOpenGLWhereAvailable, kBitmap };

// How a window draws its page (see PageDrawing).
enum class PageDrawingMethod { kOpenGL, kSharedMemory, kBitmap };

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
  // A drag over the native view: |phase| 0 entered, 1 updated, 2 exited,
  // 3 prepare, 4 perform; |native_info| is the native dragging info. The
  // drag operation, or for 3 and 4 whether the target agreed.
  long nativeDragging(int phase, void* native_info);
  // Registers the native view for every drag type a desktop view takes.
  void registerDraggedTypesOfViews();

  // Draws the page bitmap and the desktop views into the current native
  // graphics context; |height| is the native view's height, |dirty| the
  // part to draw in its coordinates.
  void nativeDraw(double height, const Rect& dirty);
  // Polls the shared-memory surface for lost pixels and shows them again.
  void nativePollSurface();
  // Draws the page texture and the desktop views into the current GL
  // context of a |width| x |height| view: everything when |whole|, else
  // only the page rectangles changed since the last draw where the drawable
  // can show parts. True when the caller must swap the buffers to show it.
  bool nativeDrawOpenGL(int width, int height, bool whole);

 private:
  struct Native;
  class InputMethod;

  // Switches to drawing through X shared memory; false (nothing changed)
  // where the display does not offer it.
  bool StartSharedMemoryDrawing();
  // The host view's area in window coordinates, in whole pixels.
  PixelRect HostArea() const;
  // Composes the page and the desktop views in memory and shows what
  // changed.
  void PresentSoftwareFrame();

  std::unique_ptr<Native> native_;
  std::unique_ptr<InputMethod> input_method_;
  WindowDelegate* delegate_ = nullptr;
  std::unique_ptr<View> content_view_;
  ViewEventRouter router_;
  bool closed_ = false;
  View* drag_target_ = nullptr;  // the desktop view a drag is over
  RgbaPageBuffer page_rgba_;     // bitmap drawing only
  std::function<void(const Size&)> resize_handler_;
  std::function<void()> closed_handler_;
  std::function<void(bool)> key_change_handler_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_WINDOW_H_
