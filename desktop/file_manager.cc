/*
 * Wraps file system calls so that failures come back as a false or empty result, with a message
 * written only when the error pointer is not null. The object holds no state, so calls need no
 * particular order. Replacing tries a plain rename first and falls back to copy and swap, while
 * the two create methods let the C library pick the unique name.
 */
#include "desktop/file_manager.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <boost/filesystem.hpp>

namespace desktop {

namespace fs = boost::filesystem;

bool FileManager::ReplaceItem(const std::string& destination,
                              const std::string& source,
                              std::string* error) const {
  boost::system::error_code ec;
  fs::rename(source, destination, ec);
  if (!ec)
    return true;
  // Only a cross-device failure is worth retrying as a copy; other errors are reported with both
  // paths left alone.
  if (ec != boost::system::errc::cross_device_link) {
    if (error)
      *error = ec.message();
    return false;
  }
  // Another file system: copy beside the destination, then swap it in, so
  // the destination never holds a partial file.
  const fs::path staging =
      fs::path(destination).parent_path() /
      fs::unique_path(fs::path(destination).filename().string() +
                      ".%%%%-%%%%-%%%%");
  // With no overwrite option the copy fails if the staging name already exists.
  fs::copy_file(source, staging, fs::copy_options::none, ec);
  if (!ec)
    fs::rename(staging, destination, ec);
  if (ec) {
    // A separate code keeps the cleanup from overwriting the error reported below.
    boost::system::error_code ignored;
    fs::remove(staging, ignored);
    if (error)
      *error = ec.message();
    return false;
  }
  // The destination is complete by now, so a source that cannot be removed still counts as success
  // and stays behind.
  fs::remove(source, ec);
  return true;
}

bool FileManager::RemoveItem(const std::string& path,
                             std::string* error) const {
  boost::system::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing and can be
  // removed.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    if (error)
      *error = "no such file or folder: " + path;
    return false;
  }
  fs::remove_all(path, ec);
  if (ec) {
    if (error)
      *error = ec.message();
    return false;
  }
  return true;
}

std::string FileManager::TemporaryDirectory() const {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one, which also keeps back() valid below.
  std::string folder = (tmpdir && *tmpdir) ? tmpdir : "/tmp";
  if (folder.back() != '/')
    folder += '/';
  return folder;
}

std::string FileManager::CreateUniqueFile(const std::string& path_template,
                                          std::string* error) const {
  // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> name(path_template.begin(), path_template.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    if (error)
      *error = "cannot create " + path_template + ": " + std::strerror(errno);
    return std::string();
  }
  // Only the path is returned; the empty file stays on disk, holding the name.
  close(fd);
  return std::string(name.data());
}

std::string FileManager::CreatePrivateDirectory(
    const std::string& path_template,
    std::string* error) const {
  std::vector<char> name(path_template.begin(), path_template.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    if (error)
      *error = "cannot create " + path_template + ": " + std::strerror(errno);
    return std::string();
  }
  return std::string(name.data());
}

}  // namespace desktop
