#include "common/utf_conversion.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cef_runtime {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Text up to this many units is converted in a stack buffer first.
constexpr size_t kShortText = 64;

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

// Copies the leading run of ASCII bytes of |s| into |dest| unit for unit
// and returns its length; sixteen, then eight bytes at a time where SSE2 is
// there.
size_t WidenAsciiPrefix(const unsigned char* s, size_t len, char16_t* dest) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= len; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(v))
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                     _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 8),
                     _mm_unpackhi_epi8(v, zero));
  }
  if (i + 8 <= len) {
    __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
    if (!_mm_movemask_epi8(v)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                       _mm_unpacklo_epi8(v, zero));
      i += 8;
    }
  }
#endif
  for (; i < len && s[i] < 0x80; ++i)
    dest[i] = s[i];
  return i;
}

// Copies the leading run of UTF-16 units below 0x80 of |s| into |dest| byte
// for unit and returns its length; sixteen, then eight units at a time where
// SSE2 is there.
size_t NarrowAsciiPrefix(const char16_t* s, size_t len, char* dest) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i non_ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= len; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    __m128i high = _mm_and_si128(_mm_or_si128(a, b), non_ascii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                     _mm_packus_epi16(a, b));
  }
  if (i + 8 <= len) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i high = _mm_and_si128(a, non_ascii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) == 0xFFFF) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i),
                       _mm_packus_epi16(a, a));
      i += 8;
    }
  }
#endif
  for (; i < len && s[i] < 0x80; ++i)
    dest[i] = static_cast<char>(s[i]);
  return i;
}

}  // namespace

bool Utf8ToUtf16(const char* utf8, size_t len, std::u16string* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  // Short ASCII text (names, most values) widens on the stack and is stored
  // with one copy, sparing the string's fill of room it then overwrites.
  if (len <= kShortText) {
    char16_t buf[kShortText];
    if (WidenAsciiPrefix(s, len, buf) == len) {
      out->assign(buf, len);
      return true;
    }
  }
  // UTF-8 never takes fewer bytes than UTF-16 takes units, so |len| units
  // are room enough; ASCII text (the common case) widens in bulk.
  out->resize(len);
  char16_t* dest = &(*out)[0];
  size_t i = WidenAsciiPrefix(s, len, dest);
  if (i == len)
    return true;
  size_t o = i;
  bool clean = true;
  auto put = [&](char32_t cp) {
    if (cp < 0x10000) {
      dest[o++] = static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      dest[o++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      dest[o++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  };
  while (i < len) {
    unsigned char c = s[i];
    if (c < 0x80) {
      dest[o++] = c;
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
      put(kReplacement);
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
      put(kReplacement);
      clean = false;
      i += j;
      continue;
    }
    put(cp);
    i += extra + 1;
  }
  out->resize(o);
  return clean;
}

void AppendUtf16AsUtf8(const char16_t* s, size_t len, std::string* out) {
  if (len <= kShortText) {
    char buf[kShortText];
    if (NarrowAsciiPrefix(s, len, buf) == len) {
      out->append(buf, len);
      return;
    }
  }
  const size_t at = out->size();
  // ASCII text (the common case) narrows in bulk into room for all of it.
  out->resize(at + len);
  size_t i = NarrowAsciiPrefix(s, len, &(*out)[at]);
  if (i == len)
    return;
  out->resize(at + i);
  out->reserve(at + i + (len - i) * 3);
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
