// Stream readers and writers over files, memory and client handlers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "include/cef_stream.h"

namespace cef_runtime {
namespace {

// Puts files, memory blocks and client handlers behind the common stream reader and writer
// interfaces. The static Create functions check their arguments and return null when no stream can
// be made, so the classes rely on a valid FILE or handler and do not test it again. File streams
// own their FILE and close it on destruction, handler streams pass each call on, and the memory
// reader works on its own copy. Nothing here locks, so the memory reader's position needs outside
// care if threads share it.
class FileWriter : public CefStreamWriter {
 public:
  explicit FileWriter(FILE* file) : file_(file) {}
  ~FileWriter() override { std::fclose(file_); }

  size_t Write(const void* ptr, size_t size, size_t n) override {
    // The result counts whole items, not bytes, as with fwrite; a null buffer or zero item size
    // writes nothing.
    if (!ptr || size == 0)
      return 0;
    return std::fwrite(ptr, size, n, file_);
  }
  int Seek(int64 offset, int whence) override {
    // Returns 0 on success and -1 on failure, the convention the memory reader's Seek follows too.
    return fseeko(file_, offset, whence);
  }
  int64 Tell() override { return ftello(file_); }
  int Flush() override { return std::fflush(file_); }
  bool MayBlock() override { return true; }

 private:
  FILE* file_;
  IMPLEMENT_REFCOUNTING(FileWriter);
};

class HandlerWriter : public CefStreamWriter {
 public:
  // The handler must not be null; CreateForHandler ensures that.
  explicit HandlerWriter(CefRefPtr<CefWriteHandler> handler)
      : handler_(handler) {}

  size_t Write(const void* ptr, size_t size, size_t n) override {
    return handler_->Write(ptr, size, n);
  }
  int Seek(int64 offset, int whence) override {
    return handler_->Seek(offset, whence);
  }
  int64 Tell() override { return handler_->Tell(); }
  int Flush() override { return handler_->Flush(); }
  bool MayBlock() override { return handler_->MayBlock(); }

 private:
  CefRefPtr<CefWriteHandler> handler_;
  IMPLEMENT_REFCOUNTING(HandlerWriter);
};

class FileReader : public CefStreamReader {
 public:
  explicit FileReader(FILE* file) : file_(file) {}
  ~FileReader() override { std::fclose(file_); }

  size_t Read(void* ptr, size_t size, size_t n) override {
    if (!ptr || size == 0)
      return 0;
    return std::fread(ptr, size, n, file_);
  }
  int Seek(int64 offset, int whence) override {
    return fseeko(file_, offset, whence);
  }
  int64 Tell() override { return ftello(file_); }
  // The end flag is set only by a read that runs into the end. After reading exactly the last byte
  // this still gives 0, unlike DataReader, which compares positions. A successful Seek clears the
  // flag.
  int Eof() override { return std::feof(file_) ? 1 : 0; }
  bool MayBlock() override { return true; }

 private:
  FILE* file_;
  IMPLEMENT_REFCOUNTING(FileReader);
};

class DataReader : public CefStreamReader {
 public:
  // Copies the bytes, so the caller may free or change its buffer once the reader exists.
  DataReader(const void* data, size_t size)
      : data_(static_cast<const char*>(data),
              static_cast<const char*>(data) + size) {}

  size_t Read(void* ptr, size_t size, size_t n) override {
    // The zero test also protects the division below.
    if (!ptr || size == 0)
      return 0;
    // Only whole items are delivered. With 10 bytes, position 4 and item size 4, available is 6 /
    // 4 = 1: one item is copied, the position becomes 8 and the last 2 bytes stay unread. Dividing
    // first also keeps items * size within the remaining data, so the product cannot overflow
    // however large n is.
    size_t available = (data_.size() - position_) / size;
    size_t items = n < available ? n : available;
    std::memcpy(ptr, data_.data() + position_, items * size);
    position_ += items * size;
    return items;
  }
  int Seek(int64 offset, int whence) override {
    // An unknown whence yields -1, which the check below rejects.
    int64 base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<int64>(position_)
                 : whence == SEEK_END ? static_cast<int64>(data_.size())
                                      : -1;
    // Positions from 0 up to and including the size are accepted. With 10 bytes, SEEK_END and -3
    // gives 7, while SEEK_END and 1 gives 11 and fails, leaving the position unchanged.
    if (base < 0 || base + offset < 0 ||
        base + offset > static_cast<int64>(data_.size())) {
      return -1;
    }
    position_ = static_cast<size_t>(base + offset);
    return 0;
  }
  int64 Tell() override { return static_cast<int64>(position_); }
  int Eof() override { return position_ >= data_.size() ? 1 : 0; }
  bool MayBlock() override { return false; }

 private:
  std::vector<char> data_;
  size_t position_ = 0;
  IMPLEMENT_REFCOUNTING(DataReader);
};

class HandlerReader : public CefStreamReader {
 public:
  explicit HandlerReader(CefRefPtr<CefReadHandler> handler)
      : handler_(handler) {}

  size_t Read(void* ptr, size_t size, size_t n) override {
    return handler_->Read(ptr, size, n);
  }
  int Seek(int64 offset, int whence) override {
    return handler_->Seek(offset, whence);
  }
  int64 Tell() override { return handler_->Tell(); }
  int Eof() override { return handler_->Eof(); }
  bool MayBlock() override { return handler_->MayBlock(); }

 private:
  CefRefPtr<CefReadHandler> handler_;
  IMPLEMENT_REFCOUNTING(HandlerReader);
};

}  // namespace
}  // namespace cef_runtime

CefRefPtr<CefStreamWriter> CefStreamWriter::CreateForFile(
    const CefString& file_name) {
  std::string path = file_name.ToString();
  // "w" creates the file or empties an existing one; "e" keeps the descriptor from being inherited
  // across exec.
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wbe");
  if (!file)
    return nullptr;
  return new cef_runtime::FileWriter(file);
}

CefRefPtr<CefStreamWriter> CefStreamWriter::CreateForHandler(
    CefRefPtr<CefWriteHandler> handler) {
  if (!handler)
    return nullptr;
  return new cef_runtime::HandlerWriter(handler);
}

CefRefPtr<CefStreamReader> CefStreamReader::CreateForFile(
    const CefString& file_name) {
  std::string path = file_name.ToString();
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rbe");
  if (!file)
    return nullptr;
  return new cef_runtime::FileReader(file);
}

CefRefPtr<CefStreamReader> CefStreamReader::CreateForData(void* data,
                                                          size_t size) {
  // Null data with size 0 is accepted and gives an empty reader that is at its end from the start.
  if (!data && size != 0)
    return nullptr;
  return new cef_runtime::DataReader(data, data ? size : 0);
}

CefRefPtr<CefStreamReader> CefStreamReader::CreateForHandler(
    CefRefPtr<CefReadHandler> handler) {
  if (!handler)
    return nullptr;
  return new cef_runtime::HandlerReader(handler);
}
