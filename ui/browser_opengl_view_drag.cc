// Drag and drop of BrowserOpenGLView: as drag source it publishes the
// browser's drag data on the drag pasteboard (link, text, a promised file),
// writes promised files and reports the end of the drag; as drop target it
// turns incoming drags into drag data and passes enter, move, leave and drop
// on to the browser host.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "desktop/ui_services.h"
#include "desktop/uniform_type.h"
#include "desktop/window.h"
#include "include/cef_parser.h"
#include "include/cef_stream.h"
#include "ui/browser_opengl_view.h"
#include "ui/bytes_write_handler.h"
#include "ui/url_text.h"

namespace client {

namespace {

CefBrowserHost::DragOperationsMask ToCefMask(uint64_t op) {
  return static_cast<CefBrowserHost::DragOperationsMask>(
      static_cast<uint32_t>(op));
}

// The text after the last "." of |name|, or the whole name without one.
std::string ExtensionForMimeLookup(const std::string& name) {
  std::string::size_type dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The last path component of |name|; empty when that is not a plain file
// name ("", "." or "..").
std::string SafeFileName(const std::string& name) {
  if (name.find('\0') != std::string::npos)
    return std::string();
  std::string leaf = boost::filesystem::path(name).filename().string();
  if (leaf.empty() || leaf == "." || leaf == "..")
    return std::string();
  return leaf;
}

}  // namespace

bool BrowserOpenGLView::startDragging(
    CefRefPtr<CefDragData> drag_data,
    CefBrowserHost::DragOperationsMask allowed_ops,
    const desktop::Point& point) {
  resetDragDrop();
  current_allowed_ops_ = static_cast<uint32_t>(allowed_ops);
  current_drag_data_ = drag_data;

  fillPasteboard();

  desktop::Window* w = window();
  desktop::Event drag_event = desktop::Event::mouseEventWithType(
      desktop::NSLeftMouseDragged, point, 0x40,
      desktop::UiServices::Get()->currentEventTimestamp(),
      w ? w->windowNumber() : 0, 0, 1, 1.0f);

  if (w) {
    desktop::DragImageRequest request;
    request.at = point;
    request.event = drag_event;
    request.pasteboard = pasteboard_;
    request.source = this;
    request.slide_back = true;
    w->dragImage(request);
  }
  return true;
}

void BrowserOpenGLView::fillPasteboard() {
  pasteboard_ = desktop::Pasteboard::pasteboardWithName(desktop::NSDragPboard);
  if (!pasteboard_)
    return;
  pasteboard_->declareTypes({kCEFDragDummyPboardType}, this);
  if (!current_drag_data_)
    return;

  if (current_drag_data_->IsLink()) {
    pasteboard_->addTypes({desktop::NSURLPboardType, kNSURLTitlePboardType},
                          this);
  }

  size_t contents_size = current_drag_data_->GetFileContents(nullptr);
  if (contents_size > 0) {
    std::string name = current_drag_data_->GetFileName().ToString();
    std::string mime_type =
        CefGetMimeType(ExtensionForMimeLookup(name)).ToString();
    if (!mime_type.empty()) {
      fileUTI_ = desktop::UTTypeCreatePreferredIdentifierForTag(
          desktop::kUTTagClassMIMEType, mime_type);
      pasteboard_->addTypes({desktop::NSFilesPromisePboardType}, this);
      pasteboard_->setPropertyList(std::vector<std::string>{fileUTI_},
                                   desktop::NSFilesPromisePboardType);
      pasteboard_->addTypes({fileUTI_}, this);
    }
  }

  if (!current_drag_data_->GetFragmentText().empty())
    pasteboard_->addTypes({desktop::NSStringPboardType}, this);
}

void BrowserOpenGLView::pasteboardProvideDataForType(
    desktop::Pasteboard* pasteboard,
    const std::string& type) {
  if (!current_drag_data_ || !pasteboard)
    return;

  if (type == desktop::NSURLPboardType) {
    pasteboard->writeURL(current_drag_data_->GetLinkURL().ToString());
  } else if (type == kNSURLTitlePboardType) {
    pasteboard->setString(current_drag_data_->GetLinkTitle().ToString(),
                          kNSURLTitlePboardType);
  } else if (!fileUTI_.empty() && type == fileUTI_) {
    size_t size = current_drag_data_->GetFileContents(nullptr);
    CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(size);
    CefRefPtr<CefStreamWriter> writer =
        CefStreamWriter::CreateForHandler(handler.get());
    current_drag_data_->GetFileContents(writer);
    const uint8_t* bytes = static_cast<const uint8_t*>(handler->GetData());
    int64 written = handler->GetDataSize();
    pasteboard->setData(
        desktop::PasteboardData(bytes, bytes + (bytes ? written : 0)),
        fileUTI_);
  } else if (type == desktop::NSStringPboardType) {
    pasteboard->setString(current_drag_data_->GetFragmentText().ToString(),
                          desktop::NSStringPboardType);
  } else if (type == kCEFDragDummyPboardType) {
    pasteboard->setData(desktop::PasteboardData(), kCEFDragDummyPboardType);
  }
}

std::optional<std::vector<std::string>>
BrowserOpenGLView::namesOfPromisedFilesDroppedAtDestination(
    const std::string& destination_url) {
  std::optional<std::string> folder = FileURLPath(destination_url);
  if (!folder || !current_drag_data_)
    return std::nullopt;
  size_t expected = current_drag_data_->GetFileContents(nullptr);
  if (expected == 0)
    return std::nullopt;

  // Only the last path component of the page's file name is used, so the
  // file lands inside the destination folder whatever the name says.
  std::string name = SafeFileName(current_drag_data_->GetFileName().ToString());
  if (name.empty())
    return std::nullopt;
  std::string path = *folder + "/" + name;

  CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForFile(path);
  if (!writer)
    return std::nullopt;
  size_t written = current_drag_data_->GetFileContents(writer);
  writer->Flush();
  writer = nullptr;  // closes the file
  if (written != expected)
    return std::nullopt;
  return std::vector<std::string>{path};
}

void BrowserOpenGLView::draggedImageEndedAt(const desktop::Point& screen_point,
                                            desktop::DragOperation operation) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;

  desktop::Point window_point =
      window() ? window()->convertScreenToBase(screen_point) : screen_point;
  desktop::Point view_point = flipWindowPointToView(window_point);

  // Copy plus move means the target could not decide; the page hears copy.
  if (operation ==
      (desktop::NSDragOperationCopy | desktop::NSDragOperationMove))
    operation = desktop::NSDragOperationCopy;

  if (CefRefPtr<CefBrowserHost> host = browser->GetHost()) {
    host->DragSourceEndedAt(static_cast<int>(view_point.x),
                            static_cast<int>(view_point.y),
                            ToCefMask(operation));
    host->DragSourceSystemDragEnded();
  }
  resetDragDrop();
}

desktop::DragOperation
BrowserOpenGLView::draggingSessionSourceOperationMaskForDraggingContext(
    desktop::DraggingContext) {
  return current_allowed_ops_;
}

void BrowserOpenGLView::setCurrentDragOp(
    CefBrowserHost::DragOperationsMask op) {
  current_drag_op_ = static_cast<uint32_t>(op);
}

void BrowserOpenGLView::resetDragDrop() {
  current_drag_op_ = desktop::NSDragOperationNone;
  current_allowed_ops_ = desktop::NSDragOperationNone;
  current_drag_data_ = nullptr;
  fileUTI_.clear();
  pasteboard_ = nullptr;
}

CefMouseEvent BrowserOpenGLView::getDropMouseEvent(
    const desktop::DraggingInfo& info) {
  desktop::Point point = flipWindowPointToView(info.draggingLocation());
  CefMouseEvent mouseEvent;
  mouseEvent.x = static_cast<int>(point.x);
  mouseEvent.y = static_cast<int>(point.y);
  mouseEvent.modifiers =
      getModifiersForFlags(desktop::UiServices::Get()->currentModifierFlags());
  return mouseEvent;
}

desktop::DragOperation BrowserOpenGLView::draggingEntered(
    const desktop::DraggingInfo& info) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return desktop::NSDragOperationNone;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host)
    return desktop::NSDragOperationNone;

  CefRefPtr<CefDragData> drag_data;
  if (current_drag_data_) {
    // This view's own drag: the target side works on a copy without the
    // file contents.
    drag_data = current_drag_data_->Clone();
    drag_data->ResetFileContents();
  } else {
    drag_data = CefDragData::Create();
    populateDropData(drag_data, info.draggingPasteboard());
  }

  CefMouseEvent mouseEvent = getDropMouseEvent(info);
  CefBrowserHost::DragOperationsMask mask =
      ToCefMask(info.draggingSourceOperationMask());
  host->DragTargetDragEnter(drag_data, mouseEvent, mask);
  host->DragTargetDragOver(mouseEvent, mask);

  current_drag_op_ = desktop::NSDragOperationCopy;
  return current_drag_op_;
}

desktop::DragOperation BrowserOpenGLView::draggingUpdated(
    const desktop::DraggingInfo& info) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return desktop::NSDragOperationNone;
  CefMouseEvent mouseEvent = getDropMouseEvent(info);
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->DragTargetDragOver(mouseEvent,
                             ToCefMask(info.draggingSourceOperationMask()));
  return current_drag_op_;
}

void BrowserOpenGLView::draggingExited(const desktop::DraggingInfo*) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->DragTargetDragLeave();
}

bool BrowserOpenGLView::prepareForDragOperation(const desktop::DraggingInfo&) {
  return true;
}

bool BrowserOpenGLView::performDragOperation(
    const desktop::DraggingInfo& info) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return false;
  CefMouseEvent mouseEvent = getDropMouseEvent(info);
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->DragTargetDrop(mouseEvent);
  return true;
}

void BrowserOpenGLView::populateDropData(CefRefPtr<CefDragData> data,
                                         desktop::Pasteboard* pasteboard) {
  if (!data || !pasteboard)
    return;

  if (pasteboard->hasType(desktop::NSStringPboardType)) {
    if (std::optional<std::string> text =
            pasteboard->stringForType(desktop::NSStringPboardType)) {
      data->SetFragmentText(*text);
    }
  }

  if (pasteboard->hasType(desktop::NSFilenamesPboardType)) {
    desktop::PropertyList plist =
        pasteboard->propertyListForType(desktop::NSFilenamesPboardType);
    if (const auto* files = std::get_if<std::vector<std::string>>(&plist)) {
      for (const std::string& path : *files) {
        boost::system::error_code ec;
        if (boost::filesystem::exists(path, ec))
          data->AddFile(path, CefString());
      }
    }
  }
}

}  // namespace client
