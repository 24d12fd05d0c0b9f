// Drag data as the browser hands it to the view: a link, a fragment, one
// file's contents dragged out, or files dragged in.

#ifndef QOR_TESTS_UNIT_UI_FAKE_DRAG_DATA_H_
#define QOR_TESTS_UNIT_UI_FAKE_DRAG_DATA_H_

#include <string>
#include <vector>

#include "include/cef_drag_data.h"

namespace ui_test {

// Which kind of drag this is follows from the fields that are filled in, so tests set the public
// fields directly. A link URL takes precedence over everything else.
class FakeDragData : public CefDragData {
 public:
  std::string link_url;
  std::string link_title;
  std::string fragment_text;
  std::string file_name;
  std::string contents;
  std::vector<std::string> files;

  CefRefPtr<CefDragData> Clone() override {
    // The strings and the list are copied by value, so later changes to one object do not show in
    // the other. A new field has to be copied here too, or clones lose it.
    CefRefPtr<FakeDragData> copy = new FakeDragData();
    copy->link_url = link_url;
    copy->link_title = link_title;
    copy->fragment_text = fragment_text;
    copy->file_name = file_name;
    copy->contents = contents;
    copy->files = files;
    return copy.get();
  }
  bool IsReadOnly() override { return false; }
  bool IsLink() override { return !link_url.empty(); }
  bool IsFragment() override {
    return link_url.empty() && !fragment_text.empty();
  }
  // Text and files may be present together; without a link, both IsFragment and IsFile are then
  // true.
  bool IsFile() override {
    return link_url.empty() && (!contents.empty() || !files.empty());
  }
  CefString GetLinkURL() override { return link_url; }
  CefString GetLinkTitle() override { return link_title; }
  CefString GetLinkMetadata() override { return CefString(); }
  CefString GetFragmentText() override { return fragment_text; }
  CefString GetFragmentHtml() override { return CefString(); }
  CefString GetFragmentBaseURL() override { return CefString(); }
  CefString GetFileName() override { return file_name; }
  size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) override {
    // A null writer turns the call into a size query. Otherwise the item size is 1, so the
    // writer's item count is also the number of bytes written.
    if (!writer)
      return contents.size();
    return writer->Write(contents.data(), 1, contents.size());
  }
  bool GetFileNames(std::vector<CefString>& names) override {
    // Replaces whatever the caller's list held, even when there are no files and the result is
    // false.
    names.assign(files.begin(), files.end());
    return !files.empty();
  }
  void SetLinkURL(const CefString& url) override { link_url = url; }
  void SetLinkTitle(const CefString& title) override { link_title = title; }
  void SetLinkMetadata(const CefString&) override {}
  void SetFragmentText(const CefString& text) override { fragment_text = text; }
  void SetFragmentHtml(const CefString&) override {}
  void SetFragmentBaseURL(const CefString&) override {}
  // Only the dragged-out file is reset. Entries in files stay, so IsFile can still be true
  // afterwards.
  void ResetFileContents() override {
    contents.clear();
    file_name.clear();
  }
  // The display name is dropped; only the path is kept.
  void AddFile(const CefString& path, const CefString&) override {
    files.push_back(path);
  }
  bool HasImage() override { return false; }
  CefPoint GetImageHotspot() override { return CefPoint(); }

 private:
  IMPLEMENT_REFCOUNTING(FakeDragData);
};

}  // namespace ui_test

#endif  // QOR_TESTS_UNIT_UI_FAKE_DRAG_DATA_H_
