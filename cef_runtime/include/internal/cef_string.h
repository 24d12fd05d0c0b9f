// CefString: the API's string type. Text is held as UTF-16, as in the
// framework's default build; system code converts to UTF-8 std::string at the
// call with ToString() and back with the std::string constructor.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <ostream>
#include <string>

typedef char16_t char16;

// The C structure the API uses for strings inside plain structs
// (for example CefURLParts). `str` is owned when `dtor` is set.
typedef struct _cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
} cef_string_utf16_t;
typedef cef_string_utf16_t cef_string_t;

// C helpers over cef_string_t; set copies (copy != 0) or borrows the text.
int cef_string_utf16_set(const char16* src,
                         size_t src_len,
                         cef_string_utf16_t* output,
                         int copy);
void cef_string_utf16_clear(cef_string_utf16_t* str);
int cef_string_utf8_to_utf16(const char* src,
                             size_t src_len,
                             cef_string_utf16_t* output);
#define cef_string_set cef_string_utf16_set
#define cef_string_clear cef_string_utf16_clear

class CefString {
 public:
  CefString() = default;
  CefString(const std::string& utf8);     // NOLINT: implicit by design
  CefString(const char* utf8);            // NOLINT: nullptr gives ""
  CefString(const std::u16string& utf16)  // NOLINT
      : str_(utf16) {}
  CefString(std::u16string&& utf16)  // NOLINT
      : str_(std::move(utf16)) {}
  CefString(const char16* utf16);  // NOLINT: nullptr gives ""
  CefString(const char16* utf16, size_t length);
  // Copies the text of a C string structure (nullptr gives "").
  CefString(const cef_string_t* str);  // NOLINT

  // UTF-8 form; lone surrogates become U+FFFD.
  std::string ToString() const;
  std::u16string ToString16() const { return str_; }
  // Replaces the text with the UTF-8 text given; ill-formed sequences become
  // U+FFFD. Returns false when a replacement was needed.
  bool FromString(const std::string& utf8);
  bool FromString(const char* utf8, size_t length);
  void FromString16(const std::u16string& utf16) { str_ = utf16; }

  const char16* c_str() const { return str_.c_str(); }
  size_t length() const { return str_.length(); }
  size_t size() const { return str_.size(); }
  bool empty() const { return str_.empty(); }
  void clear() { str_.clear(); }
  const std::u16string& utf16() const { return str_; }

  // Copies the text into a C structure, replacing what it held.
  void CopyTo(cef_string_t* out) const;

  operator std::string() const { return ToString(); }  // NOLINT
  operator std::u16string() const { return str_; }     // NOLINT

  CefString& operator=(const std::string& utf8) {
    FromString(utf8);
    return *this;
  }
  CefString& operator=(const char* utf8) {
    *this = CefString(utf8);
    return *this;
  }
  CefString& operator=(const std::u16string& utf16) {
    str_ = utf16;
    return *this;
  }

  int compare(const CefString& other) const { return str_.compare(other.str_); }
  friend bool operator==(const CefString& a, const CefString& b) {
    return a.str_ == b.str_;
  }
  friend bool operator!=(const CefString& a, const CefString& b) {
    return a.str_ != b.str_;
  }
  friend bool operator<(const CefString& a, const CefString& b) {
    return a.str_ < b.str_;
  }
  friend bool operator>(const CefString& a, const CefString& b) {
    return a.str_ > b.str_;
  }
  friend bool operator<=(const CefString& a, const CefString& b) {
    return a.str_ <= b.str_;
  }
  friend bool operator>=(const CefString& a, const CefString& b) {
    return a.str_ >= b.str_;
  }

 private:
  std::u16string str_;
};

inline std::ostream& operator<<(std::ostream& os, const CefString& s) {
  return os << s.ToString();
}

typedef CefString CefStringUTF16;

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_H_
