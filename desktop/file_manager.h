// File operations of the desktop layer: moving with replacement, removing
// whole folders, the temporary folder and exclusively created unique files.

#ifndef QOR_DESKTOP_FILE_MANAGER_H_
#define QOR_DESKTOP_FILE_MANAGER_H_

#include <string>

namespace desktop {

class FileManager {
 public:
  // Moves |source| to |destination|, replacing a file already there, also
  // across file systems. False with |error| (may be null) on failure.
  bool ReplaceItem(const std::string& destination,
                   const std::string& source,
                   std::string* error) const;

  // Removes |path| and, for a folder, everything in it. A path that does not
  // exist is an error.
  bool RemoveItem(const std::string& path, std::string* error) const;

  // The user's temporary folder ($TMPDIR, else /tmp), ending with '/'.
  std::string TemporaryDirectory() const;

  // Creates a new file, readable and writable only by this user, from
  // |path_template| ending in "XXXXXX", exclusively (mkstemp), so no other
  // user can have planted it. Returns its path, or "" with |error|.
  std::string CreateUniqueFile(const std::string& path_template,
                               std::string* error) const;

  // Creates a new folder that only this user can open (mode 0700) from
  // |path_template| ending in "XXXXXX", exclusively (mkdtemp). Returns its
  // path, or "" with |error|.
  std::string CreatePrivateDirectory(const std::string& path_template,
                                     std::string* error) const;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_FILE_MANAGER_H_
