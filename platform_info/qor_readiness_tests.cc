#include "platform_info/qor_readiness_tests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>

#include <json/json.h>
#include <boost/filesystem/operations.hpp>

#include "common/string_util.h"
#include "platform_info/platform_info.h"

namespace fs = boost::filesystem;

namespace {

const char kFolderTestName[] = "Folder Permissions";
const char kFolderTestDescription[] =
    "Verifies R/W access to the following QOR TELUMEN folders";
const char kFolderTestClassName[] =
    "com.palvenmetrics.telumen.appreadiness.test."
    "FolderPermissionsReadinessTest";
const char kFolderTestVersion[] = "1.0";
const char kFoldersWritable[] = "You can write to the folder(s).";
// Probe names tried before a folder full of them counts as not writable.
const int kProbeAttempts = 8;

// Name of a probe file: "temp." + seconds since the epoch + a small random
// part (0 to 29), so that two processes testing at the same second rarely
// collide.
std::string ProbeFileName() {
  return "temp." + std::to_string(static_cast<long long>(std::time(nullptr))) +
         std::to_string(std::rand() % 30);
}

// Creates the probe file `*probe` for writing and closes it. The folder may
// be writable by everyone, so an existing entry of that name (another
// process's probe, or a link planted to make us truncate some other file)
// is never opened: another name in the same folder is tried instead.
bool CreateProbe(fs::path* probe) {
  const fs::path dir = probe->parent_path();
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
    if (attempt > 0)
      *probe = dir / ProbeFileName();
    const int fd =
        open(probe->c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

// Whole contents of a regular file; false when it cannot be read, is a
// symbolic link or anything but a regular file. The checks are made on the
// open descriptor, so the entry cannot be swapped after them.
bool ReadFileBytes(const fs::path& path, std::string* bytes) {
  const int fd =
      open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::string contents;
  char buffer[16384];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ok = false;
    if (n <= 0)
      break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (ok)
    bytes->swap(contents);
  return ok;
}

void SetString(CefRefPtr<CefV8Value>& object,
               const char* key,
               const std::string& value) {
  object->SetValue(key, CefV8Value::CreateString(value),
                   V8_PROPERTY_ATTRIBUTE_NONE);
}

void SetInt(CefRefPtr<CefV8Value>& object, const char* key, int32_t value) {
  object->SetValue(key, CefV8Value::CreateInt(value),
                   V8_PROPERTY_ATTRIBUTE_NONE);
}

}  // namespace

CefRefPtr<CefV8Value> QORReadinessTests::CanWriteFolder() {
  const FolderOutcome outcome = CheckFolders(FoldersToCheck());
  return GetV8Payload(kFolderTestName, outcome.pass, kFolderTestDescription,
                      outcome.detail, outcome.message, kFolderTestClassName,
                      kFolderTestVersion, 1, 0, 0, 1, 1, 1, 0);
}

std::vector<QORReadinessTests::FolderCheck>
QORReadinessTests::FoldersToCheck() {
  return {
      {"Main Folder", platform_info::installPath(), false},
      {"Saved Readiness Checks", platform_info::storedChecksPath(), true},
  };
}

QORReadinessTests::FolderOutcome QORReadinessTests::CheckFolders(
    const std::vector<FolderCheck>& folders) {
  FolderOutcome outcome;
  outcome.message = kFoldersWritable;
  auto fail = [&outcome](const std::string& message) {
    outcome.pass = false;
    outcome.message = message;
  };

  for (const FolderCheck& folder : folders) {
    // Listed before it is tested, so every folder shows whatever happens.
    outcome.detail += folder.label + " [" + folder.path + "] <br/>";
    const std::string probe_name = ProbeFileName();
    const std::string bracketed = "[" + folder.path + "]";
    const fs::path dir(folder.path);

    boost::system::error_code error;
    const fs::file_status status = fs::status(dir, error);
    if (status.type() == fs::status_error) {
      fail("Unable to access folder: " + bracketed + ": " + error.message());
      continue;
    }
    if (!fs::is_directory(status)) {
      std::string create_error;
      if (!folder.createIfMissing ||
          !CheckOrCreateDirectory(dir, &create_error)) {
        fail(create_error.empty() ? "Folder name does not exist: " + bracketed
                                  : "Unable to create folder: " + bracketed +
                                        ": " + create_error);
        continue;
      }
    }

    fs::path probe = dir / probe_name;
    if (!CreateProbe(&probe)) {
      fail("Unable to write to folder: " + bracketed);
      continue;
    }
    fs::remove(probe, error);
    if (error)
      fail("Unable to delete from folder: " + bracketed + ": " +
           error.message());
  }
  return outcome;
}

bool QORReadinessTests::CheckOrCreateDirectory(boost::filesystem::path path) {
  std::string error;
  return CheckOrCreateDirectory(path, &error);
}

bool QORReadinessTests::CheckOrCreateDirectory(
    const boost::filesystem::path& path,
    std::string* error) {
  error->clear();
  if (path.empty())
    return false;
  boost::system::error_code code;
  // A link is never followed: a planted one could point anywhere.
  fs::file_status status = fs::symlink_status(path, code);
  if (status.type() == fs::status_error) {
    *error = code.message();
    return false;
  }
  if (!fs::exists(status)) {
    // One level only: a missing parent means the folder cannot exist here.
    // Private to its owner; an existing folder keeps the mode it has.
    if (mkdir(path.c_str(), 0700) != 0) {
      if (errno != ENOENT && errno != ENOTDIR && errno != EEXIST)
        *error = std::strerror(errno);
      if (errno != EEXIST)
        return false;
    }
    // Created, or made by someone else meanwhile: look again.
    status = fs::symlink_status(path, code);
  }
  return fs::is_directory(status);
}

CefRefPtr<CefV8Value> QORReadinessTests::GetV8Payload(std::string testName,
                                                      bool pass,
                                                      std::string description,
                                                      std::string detail,
                                                      std::string message,
                                                      std::string className,
                                                      std::string version,
                                                      int32_t required,
                                                      int32_t selected,
                                                      int32_t userInteraction,
                                                      int32_t client,
                                                      int32_t installer,
                                                      int32_t studentLogin,
                                                      int32_t clientStartup) {
  CefRefPtr<CefV8Value> result = CefV8Value::CreateObject(nullptr, nullptr);
  if (!result)
    return nullptr;
  SetString(result, "testName", testName);
  result->SetValue("pass", CefV8Value::CreateBool(pass),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  SetString(result, "className", className);
  SetString(result, "version", version);
  SetInt(result, "required", required);
  SetInt(result, "selected", selected);
  SetInt(result, "userInteraction", userInteraction);
  SetInt(result, "client", client);
  SetInt(result, "installer", installer);
  SetInt(result, "studentLogin", studentLogin);
  SetInt(result, "clientStartup", clientStartup);

  CefRefPtr<CefV8Value> text = CefV8Value::CreateObject(nullptr, nullptr);
  if (text) {
    SetString(text, "description", description);
    SetString(text, "detail", detail);
    SetString(text, "message", message);
    result->SetValue("text", text, V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return result;
}

std::string QORReadinessTests::RetrieveStored() {
  const fs::path dir = platform_info::storedChecksPath();
  if (!CheckOrCreateDirectory(dir))
    return "{}";

  boost::system::error_code error;
  fs::directory_iterator entry(dir, error);
  if (error)
    return "{}";

  Json::CharReaderBuilder reader_builder;
  reader_builder["collectComments"] = true;
  const std::unique_ptr<Json::CharReader> reader(
      reader_builder.newCharReader());

  Json::Value combined;
  for (const fs::directory_iterator end; entry != end;) {
    const fs::path path = entry->path();
    boost::system::error_code status_error;
    if (fs::is_regular_file(fs::symlink_status(path, status_error)) &&
        ToLower(path.extension().string()) == ".json") {
      // A file that cannot be read or parsed (unreadable, too large to
      // hold, nested deeper than the reader allows) is left out.
      try {
        std::string bytes;
        Json::Value value;
        std::string parse_errors;
        if (ReadFileBytes(path, &bytes) &&
            reader->parse(bytes.data(), bytes.data() + bytes.size(), &value,
                          &parse_errors)) {
          combined[path.filename().string()] = value;
        }
      } catch (const std::exception&) {
        // Left out like any other unreadable result.
      }
    }
    // An entry that cannot be listed ends the walk; what was read stays.
    entry.increment(error);
    if (error)
      break;
  }

  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["commentStyle"] = "None";
  return Json::writeString(writer, combined) + "\n";
}
