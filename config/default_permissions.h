// The security permissions every store starts with: one constant JSON object
// text, and the list of the same 15 names used when that text cannot be read.
#ifndef QOR_CONFIG_DEFAULT_PERMISSIONS_H_
#define QOR_CONFIG_DEFAULT_PERMISSIONS_H_

#include <cstddef>

namespace qor {

// JSON object with the 15 permission names as written and their defaults.
extern const char kDefaultPermissionsJson[];

// The 15 names, in fallback order; each reads false when the text above
// cannot be parsed.
extern const char* const kDefaultPermissionNames[];
extern const size_t kDefaultPermissionCount;

}  // namespace qor

#endif  // QOR_CONFIG_DEFAULT_PERMISSIONS_H_
