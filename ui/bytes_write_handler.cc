/*
 * Stores stream output at a movable position in one heap block, which Write enlarges and Seek
 * moves about in. The contents are taken to run from the start of the block to the position, so
 * seeking back also lowers what GetDataSize reports. A mutex covers writing, seeking and telling,
 * but a pointer from GetData is used outside it and goes stale once the block moves.
 */
#include "ui/bytes_write_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace client {

BytesWriteHandler::BytesWriteHandler(size_t grow)
    : grow_(grow), data_(std::malloc(grow)), datasize_(data_ ? grow : 0) {}

BytesWriteHandler::~BytesWriteHandler() {
  std::free(data_);
}

size_t BytesWriteHandler::Write(const void* ptr, size_t size, size_t n) {
  std::lock_guard<std::mutex> guard(lock_);
  if (n != 0 && size > std::numeric_limits<size_t>::max() / n)
    return 0;
  size_t bytes = size * n;
  size_t position = static_cast<size_t>(offset_);
  if (bytes > std::numeric_limits<size_t>::max() - position)
    return 0;

  // Grows even when the data would fit exactly: with a capacity and step of 16, writing 16 bytes
  // at position 0 makes the capacity 32.
  if (position + bytes >= datasize_) {
    size_t add = std::max(grow_, bytes);
    if (add > std::numeric_limits<size_t>::max() - datasize_)
      return 0;
    size_t new_size = datasize_ + add;
    // Seek handles the capacity as int64, so a larger block is refused.
    if (new_size > static_cast<size_t>(std::numeric_limits<int64>::max()))
      return 0;
    void* grown = std::realloc(data_, new_size);
    if (!grown)
      return 0;
    // Replaced only on success, because a failed realloc leaves the old block allocated.
    data_ = grown;
    datasize_ = new_size;
  }

  if (bytes > 0)
    std::memcpy(static_cast<char*>(data_) + position, ptr, bytes);
  offset_ += static_cast<int64>(bytes);
  return n;
}

int BytesWriteHandler::Seek(int64 offset, int whence) {
  std::lock_guard<std::mutex> guard(lock_);
  const int64 capacity = static_cast<int64>(datasize_);
  int64 target;
  switch (whence) {
    case SEEK_SET:
      if (offset < 0 || offset > capacity)
        return -1;
      target = offset;
      break;
    case SEEK_CUR:
      // 0 <= offset_ + offset <= capacity, without overflowing.
      if (offset < -offset_ || offset > capacity - offset_)
        return -1;
      target = offset_ + offset;
      break;
    case SEEK_END: {
      // Negating the lowest int64 would overflow, so it is rejected first.
      if (offset == std::numeric_limits<int64>::min())
        return -1;
      int64 magnitude = offset < 0 ? -offset : offset;
      if (magnitude > capacity)
        return -1;
      target = capacity - magnitude;
      break;
    }
    default:
      return -1;
  }
  offset_ = target;
  return 0;
}

int64 BytesWriteHandler::Tell() {
  std::lock_guard<std::mutex> guard(lock_);
  return offset_;
}

int BytesWriteHandler::Flush() {
  return 0;
}

bool BytesWriteHandler::MayBlock() {
  return false;
}

size_t BytesWriteHandler::capacity() {
  std::lock_guard<std::mutex> guard(lock_);
  return datasize_;
}

}  // namespace client
