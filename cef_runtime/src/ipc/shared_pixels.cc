/*
 * Allocates pixel blocks in sealed memory files and maps received ones after checking them. The
 * creator's object keeps both descriptor and mapping, while the receiver's keeps only the mapping,
 * and the destructor releases whatever the object holds.
 */
#include "ipc/shared_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cef_runtime {
namespace ipc {

namespace {

// No view is larger than 8192x8192 BGRA.
constexpr size_t kMaxSharedBytes = 8192u * 8192u * 4u;
constexpr int kRequiredSeals = F_SEAL_SHRINK | F_SEAL_SEAL;

}  // namespace

SharedPixels::~SharedPixels() {
  if (data_)
    munmap(data_, size_);
  if (fd_ >= 0)
    close(fd_);
}

std::unique_ptr<SharedPixels> SharedPixels::Create(size_t size) {
  if (size == 0 || size > kMaxSharedBytes)
    return nullptr;
  const int fd = memfd_create("view-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0)
    return nullptr;
  // The size has to be set before the seals go on, because a file sealed against growing and
  // shrinking refuses ftruncate.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(fd);
    return nullptr;
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SharedPixels>(
      new SharedPixels(fd, static_cast<uint8_t*>(data), size));
}

std::unique_ptr<SharedPixels> SharedPixels::MapReadOnly(int fd, size_t size) {
  if (fd < 0)
    return nullptr;
  struct stat info;
  const int seals = fcntl(fd, F_GET_SEALS);
  // Without the shrink seal the file could be cut after this check, and reading a mapped page past
  // its end would raise SIGBUS.
  if (size == 0 || size > kMaxSharedBytes || fstat(fd, &info) != 0 ||
      !S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(size) ||
      seals < 0 || (seals & kRequiredSeals) != kRequiredSeals) {
    close(fd);
    return nullptr;
  }
  void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  // The mapping holds its own reference to the file, so the descriptor can go whether or not mmap
  // succeeded.
  close(fd);
  if (data == MAP_FAILED)
    return nullptr;
  return std::unique_ptr<SharedPixels>(
      new SharedPixels(-1, static_cast<uint8_t*>(data), size));
}

}  // namespace ipc
}  // namespace cef_runtime
