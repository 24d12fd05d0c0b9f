// The view that shows a browser rendered off screen. It draws nothing of
// the page itself (the renderer draws into its OpenGL context); it forwards
// mouse, key and scroll input to the browser host, tells the browser about
// size, scale and focus changes, maps points between window, view and popup
// widget, routes editing commands to the focused frame, and takes part in
// drag and drop on the browser's behalf as source and as target.
//
// Every method that talks to the browser fetches it through getBrowser()
// first and does nothing without one; detach() cuts the view off from its
// browser window and renderer. All methods run on the main thread.

#ifndef QOR_UI_BROWSER_OPENGL_VIEW_H_
#define QOR_UI_BROWSER_OPENGL_VIEW_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/drag_session.h"
#include "desktop/event.h"
#include "desktop/event_monitor.h"
#include "desktop/notification_center.h"
#include "desktop/opengl_view.h"
#include "desktop/pasteboard.h"
#include "desktop/text_input_client.h"
#include "include/cef_browser.h"
#include "include/cef_drag_data.h"
#include "ui/browser_window.h"
#include "ui/osr_renderer.h"

namespace client {

// The private type the view declares first on every drag pasteboard.
extern const char kCEFDragDummyPboardType[];
// The link title on a drag pasteboard.
extern const char kNSURLTitlePboardType[];

class BrowserOpenGLView : public desktop::OpenGLView,
                          public desktop::DraggingSource,
                          public desktop::PasteboardOwner,
                          public desktop::TextInputClient {
 public:
  // initWithFrame:andBrowserWindow:andRenderer:. Null when no pixel format
  // can be made. Neither collaborator is owned.
  static std::unique_ptr<BrowserOpenGLView> initWithFrame(
      const desktop::Rect& frame,
      BrowserWindow* browser_window,
      OsrRenderer* renderer);
  ~BrowserOpenGLView() override;

  // Lifecycle and geometry.
  void detach();
  CefRefPtr<CefBrowser> getBrowser();
  // Ignored without a browser; else resizes and tells the browser host.
  void setFrame(const desktop::Rect& frame) override;
  void drawRect(const desktop::Rect& dirty_rect) override;
  // Observes |center| for backing-scale changes of the view's window until
  // the view goes away.
  void observeBackingPropertyChanges(desktop::NotificationCenter* center);
  void windowDidChangeBackingProperties(const desktop::UserInfo& user_info);
  float getDeviceScaleFactor();
  CefRect convertRectToBackingInternal(const CefRect& rect);
  CefRect convertRectFromBackingInternal(const CefRect& rect);
  // A window point in view coordinates, y measured from the top.
  desktop::Point flipWindowPointToView(const desktop::Point& window_point);
  desktop::Point getClickPointForEvent(const desktop::Event& event);
  bool isOverPopupWidgetX(int x, int y);
  int getPopupXOffset();
  int getPopupYOffset();
  void applyPopupOffsetToX(int& x, int& y);

  // Responder and focus.
  bool canBecomeKeyView() override;
  bool acceptsFirstResponder() override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  desktop::TextInputContext* inputContext() override;

  // Editing commands, routed to the focused frame.
  void undo(desktop::View* sender);
  void redo(desktop::View* sender);
  void cut(desktop::View* sender);
  void copy(desktop::View* sender);
  void paste(desktop::View* sender);
  void delete_(desktop::View* sender);  // delete:
  void selectAll(desktop::View* sender);

  // Mouse.
  void mouseDown(const desktop::Event& event) override;
  void mouseUp(const desktop::Event& event) override;
  void rightMouseDown(const desktop::Event& event) override;
  void rightMouseUp(const desktop::Event& event) override;
  void otherMouseDown(const desktop::Event& event) override;
  void otherMouseUp(const desktop::Event& event) override;
  void mouseMoved(const desktop::Event& event) override;
  void mouseDragged(const desktop::Event& event) override;
  void rightMouseDragged(const desktop::Event& event) override;
  void otherMouseDragged(const desktop::Event& event) override;
  void mouseEntered(const desktop::Event& event) override;
  void mouseExited(const desktop::Event& event) override;
  void sendMouseClick(const desktop::Event& event,
                      CefBrowserHost::MouseButtonType type,
                      bool isUp);

  // Keys.
  void keyDown(const desktop::Event& event) override;
  void keyUp(const desktop::Event& event) override;
  void flagsChanged(const desktop::Event& event) override;

  // Input method (desktop::TextInputClient): composition goes to the
  // browser host's Ime* calls. Text inserted while a key is handled and
  // nothing is being composed is that key's own character, which the key
  // event already carries; any other insertion is committed.
  void insertText(const std::u16string& text,
                  const desktop::TextRange& replacement_range) override;
  void setMarkedText(const std::u16string& text,
                     const desktop::TextRange& selected_range,
                     const desktop::TextRange& replacement_range) override;
  void unmarkText() override;
  bool hasMarkedText() override;
  desktop::TextRange markedRange() override;
  desktop::TextRange selectedRange() override;
  desktop::Rect firstRectForCharacterRange(
      const desktop::TextRange& range,
      desktop::TextRange* actual_range) override;
  size_t characterIndexForPoint(const desktop::Point& screen_point) override;
  void doCommandBySelector(const std::string& selector) override;

  // Scroll wheel.
  void scrollWheel(const desktop::Event& event) override;
  void shortCircuitScrollWheelEvent(const desktop::Event& event);
  void sendScrollWheelEvet(const desktop::Event& event);

  // Translation.
  void getMouseEvent(CefMouseEvent& mouseEvent, const desktop::Event& event);
  void getKeyEvent(CefKeyEvent& keyEvent, const desktop::Event& event);
  int getModifiersForEvent(const desktop::Event& event);
  // The modifier-key part of the translation alone (no button or keypad
  // flags), as drops use it.
  static int getModifiersForFlags(uint64_t flags);
  bool isKeyUpEvent(const desktop::Event& event);
  bool isKeyPadEvent(const desktop::Event& event);

  // Drag source.
  bool startDragging(CefRefPtr<CefDragData> drag_data,
                     CefBrowserHost::DragOperationsMask allowed_ops,
                     const desktop::Point& point);
  void fillPasteboard();
  void setCurrentDragOp(CefBrowserHost::DragOperationsMask op);
  void resetDragDrop();
  // desktop::PasteboardOwner:
  void pasteboardProvideDataForType(desktop::Pasteboard* pasteboard,
                                    const std::string& type) override;
  // desktop::DraggingSource:
  desktop::DragOperation draggingSessionSourceOperationMaskForDraggingContext(
      desktop::DraggingContext context) override;
  std::optional<std::vector<std::string>>
  namesOfPromisedFilesDroppedAtDestination(
      const std::string& destination_url) override;
  void draggedImageEndedAt(const desktop::Point& screen_point,
                           desktop::DragOperation operation) override;

  // Drop target.
  desktop::DragOperation draggingEntered(
      const desktop::DraggingInfo& info) override;
  desktop::DragOperation draggingUpdated(
      const desktop::DraggingInfo& info) override;
  void draggingExited(const desktop::DraggingInfo* info) override;
  bool prepareForDragOperation(const desktop::DraggingInfo& info) override;
  bool performDragOperation(const desktop::DraggingInfo& info) override;
  void populateDropData(CefRefPtr<CefDragData> data,
                        desktop::Pasteboard* pasteboard);

  // State, for the browser window and tests.
  bool isRotating() const { return rotating_; }
  bool hasEndWheelMonitor() const { return endWheelMonitor_ != 0; }
  CefRefPtr<CefDragData> currentDragData() const { return current_drag_data_; }
  CefBrowserHost::DragOperationsMask currentDragOp() const {
    return static_cast<CefBrowserHost::DragOperationsMask>(current_drag_op_);
  }
  const std::string& fileUTI() const { return fileUTI_; }

 private:
  BrowserOpenGLView(const desktop::Rect& frame,
                    std::unique_ptr<desktop::OpenGLPixelFormat> format,
                    BrowserWindow* browser_window,
                    OsrRenderer* renderer);

  // The mouse event of a drop-target call: the dragging location and the
  // modifier keys held now.
  CefMouseEvent getDropMouseEvent(const desktop::DraggingInfo& info);
  void removeEndWheelMonitor();

  desktop::TrackingArea* tracking_area_ = nullptr;
  BrowserWindow* browser_window_;  // not owned
  OsrRenderer* renderer_;          // not owned
  desktop::Point last_mouse_pos_;
  desktop::Point cur_mouse_pos_;
  bool rotating_ = false;
  bool was_last_mouse_down_on_view_ = false;

  CefRefPtr<CefDragData> current_drag_data_;
  uint64_t current_drag_op_ = 0;
  uint64_t current_allowed_ops_ = 0;
  desktop::Pasteboard* pasteboard_ = nullptr;  // owned by the platform
  std::string fileUTI_;

  desktop::EventMonitorId endWheelMonitor_ = 0;

  // The composition in progress (empty when none) and its selection.
  std::u16string marked_text_;
  desktop::TextRange marked_selection_;
  bool handling_key_down_ = false;

  desktop::NotificationCenter* backing_center_ = nullptr;
  desktop::ObserverToken backing_observer_ = 0;
};

}  // namespace client

#endif  // QOR_UI_BROWSER_OPENGL_VIEW_H_
