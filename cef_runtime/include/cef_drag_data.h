// CefDragData: what is being dragged, a link, a text or HTML fragment, or
// files (paths dragged in, or one file's contents dragged out). Drag data the
// runtime hands to the client may be read-only; Clone() gives a writable copy.
#ifndef CEF_INCLUDE_CEF_DRAG_DATA_H_
#define CEF_INCLUDE_CEF_DRAG_DATA_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_stream.h"
#include "include/internal/cef_types_wrappers.h"

class CefDragData : public virtual CefBaseRefCounted {
 public:
  // New, empty and writable.
  static CefRefPtr<CefDragData> Create();

  virtual CefRefPtr<CefDragData> Clone() = 0;
  virtual bool IsReadOnly() = 0;

  // A link is being dragged (its URL is set).
  virtual bool IsLink() = 0;
  // Text or HTML is being dragged (and no link).
  virtual bool IsFragment() = 0;
  // Files or file contents are being dragged (and no link).
  virtual bool IsFile() = 0;

  virtual CefString GetLinkURL() = 0;
  virtual CefString GetLinkTitle() = 0;
  virtual CefString GetLinkMetadata() = 0;
  virtual CefString GetFragmentText() = 0;
  virtual CefString GetFragmentHtml() = 0;
  virtual CefString GetFragmentBaseURL() = 0;
  // Name of the file whose contents are dragged out of the browser.
  virtual CefString GetFileName() = 0;
  // Writes the dragged-out file contents to |writer| and returns the number
  // of bytes written; with a null |writer| returns the size only.
  virtual size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) = 0;
  // Replaces |names| with the paths of the files dragged in; false when
  // there are none.
  virtual bool GetFileNames(std::vector<CefString>& names) = 0;

  // Setters do nothing on read-only data.
  virtual void SetLinkURL(const CefString& url) = 0;
  virtual void SetLinkTitle(const CefString& title) = 0;
  virtual void SetLinkMetadata(const CefString& data) = 0;
  virtual void SetFragmentText(const CefString& text) = 0;
  virtual void SetFragmentHtml(const CefString& html) = 0;
  virtual void SetFragmentBaseURL(const CefString& base_url) = 0;
  // Drops the dragged-out file contents and file name.
  virtual void ResetFileContents() = 0;
  // Adds a file dragged in; |display_name| may be empty.
  virtual void AddFile(const CefString& path,
                       const CefString& display_name) = 0;

  // Drag images are not supported by this runtime: false and (0, 0).
  virtual bool HasImage() = 0;
  virtual CefPoint GetImageHotspot() = 0;
};

#endif  // CEF_INCLUDE_CEF_DRAG_DATA_H_
