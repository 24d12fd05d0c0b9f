// The readiness checks that need native access: the folder read/write test,
// which proves that the installation folder and the folder of saved readiness
// results exist and accept new files, and the reader of the saved results.
// All members are static; filesystem errors never leave these calls.
#ifndef QOR_PLATFORM_INFO_QOR_READINESS_TESTS_H_
#define QOR_PLATFORM_INFO_QOR_READINESS_TESTS_H_

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_v8.h"

class QORReadinessTests {
 public:
  // One folder to test.
  struct FolderCheck {
    std::string label;     // name shown to the user
    std::string path;      // absolute path of the folder
    bool createIfMissing;  // create the folder when it does not exist
  };

  // Outcome of testing a list of folders, before it becomes a result object.
  struct FolderOutcome {
    bool pass = true;
    std::string detail;   // one "label [path] <br/>" line per folder
    std::string message;  // the last failure, or the success text
  };

  // The folder read/write test of the installation folder and the folder of
  // saved readiness results, as a result object. Needs an entered V8 context.
  static CefRefPtr<CefV8Value> CanWriteFolder();

  // The folders CanWriteFolder tests, in order.
  static std::vector<FolderCheck> FoldersToCheck();
  // Tests each folder in order; a failing folder does not stop the others
  // and the message keeps the last failure:
  //   "Folder name does not exist: [<path>]"   missing (and not to be
  //                                            created) or not a directory
  //   "Unable to write to folder: [<path>]"    no probe file can be made
  //   "Unable to access folder: [<path>]: <error>"   the path cannot be
  //                                            looked at (e.g. no search
  //                                            permission on a parent)
  //   "Unable to create folder: [<path>]: <error>"   creation refused
  //   "Unable to delete from folder: [<path>]: <error>"  the probe stays
  static FolderOutcome CheckFolders(const std::vector<FolderCheck>& folders);

  // True when `path` is (now) a directory, not a symbolic link: creates it
  // (one level, mode 0700) when it does not exist. An existing directory
  // keeps its mode.
  static bool CheckOrCreateDirectory(boost::filesystem::path path);

  // A readiness result object with its properties in the page's order. Needs
  // an entered V8 context.
  static CefRefPtr<CefV8Value> GetV8Payload(std::string testName,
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
                                            int32_t clientStartup);

  // Every saved readiness result (regular ".json" files in any letter case
  // in the saved-results folder, keyed by file name; links are not followed) as
  // one compact JSON text ending in a line feed; "null\n" when there is none,
  // "{}" when the folder can be neither found nor created nor listed.
  static std::string RetrieveStored();

 private:
  // CheckOrCreateDirectory that also reports why the path is not a directory
  // (an empty `error` means it simply does not exist or is not a directory).
  static bool CheckOrCreateDirectory(const boost::filesystem::path& path,
                                     std::string* error);
};

#endif  // QOR_PLATFORM_INFO_QOR_READINESS_TESTS_H_
