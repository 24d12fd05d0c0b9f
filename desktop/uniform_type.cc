/*
 * Maps a MIME type or file name extension to a type identifier by scanning a fixed table. A tag
 * that is not in the table still gets an identifier, built from the tag itself, so equal tags give
 * equal identifiers whatever their letter case.
 */
#include "desktop/uniform_type.h"

#include <boost/algorithm/string/case_conv.hpp>

namespace desktop {

const char kUTTagClassMIMEType[] = "public.mime-type";
const char kUTTagClassFilenameExtension[] = "public.filename-extension";

namespace {

struct KnownType {
  const char* identifier;
  const char* mime_type;
  const char* extension;
};

// MIME types and extensions must be in lower case here, since the lookup compares them with a
// lowered tag. The first matching row wins.
constexpr KnownType kKnownTypes[] = {
    {"public.plain-text", "text/plain", "txt"},
    {"public.html", "text/html", "html"},
    {"public.css", "text/css", "css"},
    {"com.netscape.javascript-source", "text/javascript", "js"},
    {"public.json", "application/json", "json"},
    {"public.xml", "application/xml", "xml"},
    {"public.png", "image/png", "png"},
    {"public.jpeg", "image/jpeg", "jpg"},
    {"com.compuserve.gif", "image/gif", "gif"},
    {"public.svg-image", "image/svg+xml", "svg"},
    {"com.adobe.pdf", "application/pdf", "pdf"},
    {"public.zip-archive", "application/zip", "zip"},
    {"public.mpeg-4", "video/mp4", "mp4"},
    {"public.mp3", "audio/mpeg", "mp3"},
};

}  // namespace

std::string UTTypeCreatePreferredIdentifierForTag(const std::string& tag_class,
                                                  const std::string& tag) {
  if (tag.empty())
    return std::string();
  bool by_mime = tag_class == kUTTagClassMIMEType;
  if (!by_mime && tag_class != kUTTagClassFilenameExtension)
    return std::string();
  std::string lowered = boost::algorithm::to_lower_copy(tag);
  for (const KnownType& known : kKnownTypes) {
    if (lowered == (by_mime ? known.mime_type : known.extension))
      return known.identifier;
  }
  // The extension "FOO" becomes "dyn.ext.foo"; the middle part keeps MIME types and extensions
  // apart.
  return std::string("dyn.") + (by_mime ? "mime." : "ext.") + lowered;
}

}  // namespace desktop
