// Uniform type identifiers: the system's names for data types, as pasteboard
// types and file promises use them.

#ifndef QOR_DESKTOP_UNIFORM_TYPE_H_
#define QOR_DESKTOP_UNIFORM_TYPE_H_

#include <string>

namespace desktop {

extern const char kUTTagClassMIMEType[];
extern const char kUTTagClassFilenameExtension[];

// The preferred identifier for |tag| of |tag_class| (a MIME type or a file
// name extension); a dynamic identifier ("dyn." ...) for tags the system
// does not know; empty for an empty tag or an unknown class.
std::string UTTypeCreatePreferredIdentifierForTag(const std::string& tag_class,
                                                  const std::string& tag);

}  // namespace desktop

#endif  // QOR_DESKTOP_UNIFORM_TYPE_H_
