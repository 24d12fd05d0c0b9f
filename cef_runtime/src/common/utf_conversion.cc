#include "common/utf_conversion.h"

#include <cstdint>
#include <cstring>

namespace cef_runtime {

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

}  // namespace

bool Utf8ToUtf16(const char* utf8, size_t len, std::u16string* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  // ASCII text (the common case) widens unit for unit.
  size_t i = AsciiPrefix(s, len);
  out->resize(i);
  char16_t* dest = &(*out)[0];
  for (size_t k = 0; k < i; ++k)
    dest[k] = s[k];
  if (i == len)
    return true;
  out->reserve(len);
  bool clean = true;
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

void AppendUtf16AsUtf8(const char16_t* s, size_t len, std::string* out) {
  // ASCII text (the common case) narrows unit for unit.
  size_t i = AsciiPrefix(s, len);
  if (i) {
    const size_t at = out->size();
    out->resize(at + i);
    char* dest = &(*out)[at];
    for (size_t k = 0; k < i; ++k)
      dest[k] = static_cast<char>(s[k]);
  }
  if (i == len)
    return;
  out->reserve(out->size() + (len - i) * 3);
  for (; i < len; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(c, out);
  }
}

}  // namespace cef_runtime
