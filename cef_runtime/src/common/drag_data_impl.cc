// Drag data held in memory.
#include "common/drag_data_impl.h"

#include <string>
#include <vector>

namespace cef_runtime {
namespace {

// Keeps the parts of a drag (link, fragment, files) as plain values and guards them with a
// read-only flag fixed at construction. The setters check that flag and do nothing when it is set,
// so a read-only object keeps its contents; Clone() gives a writable copy.
// SetDragDataFileContents() and MakeReadOnlyDragData() accept any CefDragData and use dynamic_cast
// to find out whether it is a DragDataImpl, whose extra methods they need.
struct DragContents {
  CefString link_url;
  CefString link_title;
  CefString link_metadata;
  CefString fragment_text;
  CefString fragment_html;
  CefString fragment_base_url;
  // Set and reset together with file_contents; file_paths is a separate list that neither step
  // touches.
  CefString file_name;
  std::string file_contents;
  std::vector<CefString> file_paths;
};

class DragDataImpl : public CefDragData {
 public:
  DragDataImpl(const DragContents& contents, bool read_only)
      : contents_(contents), read_only_(read_only) {}

  CefRefPtr<CefDragData> Clone() override {
    return new DragDataImpl(contents_, false);
  }
  bool IsReadOnly() override { return read_only_; }

  // A link URL takes precedence: while it is set, IsFragment() and IsFile() are false. Without
  // one, those two can both be true.
  bool IsLink() override { return !contents_.link_url.empty(); }
  bool IsFragment() override {
    return !IsLink() && (!contents_.fragment_text.empty() ||
                         !contents_.fragment_html.empty());
  }
  bool IsFile() override {
    return !IsLink() &&
           (!contents_.file_paths.empty() || !contents_.file_name.empty());
  }

  CefString GetLinkURL() override { return contents_.link_url; }
  CefString GetLinkTitle() override { return contents_.link_title; }
  CefString GetLinkMetadata() override { return contents_.link_metadata; }
  CefString GetFragmentText() override { return contents_.fragment_text; }
  CefString GetFragmentHtml() override { return contents_.fragment_html; }
  CefString GetFragmentBaseURL() override {
    return contents_.fragment_base_url;
  }
  CefString GetFileName() override { return contents_.file_name; }
  size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) override {
    const std::string& data = contents_.file_contents;
    // A null writer asks for the size alone; with empty contents the writer is not called and 0 is
    // returned.
    if (!writer || data.empty())
      return data.size();
    // With an item size of 1, the count passed is in bytes.
    return writer->Write(data.data(), 1, data.size());
  }
  // Replaces names, and returns false for a file known only by its name, as SetFileContents() adds
  // no path.
  bool GetFileNames(std::vector<CefString>& names) override {
    names = contents_.file_paths;
    return !names.empty();
  }

  void SetLinkURL(const CefString& url) override {
    Change(&contents_.link_url, url);
  }
  void SetLinkTitle(const CefString& title) override {
    Change(&contents_.link_title, title);
  }
  void SetLinkMetadata(const CefString& data) override {
    Change(&contents_.link_metadata, data);
  }
  void SetFragmentText(const CefString& text) override {
    Change(&contents_.fragment_text, text);
  }
  void SetFragmentHtml(const CefString& html) override {
    Change(&contents_.fragment_html, html);
  }
  void SetFragmentBaseURL(const CefString& base_url) override {
    Change(&contents_.fragment_base_url, base_url);
  }
  // Leaves file_paths alone, so IsFile() can still be true afterwards.
  void ResetFileContents() override {
    if (read_only_)
      return;
    contents_.file_name.clear();
    contents_.file_contents.clear();
  }
  void AddFile(const CefString& path, const CefString& display_name) override {
    (void)display_name;
    // An empty path is ignored, which keeps it from making IsFile() true.
    if (read_only_ || path.empty())
      return;
    contents_.file_paths.push_back(path);
  }

  bool HasImage() override { return false; }
  CefPoint GetImageHotspot() override { return CefPoint(); }

  // Not part of CefDragData, so it is reached through SetDragDataFileContents(). False means
  // read-only, with nothing changed.
  bool SetFileContents(const CefString& file_name,
                       const std::string& contents) {
    if (read_only_)
      return false;
    contents_.file_name = file_name;
    contents_.file_contents = contents;
    return true;
  }
  const DragContents& contents() const { return contents_; }

 private:
  void Change(CefString* member, const CefString& value) {
    if (!read_only_)
      *member = value;
  }

  DragContents contents_;
  bool read_only_;

  IMPLEMENT_REFCOUNTING(DragDataImpl);
};

}  // namespace

bool SetDragDataFileContents(CefRefPtr<CefDragData> drag_data,
                             const CefString& file_name,
                             const std::string& contents) {
  // A null drag_data also gives a null impl, hence false.
  auto* impl = dynamic_cast<DragDataImpl*>(drag_data.get());
  return impl && impl->SetFileContents(file_name, contents);
}

CefRefPtr<CefDragData> MakeReadOnlyDragData(CefRefPtr<CefDragData> drag_data) {
  if (!drag_data)
    return nullptr;
  // The runtime's own data is copied even if it is already read-only, so later changes to the
  // source do not reach the result.
  auto* impl = dynamic_cast<DragDataImpl*>(drag_data.get());
  if (impl)
    return new DragDataImpl(impl->contents(), true);
  // Another implementation: copy what the interface exposes.
  DragContents contents;
  contents.link_url = drag_data->GetLinkURL();
  contents.link_title = drag_data->GetLinkTitle();
  contents.link_metadata = drag_data->GetLinkMetadata();
  contents.fragment_text = drag_data->GetFragmentText();
  contents.fragment_html = drag_data->GetFragmentHtml();
  contents.fragment_base_url = drag_data->GetFragmentBaseURL();
  contents.file_name = drag_data->GetFileName();
  // The result can be ignored, since an empty list is a valid outcome.
  drag_data->GetFileNames(contents.file_paths);
  return new DragDataImpl(contents, true);
}

}  // namespace cef_runtime

CefRefPtr<CefDragData> CefDragData::Create() {
  return new cef_runtime::DragDataImpl(cef_runtime::DragContents(), false);
}
