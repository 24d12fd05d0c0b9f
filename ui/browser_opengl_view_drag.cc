// Drag and drop of BrowserOpenGLView: as drag source it publishes the
// browser's drag data on the drag pasteboard (link, text, a promised file),
// writes promised files and reports the end of the drag; as drop target it
// turns incoming drags into drag data and passes enter, move, leave and drop
// on to the browser host.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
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

// Drives both ends of a drag around one piece of shared state, the current drag data. As source,
// startDragging() stores that data and only announces types on the pasteboard; the contents are
// produced later, when a receiver asks for a type or names a folder for the promised file, so the
// data has to stay set until the end of the drag is reported. As target, the same data tells the
// view that a drag is its own, while foreign drags are read from the pasteboard. The host gets
// enter before over, then leave or drop, and the operation last set answers each update.
CefBrowserHost::DragOperationsMask ToCefMask(uint64_t op) {
  return static_cast<CefBrowserHost::DragOperationsMask>(
      static_cast<uint32_t>(op));
}

// The text after the last "." of |name|, or the whole name without one.
std::string ExtensionForMimeLookup(const std::string& name) {
  // "archive.tar.gz" gives "gz", "README" gives "README", and a trailing dot gives an empty
  // string.
  std::string::size_type dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// |name| when it is a plain file name; empty for "", ".", ".." and any name
// with a path separator or NUL in it.
std::string SafeFileName(const std::string& name) {
  // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
  // string would stop before it. The backslash is refused as well, although it is legal in names
  // on this platform.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    return std::string();
  }
  return name;
}

// "notes.txt" for attempt 1, then "notes (2).txt", "notes (3).txt", ...
std::string NumberedFileName(const std::string& name, int attempt) {
  if (attempt <= 1)
    return name;
  const std::string::size_type dot = name.rfind('.');
  // A leading dot does not start an extension, so ".profile" becomes ".profile (2)". Only the last
  // dot counts: "a.tar.gz" becomes "a.tar (2).gz".
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : "";
  return stem + " (" + std::to_string(attempt) + ")" + extension;
}

// Creates a new file for |name| in |folder| (never an existing entry, never
// through a link), numbering the name when it is taken, and writes |size|
// bytes into it. The path written, or nothing; a partial file is removed.
std::optional<std::string> WriteNewFile(const std::string& folder,
                                        const std::string& name,
                                        const uint8_t* bytes,
                                        size_t size) {
  // Bounds the search in a crowded folder: "notes (1000).txt" is the last name tried before giving
  // up.
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string path = folder + "/" + NumberedFileName(name, attempt);
    // O_EXCL makes the test for an existing name and the creation one step, so another process
    // cannot slip a file in between. Mode 0600 limits the new file to its owner.
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
             0600);
    if (fd < 0) {
      // Only a taken name is worth another number; a missing folder or denied permission would
      // fail the same way for each one.
      if (errno == EEXIST)
        continue;
      return std::nullopt;
    }
    size_t done = 0;
    while (done < size) {
      // A write may accept fewer bytes than asked. If 4096 of 10000 are taken, the next call
      // starts at offset 4096 with 5904 left. An interrupted call is repeated with nothing
      // counted.
      const ssize_t n = write(fd, bytes + done, size - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts toward success.
    const bool closed = close(fd) == 0;
    if (done != size || !closed) {
      unlink(path.c_str());
      return std::nullopt;
    }
    return path;
  }
  return std::nullopt;
}

}  // namespace

bool BrowserOpenGLView::startDragging(
    CefRefPtr<CefDragData> drag_data,
    CefBrowserHost::DragOperationsMask allowed_ops,
    const desktop::Point& point) {
  // The reset must come before the assignments, as it clears the same members. They in turn must
  // be set before fillPasteboard(), which reads the drag data to choose the types.
  resetDragDrop();
  current_allowed_ops_ = static_cast<uint32_t>(allowed_ops);
  current_drag_data_ = drag_data;

  fillPasteboard();

  desktop::Window* w = window();
  // The drag request needs a mouse event, so one is built from the given point. Without a window
  // its window number is 0 and no drag image is started.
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
    // If no target accepts the drop, the image slides back to where it started.
    request.slide_back = true;
    w->dragImage(request);
  }
  return true;
}

void BrowserOpenGLView::fillPasteboard() {
  pasteboard_ = desktop::Pasteboard::pasteboardWithName(desktop::NSDragPboard);
  if (!pasteboard_)
    return;
  // Declaring types replaces whatever the pasteboard held before, while the addTypes() calls below
  // append to the list. Passing this view as owner makes the platform call
  // pasteboardProvideDataForType() once a receiver wants the contents.
  pasteboard_->declareTypes({kCEFDragDummyPboardType}, this);
  if (!current_drag_data_)
    return;

  if (current_drag_data_->IsLink()) {
    pasteboard_->addTypes({desktop::NSURLPboardType, kNSURLTitlePboardType},
                          this);
  }

  // With a null writer the call copies nothing and returns the size, so drags without a file skip
  // this block.
  size_t contents_size = current_drag_data_->GetFileContents(nullptr);
  if (contents_size > 0) {
    std::string name = current_drag_data_->GetFileName().ToString();
    std::string mime_type =
        CefGetMimeType(ExtensionForMimeLookup(name)).ToString();
    // Without a known MIME type no file is offered at all, and fileUTI_ stays empty. For "cat.png"
    // the lookup goes from "png" to "image/png" and on to "public.png".
    if (!mime_type.empty()) {
      fileUTI_ = desktop::UTTypeCreatePreferredIdentifierForTag(
          desktop::kUTTagClassMIMEType, mime_type);
      pasteboard_->addTypes({desktop::NSFilesPromisePboardType}, this);
      // A file promise carries the types of the promised files as its value. It is set right away,
      // which is why the provider method has no branch for it.
      pasteboard_->setPropertyList(std::vector<std::string>{fileUTI_},
                                   desktop::NSFilesPromisePboardType);
      // The same contents are offered under their own type too, for receivers that take the bytes
      // directly instead of naming a folder.
      pasteboard_->addTypes({fileUTI_}, this);
    }
  }

  if (!current_drag_data_->GetFragmentText().empty())
    pasteboard_->addTypes({desktop::NSStringPboardType}, this);
}

void BrowserOpenGLView::pasteboardProvideDataForType(
    desktop::Pasteboard* pasteboard,
    const std::string& type) {
  // A request can arrive after resetDragDrop() has dropped the data; it is then left unanswered.
  if (!current_drag_data_ || !pasteboard)
    return;

  if (type == desktop::NSURLPboardType) {
    pasteboard->writeURL(current_drag_data_->GetLinkURL().ToString());
  } else if (type == kNSURLTitlePboardType) {
    pasteboard->setString(current_drag_data_->GetLinkTitle().ToString(),
                          kNSURLTitlePboardType);
  } else if (!fileUTI_.empty() && type == fileUTI_) {
    // The size is asked for first so that the handler's buffer can be created to fit, and the
    // second call streams the contents into it.
    size_t size = current_drag_data_->GetFileContents(nullptr);
    CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(size);
    CefRefPtr<CefStreamWriter> writer =
        CefStreamWriter::CreateForHandler(handler.get());
    current_drag_data_->GetFileContents(writer);
    const uint8_t* bytes = static_cast<const uint8_t*>(handler->GetData());
    int64 written = handler->GetDataSize();
    // A null buffer gives an empty range, whatever size was reported.
    pasteboard->setData(
        desktop::PasteboardData(bytes, bytes + (bytes ? written : 0)),
        fileUTI_);
  } else if (type == desktop::NSStringPboardType) {
    pasteboard->setString(current_drag_data_->GetFragmentText().ToString(),
                          desktop::NSStringPboardType);
  } else if (type == kCEFDragDummyPboardType) {
    // The private marker type has no contents, so empty data answers it.
    pasteboard->setData(desktop::PasteboardData(), kCEFDragDummyPboardType);
  }
}

// Called when a receiver accepts the promised file and names its folder as a file URL. The whole
// file is built in memory first, so a failure up to that point leaves nothing on disk. The
// returned path may have a numbered name.
std::optional<std::vector<std::string>>
BrowserOpenGLView::namesOfPromisedFilesDroppedAtDestination(
    const std::string& destination_url) {
  std::optional<std::string> folder = FileURLPath(destination_url);
  if (!folder || !current_drag_data_)
    return std::nullopt;
  size_t expected = current_drag_data_->GetFileContents(nullptr);
  if (expected == 0)
    return std::nullopt;

  // A name that could leave the destination folder is refused outright.
  std::string name = SafeFileName(current_drag_data_->GetFileName().ToString());
  if (name.empty())
    return std::nullopt;

  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(expected);
  CefRefPtr<CefStreamWriter> writer =
      CefStreamWriter::CreateForHandler(handler.get());
  if (!writer)
    return std::nullopt;
  const size_t produced = current_drag_data_->GetFileContents(writer);
  // Releases the stream writer before the buffer is read; the local |handler| reference keeps the
  // bytes alive until they are written out.
  writer = nullptr;
  const int64 size = handler->GetDataSize();
  // The sign is tested before the cast, because a negative size would turn into a huge unsigned
  // one. Anything but the exact expected size counts as failure, so a truncated file is never
  // written.
  if (produced != expected || size < 0 ||
      static_cast<size_t>(size) != expected) {
    return std::nullopt;
  }
  std::optional<std::string> path = WriteNewFile(
      *folder, name, static_cast<const uint8_t*>(handler->GetData()), expected);
  if (!path)
    return std::nullopt;
  return std::vector<std::string>{*path};
}

void BrowserOpenGLView::draggedImageEndedAt(const desktop::Point& screen_point,
                                            desktop::DragOperation operation) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;

  // The platform reports the end in screen coordinates, so the point goes from screen to window
  // and then to the view's top-left origin, which the host expects.
  desktop::Point window_point =
      window() ? window()->convertScreenToBase(screen_point) : screen_point;
  desktop::Point view_point = flipWindowPointToView(window_point);

  // Copy plus move means the target could not decide; the page hears copy.
  if (operation ==
      (desktop::NSDragOperationCopy | desktop::NSDragOperationMove))
    operation = desktop::NSDragOperationCopy;

  if (CefRefPtr<CefBrowserHost> host = browser->GetHost()) {
    // The host hears where and how the drag ended before it hears that the system drag is over;
    // CEF expects the two calls in this order. The drag data is dropped only afterwards.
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
  // The allowed operations last until resetDragDrop() sets them back to none.
  return current_allowed_ops_;
}

// The value stored here is what the next draggingUpdated() returns to the platform, and so what
// the user sees as drop feedback.
void BrowserOpenGLView::setCurrentDragOp(
    CefBrowserHost::DragOperationsMask op) {
  current_drag_op_ = static_cast<uint32_t>(op);
}

// Run at construction, before each new drag and after a finished one. Clearing the drag data also
// makes draggingEntered() treat the next drag as coming from elsewhere.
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
    // The contents are removed from the clone only. The original must keep them, since the
    // pasteboard and the promised file still read from it if the drop lands in another
    // application.
    drag_data->ResetFileContents();
  } else {
    drag_data = CefDragData::Create();
    populateDropData(drag_data, info.draggingPasteboard());
  }

  CefMouseEvent mouseEvent = getDropMouseEvent(info);
  CefBrowserHost::DragOperationsMask mask =
      ToCefMask(info.draggingSourceOperationMask());
  // Enter hands over the drag data and has to come first; the over call that follows gives the
  // page a position at once, without waiting for the mouse to move.
  host->DragTargetDragEnter(drag_data, mouseEvent, mask);
  host->DragTargetDragOver(mouseEvent, mask);

  // Copy is the answer until setCurrentDragOp() stores another one.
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
  // Returns the stored operation, not the source's mask, which only goes to the host as the set of
  // permitted choices.
  return current_drag_op_;
}

// The drag state is kept, because a drag that leaves can come back, and the view's own drag still
// needs its data for other targets.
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
  // Only the position and modifiers are sent, as the host already received the drag data on entry.
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->DragTargetDrop(mouseEvent);
  return true;
}

void BrowserOpenGLView::populateDropData(CefRefPtr<CefDragData> data,
                                         desktop::Pasteboard* pasteboard) {
  if (!data || !pasteboard)
    return;

  // Text and files are read independently, so a drag that carries both fills in both.
  if (pasteboard->hasType(desktop::NSStringPboardType)) {
    if (std::optional<std::string> text =
            pasteboard->stringForType(desktop::NSStringPboardType)) {
      data->SetFragmentText(*text);
    }
  }

  if (pasteboard->hasType(desktop::NSFilenamesPboardType)) {
    desktop::PropertyList plist =
        pasteboard->propertyListForType(desktop::NSFilenamesPboardType);
    // Yields null when the property list holds something other than a list of strings, and no
    // files are added then.
    if (const auto* files = std::get_if<std::vector<std::string>>(&plist)) {
      for (const std::string& path : *files) {
        // The error-code overload keeps a failed lookup from throwing. A path that is missing or
        // cannot be checked is skipped and the rest are still added.
        boost::system::error_code ec;
        if (boost::filesystem::exists(path, ec))
          data->AddFile(path, CefString());
      }
    }
  }
}

}  // namespace client
