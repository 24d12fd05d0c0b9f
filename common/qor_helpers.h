// Small process-wide helpers: process and thread ids as written in log lines,
// and the URI syntax check used for the proxy switch.
#ifndef QOR_COMMON_QOR_HELPERS_H_
#define QOR_COMMON_QOR_HELPERS_H_

#include <cstdint>
#include <string>

class QORHelpers {
 public:
  // The process id (getpid).
  static int getPid();
  // The low 32 bits of the calling thread's POSIX thread identifier; log
  // lines write it in lower-case hexadecimal without prefix.
  static uint32_t getThreadId();
  // True for the empty text and for every text CefParseURL accepts.
  static bool UriIsValid(std::string uri);

  QORHelpers() = delete;
};

#endif  // QOR_COMMON_QOR_HELPERS_H_
