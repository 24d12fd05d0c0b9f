// Ownership of the text held by the plain structures of the API.
#include "include/internal/cef_types_wrappers.h"

namespace {

void CopyMember(const cef_string_t& from, cef_string_t* to) {
  cef_string_set(from.str, from.length, to, 1);
}

}  // namespace

CefURLParts& CefURLParts::operator=(const CefURLParts& other) {
  if (this == &other)
    return *this;
  CopyMember(other.spec, &spec);
  CopyMember(other.scheme, &scheme);
  CopyMember(other.username, &username);
  CopyMember(other.password, &password);
  CopyMember(other.host, &host);
  CopyMember(other.port, &port);
  CopyMember(other.origin, &origin);
  CopyMember(other.path, &path);
  CopyMember(other.query, &query);
  return *this;
}

void CefURLParts::Clear() {
  for (cef_string_t* s : {&spec, &scheme, &username, &password, &host, &port,
                          &origin, &path, &query}) {
    cef_string_clear(s);
  }
}
