// CefString: the API's string type. Text is held as UTF-16, as in the
// framework's default build; system code converts to UTF-8 std::string at the
// call with ToString() and back with the std::string constructor. A CefString
// made from a cef_string_t pointer refers to that structure: what is written
// to it goes into the structure, which it never frees.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <ostream>
#include <string>

#include "include/base/cef_string16.h"

using base::char16;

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

// A string structure allocated by the API for the caller, who frees it with
// cef_string_userfree_utf16_free (which also frees its text).
typedef cef_string_utf16_t* cef_string_userfree_utf16_t;
typedef cef_string_userfree_utf16_t cef_string_userfree_t;
cef_string_userfree_utf16_t cef_string_userfree_utf16_alloc();
void cef_string_userfree_utf16_free(cef_string_userfree_utf16_t str);
#define cef_string_userfree_alloc cef_string_userfree_utf16_alloc
#define cef_string_userfree_free cef_string_userfree_utf16_free

class CefString {
 public:
  CefString() = default;
  // Copies never share an attached structure: the copy owns its text.
  CefString(const CefString& other)
      : str_(other.text()), owner_(!str_.empty()) {}
  CefString(CefString&& other) noexcept;
  CefString& operator=(const CefString& other);
  CefString& operator=(CefString&& other) noexcept;
  ~CefString() = default;

  CefString(const std::string& utf8);     // NOLINT: implicit by design
  CefString(const char* utf8);            // NOLINT: nullptr gives ""
  CefString(const std::u16string& utf16)  // NOLINT
      : str_(utf16), owner_(!str_.empty()) {}
  CefString(std::u16string&& utf16)  // NOLINT
      : str_(std::move(utf16)), owner_(!str_.empty()) {}
  CefString(const std::wstring& wide);  // NOLINT: implicit by design
  CefString(const char16* utf16);       // NOLINT: nullptr gives ""
  CefString(const char16* utf16, size_t length);
  // Refers to the C string structure `str` without taking it over: reads
  // see its text and writes replace its text. The structure must outlive
  // this string. nullptr gives an empty string of its own.
  CefString(const cef_string_t* str);  // NOLINT

  // UTF-8 form; lone surrogates become U+FFFD.
  std::string ToString() const;
  std::u16string ToString16() const { return text(); }
  std::wstring ToWString() const;
  // Replaces the text with the UTF-8 text given; ill-formed sequences become
  // U+FFFD. Returns false when a replacement was needed.
  bool FromString(const std::string& utf8);
  bool FromString(const char* utf8, size_t length);
  void FromString16(const std::u16string& utf16);
  bool FromWString(const std::wstring& wide);
  // Replaces the text with ASCII text; false (and the text unchanged) when
  // `ascii` holds a byte above 0x7F.
  bool FromASCII(const char* ascii);

  const char16* c_str() const { return text().c_str(); }
  size_t length() const { return text().length(); }
  size_t size() const { return text().size(); }
  bool empty() const { return text().empty(); }
  void clear();
  const std::u16string& utf16() const { return text(); }

  // False while the string refers to a structure it does not own (and for
  // an empty string that never held text).
  bool IsOwner() const { return owner_; }
  // Takes the text of a structure the API allocated for the caller and
  // frees the structure. False (and nothing changed) for nullptr.
  bool AttachToUserFree(cef_string_userfree_t str);
  // Hands the text over in a new user-free structure and empties this
  // string; the caller frees it with cef_string_userfree_free.
  cef_string_userfree_t DetachToUserFree();

  // Copies the text into a C structure, replacing what it held.
  void CopyTo(cef_string_t* out) const;

  operator std::string() const { return ToString(); }  // NOLINT
  operator std::u16string() const { return text(); }   // NOLINT

  CefString& operator=(const std::string& utf8) {
    FromString(utf8);
    return *this;
  }
  CefString& operator=(const char* utf8);
  CefString& operator=(const std::u16string& utf16) {
    FromString16(utf16);
    return *this;
  }

  int compare(const CefString& other) const {
    return text().compare(other.text());
  }
  friend bool operator==(const CefString& a, const CefString& b) {
    return a.text() == b.text();
  }
  friend bool operator!=(const CefString& a, const CefString& b) {
    return a.text() != b.text();
  }
  friend bool operator<(const CefString& a, const CefString& b) {
    return a.text() < b.text();
  }
  friend bool operator>(const CefString& a, const CefString& b) {
    return a.text() > b.text();
  }
  friend bool operator<=(const CefString& a, const CefString& b) {
    return a.text() <= b.text();
  }
  friend bool operator>=(const CefString& a, const CefString& b) {
    return a.text() >= b.text();
  }

 private:
  // The current text: for an attached structure, refreshed from it.
  const std::u16string& text() const {
    if (attached_)
      PullFromStruct();
    return str_;
  }
  void PullFromStruct() const;
  // After a change of str_: writes it into the attached structure.
  void Changed();

  // The text (a mirror of the structure's text while attached).
  mutable std::u16string str_;
  cef_string_t* attached_ = nullptr;
  bool owner_ = false;
};

inline std::ostream& operator<<(std::ostream& os, const CefString& s) {
  return os << s.ToString();
}

typedef CefString CefStringUTF16;

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_H_
