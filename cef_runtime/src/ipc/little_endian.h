// The wire's 32-bit little-endian integers (frame lengths and the codec's
// counts and values), read and written byte by byte whatever the host order.
#ifndef CEF_RUNTIME_SRC_IPC_LITTLE_ENDIAN_H_
#define CEF_RUNTIME_SRC_IPC_LITTLE_ENDIAN_H_

#include <cstdint>

namespace cef_runtime {
namespace ipc {

inline uint32_t ReadLe32(const void* p) {
  const unsigned char* u = static_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(u[0]) | static_cast<uint32_t>(u[1]) << 8 |
         static_cast<uint32_t>(u[2]) << 16 | static_cast<uint32_t>(u[3]) << 24;
}

inline void StoreLe32(uint32_t v, char* p) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_LITTLE_ENDIAN_H_
