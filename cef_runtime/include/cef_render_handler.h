// Callbacks of a windowless (off-screen) browser: where it is drawn, what it
// painted, the cursor over it, drag-and-drop started by its page and the
// place of an input method's composition.
#ifndef CEF_INCLUDE_CEF_RENDER_HANDLER_H_
#define CEF_INCLUDE_CEF_RENDER_HANDLER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_drag_data.h"
#include "include/internal/cef_types_wrappers.h"

class CefRenderHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_drag_operations_mask_t DragOperation;
  typedef cef_drag_operations_mask_t DragOperationsMask;
  typedef cef_paint_element_type_t PaintElementType;
  typedef std::vector<CefRect> RectList;

  // The view's rectangle in screen coordinates; false when unknown.
  virtual bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) = 0;
  // Where view point (viewX, viewY) is on the screen; false leaves it to
  // the runtime (the view rectangle's origin plus the point).
  virtual bool GetScreenPoint(CefRefPtr<CefBrowser> /*browser*/,
                              int /*viewX*/,
                              int /*viewY*/,
                              int& /*screenX*/,
                              int& /*screenY*/) {
    return false;
  }
  // The screen the view is shown on: its device scale factor (the view is
  // painted at its size times the factor) and its full and available
  // rectangles in view pixels; false for a 1x screen of the view's size.
  virtual bool GetScreenInfo(CefRefPtr<CefBrowser> /*browser*/,
                             CefScreenInfo& /*screen_info*/) {
    return false;
  }
  // `buffer` holds width * height BGRA pixels.
  virtual void OnPaint(CefRefPtr<CefBrowser> browser,
                       PaintElementType type,
                       const RectList& dirtyRects,
                       const void* buffer,
                       int width,
                       int height) = 0;
  // The cursor over the view changed (the pointer moved onto a link, a
  // text field, ...).
  virtual void OnCursorChange(CefRefPtr<CefBrowser> /*browser*/,
                              CefCursorHandle /*cursor*/,
                              cef_cursor_type_t /*type*/,
                              const CefCursorInfo& /*custom_cursor_info*/) {}
  // The page started a drag; return false to cancel it.
  virtual bool StartDragging(CefRefPtr<CefBrowser> /*browser*/,
                             CefRefPtr<CefDragData> /*drag_data*/,
                             DragOperationsMask /*allowed_ops*/,
                             int /*x*/,
                             int /*y*/) {
    return false;
  }
  // The operation the page accepts for the drag over it
  // (DRAG_OPERATION_NONE when it does not accept the drop).
  virtual void UpdateDragCursor(CefRefPtr<CefBrowser> /*browser*/,
                                DragOperation /*operation*/) {}
  // The composition of an input method moved: `selected_range` is its
  // range in the field's text and `character_bounds` the view rectangle
  // of each of its characters.
  virtual void OnImeCompositionRangeChanged(
      CefRefPtr<CefBrowser> /*browser*/,
      const CefRange& /*selected_range*/,
      const RectList& /*character_bounds*/) {}
};

#endif  // CEF_INCLUDE_CEF_RENDER_HANDLER_H_
