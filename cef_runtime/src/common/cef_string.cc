// CefString's storage and the C string helpers. Ill-formed input never
// fails: each bad sequence becomes U+FFFD.
#include "include/internal/cef_string.h"

#include <cstring>

#include "common/utf_conversion.h"

// Holds UTF-16 text in str_ and, when attached_ points to a cef_string_t, keeps that structure in
// step with it. The From... setters convert their input, store it in str_ and call Changed(),
// which copies the text out to the structure; PullFromStruct() goes the other way and refreshes
// str_ from it. The C helpers further down manage the buffer, length and dtor of such structures.
// Moving from or to an attached string copies the text, so the source then keeps its own.
CefString::CefString(CefString&& other) noexcept {
  *this = std::move(other);
}

// Copies text, not attachment: an attached target stays bound to its structure, which receives the
// new text through FromString16().
CefString& CefString::operator=(const CefString& other) {
  if (this != &other)
    FromString16(other.text());
  return *this;
}

CefString& CefString::operator=(CefString&& other) noexcept {
  if (this == &other)
    return *this;
  if (attached_ || other.attached_) {
    // A structure is involved: its text is copied, never the reference.
    FromString16(other.text());
    return *this;
  }
  str_ = std::move(other.str_);
  owner_ = owner_ || other.owner_;
  other.str_.clear();
  other.owner_ = false;
  return *this;
}

CefString::CefString(const std::string& utf8) {
  FromString(utf8);
}

CefString::CefString(const char* utf8) {
  if (utf8)
    FromString(utf8, std::strlen(utf8));
}

CefString::CefString(const char16* utf16) {
  if (utf16)
    FromString16(utf16);
}

CefString::CefString(const char16* utf16, size_t length) {
  if (utf16)
    FromString16(std::u16string(utf16, length));
}

CefString::CefString(const std::wstring& wide) {
  FromWString(wide);
}

// The const is cast away because later changes are written through to the structure; a null str
// leaves the string unattached.
CefString::CefString(const cef_string_t* str)
    : attached_(const_cast<cef_string_t*>(str)) {}

void CefString::PullFromStruct() const {
  const cef_string_t* s = attached_;
  if (!s->str || s->length == 0) {
    str_.clear();
    return;
  }
  // Equal text is left alone, so pointers into str_ stay valid while the structure is unchanged.
  if (str_.size() != s->length ||
      std::char_traits<char16>::compare(str_.data(), s->str, s->length) != 0) {
    str_.assign(s->str, s->length);
  }
}

// Must follow a change of str_ made while attached; otherwise the next PullFromStruct() would
// bring the structure's old text back.
void CefString::Changed() {
  if (attached_)
    cef_string_utf16_set(str_.data(), str_.size(), attached_, 1);
  else if (!str_.empty())
    owner_ = true;
}

CefString& CefString::operator=(const char* utf8) {
  if (utf8)
    FromString(utf8, std::strlen(utf8));
  else
    clear();
  return *this;
}

bool CefString::FromString(const std::string& utf8) {
  return FromString(utf8.data(), utf8.size());
}

bool CefString::FromString(const char* utf8, size_t length) {
  bool clean = true;
  if (!utf8)
    str_.clear();
  else
    clean = cef_runtime::Utf8ToUtf16(utf8, length, &str_);
  Changed();
  return clean;
}

void CefString::FromString16(const std::u16string& utf16) {
  str_ = utf16;
  Changed();
}

bool CefString::FromWString(const std::wstring& wide) {
  std::u16string out;
  bool clean = true;
  out.reserve(wide.size());
  for (wchar_t c : wide) {
    uint32_t code = static_cast<uint32_t>(c);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      clean = false;
    } else if (code >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose high bits 0x3D give
      // 0xD83D and low bits 0x200 give 0xDE00.
      code -= 0x10000;
      out.push_back(static_cast<char16>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16>(code));
    }
  }
  FromString16(out);
  return clean;
}

bool CefString::FromASCII(const char* ascii) {
  std::u16string out;
  for (const char* p = ascii; p && *p; ++p) {
    // Gives up before anything is stored, so the old text survives a false return; a null pointer
    // skips the loop and stores empty text.
    if (static_cast<unsigned char>(*p) > 0x7F)
      return false;
    out.push_back(static_cast<char16>(*p));
  }
  FromString16(out);
  return true;
}

void CefString::clear() {
  str_.clear();
  if (attached_)
    cef_string_utf16_clear(attached_);
}

std::string CefString::ToString() const {
  const std::u16string& t = text();
  std::string out;
  cef_runtime::AppendUtf16AsUtf8(t.data(), t.size(), &out);
  return out;
}

std::wstring CefString::ToWString() const {
  const std::u16string& t = text();
  std::wstring out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    // The bound check stops a high surrogate at the very end from pairing past the text; the next
    // branch turns it into U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
        t[i + 1] <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) +
                                         (t[i + 1] - 0xDC00)));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(0xFFFD));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

bool CefString::AttachToUserFree(cef_string_userfree_t str) {
  if (!str)
    return false;
  if (str->str && str->length)
    FromString16(std::u16string(str->str, str->length));
  else
    clear();
  // The text has been copied by now, so the structure and its buffer can both be released; the
  // caller must not use str again.
  cef_string_userfree_utf16_free(str);
  return true;
}

cef_string_userfree_t CefString::DetachToUserFree() {
  cef_string_userfree_t out = cef_string_userfree_utf16_alloc();
  const std::u16string& t = text();
  cef_string_utf16_set(t.data(), t.size(), out, 1);
  clear();
  return out;
}

void CefString::CopyTo(cef_string_t* out) const {
  if (out) {
    const std::u16string& t = text();
    cef_string_utf16_set(t.data(), t.size(), out, 1);
  }
}

cef_string_userfree_utf16_t cef_string_userfree_utf16_alloc() {
  return new cef_string_utf16_t{nullptr, 0, nullptr};
}

void cef_string_userfree_utf16_free(cef_string_userfree_utf16_t str) {
  if (!str)
    return;
  cef_string_utf16_clear(str);
  delete str;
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
  // Frees the old buffer first, so src must not point into output's own text.
  cef_string_utf16_clear(output);
  if (!src || src_len == 0) {
    return 1;
  }
  if (copy) {
    // One unit more for the terminator: 3 units allocate 4, copy 6 bytes and put the zero at index
    // 3, while length stays 3.
    char16* buf = new char16[src_len + 1];
    std::memcpy(buf, src, src_len * sizeof(char16));
    buf[src_len] = 0;
    output->str = buf;
    output->dtor = FreeOwned;
  } else {
    // Borrowed, not copied: with no dtor, cef_string_utf16_clear() does not free it, so the caller
    // keeps src alive while output is in use.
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
