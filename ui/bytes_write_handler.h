// A growable in-memory sink for a stream writer: collects the bytes written
// to it (the contents of a dragged file, for one) in a buffer that grows by
// at least a fixed step. Safe to use from several threads.

#ifndef QOR_UI_BYTES_WRITE_HANDLER_H_
#define QOR_UI_BYTES_WRITE_HANDLER_H_

#include <cstddef>
#include <mutex>

#include "include/cef_stream.h"

namespace client {

class BytesWriteHandler : public CefWriteHandler {
 public:
  // |grow| is both the initial capacity and the least amount the buffer
  // grows by.
  explicit BytesWriteHandler(size_t grow);
  ~BytesWriteHandler() override;

  BytesWriteHandler(const BytesWriteHandler&) = delete;
  BytesWriteHandler& operator=(const BytesWriteHandler&) = delete;

  // Writes |size| * |n| bytes at the position; returns |n|, or 0 (nothing
  // written) when the buffer cannot grow enough.
  size_t Write(const void* ptr, size_t size, size_t n) override;
  // SEEK_SET, SEEK_CUR or SEEK_END within the capacity; 0 or -1.
  int Seek(int64 offset, int whence) override;
  int64 Tell() override;
  int Flush() override;
  bool MayBlock() override;

  // The bytes written; valid until the next Write().
  void* GetData() { return data_; }
  // The position: the number of bytes that make up the contents.
  int64 GetDataSize() { return Tell(); }
  size_t capacity();

 private:
  size_t grow_;
  void* data_;
  size_t datasize_;
  int64 offset_ = 0;
  std::mutex lock_;

  IMPLEMENT_REFCOUNTING(BytesWriteHandler);
};

}  // namespace client

#endif  // QOR_UI_BYTES_WRITE_HANDLER_H_
