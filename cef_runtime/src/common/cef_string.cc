// UTF-8 <-> UTF-16 conversion for CefString. Ill-formed input never fails:
// each bad sequence becomes U+FFFD.
#include "include/internal/cef_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(char32_t cp, std::u16string* out) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length of the leading run of ASCII bytes, checked eight bytes at a time.
size_t AsciiPrefix(const unsigned char* s, size_t len) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= len; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, s + i, sizeof(word));
    if (word & kHighBits)
      break;
  }
  while (i < len && s[i] < 0x80)
    ++i;
  return i;
}

// Length of the leading run of UTF-16 units below 0x80, four at a time.
size_t AsciiPrefix(const char16_t* s, size_t len) {
  constexpr uint64_t kNonAsciiBits = 0xFF80FF80FF80FF80ULL;
  static_assert(sizeof(char16_t) * 4 == sizeof(uint64_t), "four units a word");
  size_t i = 0;
  for (; i + 4 <= len; i += 4) {
    uint64_t word;
    std::memcpy(&word, s + i, sizeof(word));
    if (word & kNonAsciiBits)
      break;
  }
  while (i < len && s[i] < 0x80)
    ++i;
  return i;
}

// Decodes UTF-8 into UTF-16; returns false when a replacement was needed.
bool DecodeUtf8(const char* data, size_t len, std::u16string* out) {
  out->clear();
  out->reserve(len);
  bool clean = true;
  const auto* s = reinterpret_cast<const unsigned char*>(data);
  // ASCII text (the common case) widens unit for unit.
  size_t i = AsciiPrefix(s, len);
  if (i) {
    out->resize(i);
    char16_t* dest = &(*out)[0];
    for (size_t k = 0; k < i; ++k)
      dest[k] = s[k];
  }
  while (i < len) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out->push_back(c);
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      AppendUtf16(kReplacement, out);
      clean = false;
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= len || (s[i + j] & 0xC0) != 0x80)
        break;
      cp = (cp << 6) | (s[i + j] & 0x3F);
    }
    if (j <= static_cast<size_t>(extra) || cp < min || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      // One replacement per maximal bad prefix, then resume after it.
      AppendUtf16(kReplacement, out);
      clean = false;
      i += j;
      continue;
    }
    AppendUtf16(cp, out);
    i += extra + 1;
  }
  return clean;
}

}  // namespace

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
  return DecodeUtf8(utf8.data(), utf8.size(), &str_);
}

bool CefString::FromString(const char* utf8, size_t length) {
  if (!utf8) {
    str_.clear();
    return true;
  }
  return DecodeUtf8(utf8, length, &str_);
}

std::string CefString::ToString() const {
  std::string out;
  out.reserve(str_.size());
  // ASCII text (the common case) narrows unit for unit.
  size_t i = AsciiPrefix(str_.data(), str_.size());
  if (i) {
    out.resize(i);
    char* dest = &out[0];
    for (size_t k = 0; k < i; ++k)
      dest[k] = static_cast<char>(str_[k]);
  }
  for (; i < str_.size(); ++i) {
    char32_t c = str_[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < str_.size() &&
        str_[i + 1] >= 0xDC00 && str_[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (str_[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(c, &out);
  }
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
