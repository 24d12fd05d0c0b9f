// Drag and drop between views: the drag-source and drop-target protocols,
// the information a target sees about a drag, and the request a window gets
// to start one. Operation bits are AppKit's.

#ifndef QOR_DESKTOP_DRAG_SESSION_H_
#define QOR_DESKTOP_DRAG_SESSION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/event.h"
#include "desktop/geometry.h"

namespace desktop {

class Pasteboard;

using DragOperation = uint64_t;
constexpr DragOperation NSDragOperationNone = 0;
constexpr DragOperation NSDragOperationCopy = 1;
constexpr DragOperation NSDragOperationLink = 2;
constexpr DragOperation NSDragOperationGeneric = 4;
constexpr DragOperation NSDragOperationPrivate = 8;
constexpr DragOperation NSDragOperationMove = 16;
constexpr DragOperation NSDragOperationDelete = 32;
constexpr DragOperation NSDragOperationEvery = UINT64_MAX;

enum DraggingContext {
  NSDraggingContextOutsideApplication = 0,
  NSDraggingContextWithinApplication = 1,
};

// The side that started a drag.
class DraggingSource {
 public:
  virtual ~DraggingSource() = default;
  virtual DragOperation draggingSessionSourceOperationMaskForDraggingContext(
      DraggingContext context) = 0;
  // Writes the promised files into the folder |destination_url| (a URL) and
  // returns their names; nullopt when nothing was written.
  virtual std::optional<std::vector<std::string>>
  namesOfPromisedFilesDroppedAtDestination(
      const std::string& destination_url) = 0;
  // The drag ended at |screen_point| with |operation| (none when cancelled).
  virtual void draggedImageEndedAt(const Point& screen_point,
                                   DragOperation operation) = 0;
};

// What a drop target may ask about the drag passing over it.
class DraggingInfo {
 public:
  virtual ~DraggingInfo() = default;
  // Pointer position in the target window's coordinates.
  virtual Point draggingLocation() const = 0;
  virtual Pasteboard* draggingPasteboard() const = 0;
  virtual DragOperation draggingSourceOperationMask() const = 0;
};

// A view that accepts drops.
class DraggingDestination {
 public:
  virtual ~DraggingDestination() = default;
  virtual DragOperation draggingEntered(const DraggingInfo& info) = 0;
  virtual DragOperation draggingUpdated(const DraggingInfo& info) = 0;
  virtual void draggingExited(const DraggingInfo* info) = 0;
  virtual bool prepareForDragOperation(const DraggingInfo& info) = 0;
  virtual bool performDragOperation(const DraggingInfo& info) = 0;
};

// The arguments of a window's request to drag (no image).
struct DragImageRequest {
  Point at;  // window coordinates
  Size offset;
  Event event;
  Pasteboard* pasteboard = nullptr;
  DraggingSource* source = nullptr;
  bool slide_back = false;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_DRAG_SESSION_H_
