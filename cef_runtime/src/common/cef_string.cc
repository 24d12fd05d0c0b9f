// CefString's storage and the C string helpers. Ill-formed input never
// fails: each bad sequence becomes U+FFFD.
#include "include/internal/cef_string.h"

#include <cstring>

#include "common/utf_conversion.h"

CefString::CefString(const std::string& utf8) {
  FromString(utf8);
}

CefString::CefString(const char* utf8) {
  if (utf8)
    FromString(utf8, std::strlen(utf8));
}

CefString::CefString(const char16* utf16) {
  if (utf16)
    str_ = utf16;
}

CefString::CefString(const char16* utf16, size_t length) {
  if (utf16)
    str_.assign(utf16, length);
}

CefString::CefString(const cef_string_t* str) {
  if (str && str->str)
    str_.assign(str->str, str->length);
}

bool CefString::FromString(const std::string& utf8) {
  return cef_runtime::Utf8ToUtf16(utf8.data(), utf8.size(), &str_);
}

bool CefString::FromString(const char* utf8, size_t length) {
  if (!utf8) {
    str_.clear();
    return true;
  }
  return cef_runtime::Utf8ToUtf16(utf8, length, &str_);
}

std::string CefString::ToString() const {
  std::string out;
  cef_runtime::AppendUtf16AsUtf8(str_.data(), str_.size(), &out);
  return out;
}

void CefString::CopyTo(cef_string_t* out) const {
  if (out)
    cef_string_utf16_set(str_.data(), str_.size(), out, 1);
}

namespace {
void FreeOwned(char16* str) {
  delete[] str;
}
}  // namespace

int cef_string_utf16_set(const char16* src,
                         size_t src_len,
                         cef_string_utf16_t* output,
                         int copy) {
  if (!output)
    return 0;
  cef_string_utf16_clear(output);
  if (!src || src_len == 0) {
    return 1;
  }
  if (copy) {
    char16* buf = new char16[src_len + 1];
    std::memcpy(buf, src, src_len * sizeof(char16));
    buf[src_len] = 0;
    output->str = buf;
    output->dtor = FreeOwned;
  } else {
    output->str = const_cast<char16*>(src);
    output->dtor = nullptr;
  }
  output->length = src_len;
  return 1;
}

void cef_string_utf16_clear(cef_string_utf16_t* str) {
  if (!str)
    return;
  if (str->str && str->dtor)
    str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

int cef_string_utf8_to_utf16(const char* src,
                             size_t src_len,
                             cef_string_utf16_t* output) {
  CefString s;
  s.FromString(src, src_len);
  s.CopyTo(output);
  return 1;
}
