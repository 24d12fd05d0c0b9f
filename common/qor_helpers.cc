/*
 * Wraps the POSIX process and thread ids and CEF's URL parser, with an empty URI counted as valid
 * without parsing.
 */
#include "common/qor_helpers.h"

#include <pthread.h>
#include <unistd.h>

#include "include/cef_parser.h"

int QORHelpers::getPid() {
  return static_cast<int>(getpid());
}

uint32_t QORHelpers::getThreadId() {
  // pthread_t is an integer type on Linux.
  return static_cast<uint32_t>(static_cast<uint64_t>(pthread_self()));
}

bool QORHelpers::UriIsValid(std::string uri) {
  if (uri.empty())
    return true;
  CefURLParts parts;
  // The parsed parts are discarded; just the verdict matters.
  return CefParseURL(uri, parts);
}
