// Drag data and the stream writers and readers it writes through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/drag_data_impl.h"
#include "include/cef_drag_data.h"
#include "include/cef_stream.h"

namespace {

// Collects everything written in memory, so a test can compare the bytes that came through a
// stream writer. It only appends: Seek reports failure, and Tell is the number of bytes so far.
class StringWriteHandler : public CefWriteHandler {
 public:
  size_t Write(const void* ptr, size_t size, size_t n) override {
    data_.append(static_cast<const char*>(ptr), size * n);
    // The count returned is in items, not bytes, as with fwrite.
    return n;
  }
  int Seek(int64, int) override { return -1; }
  int64 Tell() override { return static_cast<int64>(data_.size()); }
  int Flush() override { return 0; }
  bool MayBlock() override { return false; }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
  IMPLEMENT_REFCOUNTING(StringWriteHandler);
};

TEST(DragDataTest, KindsFollowContents) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  EXPECT_FALSE(data->IsReadOnly());
  EXPECT_FALSE(data->IsLink());
  EXPECT_FALSE(data->IsFragment());
  EXPECT_FALSE(data->IsFile());

  data->SetFragmentText("some text");
  EXPECT_TRUE(data->IsFragment());
  data->SetLinkURL("https://example.com/");
  data->SetLinkTitle("Example");
  EXPECT_TRUE(data->IsLink());
  // A link URL takes precedence: the fragment text is still set, but the data no longer counts as
  // a fragment.
  EXPECT_FALSE(data->IsFragment());
  EXPECT_EQ("Example", data->GetLinkTitle().ToString());

  CefRefPtr<CefDragData> files = CefDragData::Create();
  // The old entry shows that the list is emptied even when the call returns false.
  std::vector<CefString> names = {"stale"};
  EXPECT_FALSE(files->GetFileNames(names));
  EXPECT_TRUE(names.empty());
  files->AddFile("/tmp/a.txt", "a.txt");
  files->AddFile("/tmp/b.txt", "");
  EXPECT_TRUE(files->IsFile());
  ASSERT_TRUE(files->GetFileNames(names));
  ASSERT_EQ(2u, names.size());
  // Paths come back in the order they were added, also for a file with an empty display name.
  EXPECT_EQ("/tmp/b.txt", names[1].ToString());
  EXPECT_FALSE(files->HasImage());
}

TEST(DragDataTest, FileContentsSizeAndWriter) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  // Without a writer the call only reports the size, which is 0 as long as no contents are set.
  EXPECT_EQ(0u, data->GetFileContents(nullptr));
  ASSERT_TRUE(
      cef_runtime::SetDragDataFileContents(data, "notes.txt", "hello world"));
  EXPECT_TRUE(data->IsFile());
  EXPECT_EQ("notes.txt", data->GetFileName().ToString());
  EXPECT_EQ(11u, data->GetFileContents(nullptr));

  CefRefPtr<StringWriteHandler> handler = new StringWriteHandler();
  CefRefPtr<CefStreamWriter> writer =
      CefStreamWriter::CreateForHandler(handler.get());
  EXPECT_EQ(11u, data->GetFileContents(writer));
  EXPECT_EQ("hello world", handler->data());

  data->ResetFileContents();
  // The reset takes the file name away together with the contents.
  EXPECT_EQ(0u, data->GetFileContents(nullptr));
  EXPECT_EQ("", data->GetFileName().ToString());
}

TEST(DragDataTest, ReadOnlyAndClone) {
  CefRefPtr<CefDragData> data = CefDragData::Create();
  data->SetFragmentHtml("<b>x</b>");
  CefRefPtr<CefDragData> frozen = cef_runtime::MakeReadOnlyDragData(data);
  EXPECT_TRUE(frozen->IsReadOnly());
  // Setters on read-only data do nothing and give no sign of it, while SetDragDataFileContents
  // below returns false.
  frozen->SetFragmentHtml("changed");
  frozen->AddFile("/tmp/x", "");
  EXPECT_EQ("<b>x</b>", frozen->GetFragmentHtml().ToString());
  EXPECT_FALSE(frozen->IsFile());
  EXPECT_FALSE(cef_runtime::SetDragDataFileContents(frozen, "f", "c"));

  // A clone of read-only data can be written, and changing it leaves the source as it was.
  CefRefPtr<CefDragData> clone = frozen->Clone();
  EXPECT_FALSE(clone->IsReadOnly());
  clone->SetFragmentHtml("changed");
  EXPECT_EQ("changed", clone->GetFragmentHtml().ToString());
  EXPECT_EQ("<b>x</b>", frozen->GetFragmentHtml().ToString());
}

TEST(StreamTest, FileWriterAndReader) {
  // The process id keeps test processes running at the same time from sharing a file.
  std::string path =
      ::testing::TempDir() + "stream_" + std::to_string(getpid()) + ".bin";
  EXPECT_FALSE(CefStreamWriter::CreateForFile("/nonexistent-dir/x/y"));
  EXPECT_FALSE(CefStreamWriter::CreateForHandler(nullptr));
  {
    // The inner block drops the writer before the file is opened for reading.
    CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForFile(path);
    ASSERT_TRUE(writer);
    // Three items of two bytes: the result is 3, while the position moves on by 6.
    EXPECT_EQ(3u, writer->Write("abcdef", 2, 3));
    EXPECT_EQ(6, writer->Tell());
    EXPECT_EQ(0, writer->Seek(0, SEEK_SET));
    EXPECT_EQ(1u, writer->Write("X", 1, 1));
    EXPECT_EQ(0, writer->Flush());
  }
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForFile(path);
  ASSERT_TRUE(reader);
  char buf[16] = {};
  // Asking for 16 bytes of a 6-byte file gives a short read, and that sets the end-of-file state
  // checked below.
  EXPECT_EQ(6u, reader->Read(buf, 1, sizeof(buf)));
  EXPECT_EQ("Xbcdef", std::string(buf, 6));
  EXPECT_TRUE(reader->Eof());
  std::remove(path.c_str());
  EXPECT_FALSE(CefStreamReader::CreateForFile(path));
}

TEST(StreamTest, DataReaderReadsWholeItemsAndSeeks) {
  char data[] = "0123456789";
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForData(data, 10);
  char buf[8] = {};
  EXPECT_EQ(2u, reader->Read(buf, 4, 2));
  EXPECT_EQ("01234567", std::string(buf, 8));
  EXPECT_EQ(0u, reader->Read(buf, 4, 1));  // only 2 bytes left
  // The failed read took no part of an item, so the position is still 8.
  EXPECT_EQ(8, reader->Tell());
  // Three back from the end of 10 bytes is position 7, which leaves "789".
  EXPECT_EQ(0, reader->Seek(-3, SEEK_END));
  EXPECT_EQ(3u, reader->Read(buf, 1, 8));
  EXPECT_EQ("789", std::string(buf, 3));
  EXPECT_TRUE(reader->Eof());
  // Positions beyond the end or before the start are refused.
  EXPECT_EQ(-1, reader->Seek(1, SEEK_END));
  EXPECT_EQ(-1, reader->Seek(-1, SEEK_SET));
  EXPECT_FALSE(CefStreamReader::CreateForData(nullptr, 4));
}

}  // namespace
