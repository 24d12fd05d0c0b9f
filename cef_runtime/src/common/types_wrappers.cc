// Ownership of the text held by the plain structures of the API.
#include "include/internal/cef_types_wrappers.h"

#include <vector>

namespace {

// Gives the API's C structures value semantics: each C++ wrapper owns its strings, copies them
// deeply and frees them at the end. For the settings and window structures, TextMembers lists the
// string fields, and CopyStruct and ClearText work from that list, so copying and destruction
// cover the same fields. CefURLParts names its fields directly instead.
void CopyMember(const cef_string_t& from, cef_string_t* to) {
  cef_string_set(from.str, from.length, to, 1);
}

}  // namespace

CefURLParts& CefURLParts::operator=(const CefURLParts& other) {
  // Setting a string from itself would release the text before it could be copied.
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

namespace {

// The text members of each settings structure.
std::vector<cef_string_t*> TextMembers(cef_settings_t* s) {
  // A text member left out of this list would still point at the source's buffer after CopyStruct,
  // and the destructor would not free it.
  return {&s->browser_subprocess_path,
          &s->framework_dir_path,
          &s->cache_path,
          &s->user_data_path,
          &s->user_agent,
          &s->product_version,
          &s->locale,
          &s->log_file,
          &s->javascript_flags,
          &s->resources_dir_path,
          &s->locales_dir_path,
          &s->accept_language_list};
}

std::vector<cef_string_t*> TextMembers(cef_browser_settings_t* s) {
  return {&s->standard_font_family, &s->fixed_font_family,
          &s->serif_font_family,    &s->sans_serif_font_family,
          &s->cursive_font_family,  &s->fantasy_font_family,
          &s->default_encoding,     &s->accept_language_list};
}

std::vector<cef_string_t*> TextMembers(cef_window_info_t* s) {
  return {&s->window_name};
}

void ClearText(const std::vector<cef_string_t*>& members) {
  for (cef_string_t* member : members)
    cef_string_clear(member);
}

// Copies the plain members of |from| and gives |to| its own copy of each
// text member (the two lists name the same members in the same order).
template <typename Struct>
void CopyStruct(const Struct& from, Struct* to) {
  // Without this test the next step would free the very text that is to be copied.
  if (&from == to)
    return;
  // Must come before the assignment, which overwrites the only pointers to the old text.
  ClearText(TextMembers(to));
  *to = from;  // Shares the text pointers for a moment...
  // The cast only lets the shared TextMembers take a const source; the source is read, not
  // changed.
  const std::vector<cef_string_t*> from_text =
      TextMembers(const_cast<Struct*>(&from));
  const std::vector<cef_string_t*> to_text = TextMembers(to);
  for (size_t i = 0; i < to_text.size(); ++i) {
    *to_text[i] = cef_string_t{};  // ...until each gets its own copy.
    // The target has to be emptied first, because cef_string_set releases the old value of its
    // destination, which at this point is the source's buffer.
    CopyMember(*from_text[i], to_text[i]);
  }
}

}  // namespace

CefSettings::CefSettings() : cef_settings_t{} {
  // Records the size of the C structure, not of the wrapper class. Copies take over the source's
  // value with the other plain members.
  size = sizeof(cef_settings_t);
}
// Zeroing the base first matters: CopyStruct clears the target's text before copying, and would
// otherwise free indeterminate pointers.
CefSettings::CefSettings(const CefSettings& other) : cef_settings_t{} {
  CopyStruct<cef_settings_t>(other, this);
}
CefSettings& CefSettings::operator=(const CefSettings& other) {
  // The template argument is spelled out so that the assignment inside CopyStruct is the C
  // structure's plain one. Deduced as CefSettings, it would call this operator again without end.
  CopyStruct<cef_settings_t>(other, this);
  return *this;
}
CefSettings::~CefSettings() {
  ClearText(TextMembers(this));
}

CefBrowserSettings::CefBrowserSettings() : cef_browser_settings_t{} {
  size = sizeof(cef_browser_settings_t);
}
CefBrowserSettings::CefBrowserSettings(const CefBrowserSettings& other)
    : cef_browser_settings_t{} {
  CopyStruct<cef_browser_settings_t>(other, this);
}
CefBrowserSettings& CefBrowserSettings::operator=(
    const CefBrowserSettings& other) {
  CopyStruct<cef_browser_settings_t>(other, this);
  return *this;
}
CefBrowserSettings::~CefBrowserSettings() {
  ClearText(TextMembers(this));
}

CefWindowInfo::CefWindowInfo() : cef_window_info_t{} {}
CefWindowInfo::CefWindowInfo(const CefWindowInfo& other) : cef_window_info_t{} {
  CopyStruct<cef_window_info_t>(other, this);
}
CefWindowInfo& CefWindowInfo::operator=(const CefWindowInfo& other) {
  CopyStruct<cef_window_info_t>(other, this);
  return *this;
}
CefWindowInfo::~CefWindowInfo() {
  ClearText(TextMembers(this));
}
