// Drives a software update of the installed application: leaves the
// locked-down presentation, shows download progress, downloads the update
// archive on a background thread, asks the user to confirm, unpacks the
// archive next to the application, verifies it, runs its install script, then
// starts the readiness application and quits. It also hears the installer's
// system-wide notifications about an update the installer finishes alone.
//
// Threads: the main thread for the user interface and notifications, one
// background thread for the download and one for unpacking and installing.
// Construct and destroy the controller on the main thread, and only once no
// step of its update is still waiting for the main thread.

#ifndef QOR_UPDATE_QOR_UPDATE_DELEGATE_H_
#define QOR_UPDATE_QOR_UPDATE_DELEGATE_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "desktop/notification_center.h"
#include "desktop/platform.h"
#include "desktop/recursive_lock.h"

// The installer's notifications and the user-info keys they carry.
extern const char kStartingUpdateNotification[];  // QOR_TELUMEN_STARTING_UPDATE
extern const char kUpdateFailedNotification[];    // QOR_TELUMEN_UPDATE_FAILED
extern const char kUpdateCompleteNotification[];  // QOR_TELUMEN_UPDATE_COMPLETE
extern const char kAppPathKey[];                  // QORTelumen_app_path
extern const char kTerminationReasonKey[];        // terminationReason

int progress_func(void* clientp,
                  double dltotal,
                  double dlnow,
                  double ultotal,
                  double ulnow);

class QORUpdateDelegate {
 public:
  // Returns the PEM text of the key update archives must be signed with.
  using PublicKeySource = std::function<std::string()>;

  // Registers for the installer's notifications. The public key comes from
  // the installation settings unless |public_key_source| is given; updates
  // must be newer than |installed_version| (this build's version when "").
  explicit QORUpdateDelegate(desktop::Platform platform,
                             PublicKeySource public_key_source = nullptr,
                             std::string installed_version = std::string());
  // Stops listening and waits for the controller's background threads.
  ~QORUpdateDelegate();

  QORUpdateDelegate(const QORUpdateDelegate&) = delete;
  QORUpdateDelegate& operator=(const QORUpdateDelegate&) = delete;

  // Starts the update from |url| (main thread). Always returns 3. While a
  // download runs, a second request is refused (logged) and changes nothing.
  int downloadUpdate(const std::string& url);
  // Downloads |url| into a new file in a new private folder (background
  // thread); a failure ends the update like any other.
  void local_download(const std::string& url);
  // Shows the progress counters as a percentage and a bar (main thread).
  void updateDownloadUI();
  // Confirms the finished download and starts unpacking (main thread).
  void downloadDidFinish();
  // Unpacks the archive at |archive_path| into a new private folder,
  // verifies it (signature, digests, a version newer than the installed
  // one) and runs its install script from there (background thread). Every
  // temporary folder is gone afterwards, whatever the outcome.
  void unzipFile(const std::string& archive_path);
  // Shows |message| literally in a modal error alert, then quits (main
  // thread).
  void showErrorDialog(const std::string& message);
  // Logs |reason| and asks the application to quit (any thread).
  void exit(const std::string& reason);
  // Handles one installer notification (main thread).
  void autoUpdaterNotification(const std::string& name,
                               const std::string& object,
                               const desktop::UserInfo& user_info);

  // The information of process |pid|, or nothing.
  std::optional<desktop::ProcessInformation> infoForPID(int32_t pid) const;
  // One dictionary per process with "pname", "pid" and "uid".
  std::vector<std::map<std::string, std::string>> getBSDProcessList() const;

  // The lock around the progress counters.
  desktop::RecursiveLock& lock() { return lock_; }

  std::string downloadPath() const;
  bool updateComplete() const { return updateComplete_; }
  bool updateSuccess() const { return updateSuccess_; }
  // The reason given to the last exit(), "" before.
  std::string exitReason() const;
  // True while a download runs.
  bool downloading() const { return downloading_; }

  // Locations derived from the application's path (BUNDLE) and the folder
  // that holds it (PARENT).
  std::string BundlePath() const;
  std::string ParentPath() const;
  std::string UpdatesFolder() const;    // PARENT/.Updates
  std::string InstallerFolder() const;  // PARENT/.Updates/updaterFolder
  std::string InstallScriptPath()
      const;  // .../updaterFolder/qor_silent_install
  std::string BundledReadinessPath() const;    // BUNDLE/Contents/Frameworks/...
  std::string InstalledReadinessPath() const;  // PARENT/Readiness.app/...
  const std::string& installedVersion() const { return installed_version_; }

 private:
  friend int progress_func(void*, double, double, double, double);

  // Runs |task| on the main thread later, unless this controller is gone.
  void PostToMain(std::function<void()> task);
  // Runs |task| on the main thread and waits for it.
  void RunOnMainAndWait(std::function<void()> task);
  // Removes the temporary folders, restores the locked-down presentation,
  // closes the progress window, shows |message| in one alert, marks the
  // update failed and exits with |reason| (any thread but the main one).
  void FailUpdate(const std::string& message, const std::string& reason);
  // Full screen, restrictive presentation options, raised window level and
  // no progress window (main thread).
  void RestoreLockdown();
  // Remembers a temporary folder to remove when the update ends.
  void AddTemporary(const std::string& path);
  void RemoveTemporaries();
  // Starts the readiness application at |path| without waiting for it.
  void StartReadiness(const std::string& path);

  const desktop::Platform platform_;
  PublicKeySource public_key_source_;
  const std::string installed_version_;
  desktop::RecursiveLock lock_;
  std::vector<desktop::ObserverToken> observers_;
  // Tasks queued for the main thread hold this weakly.
  std::shared_ptr<int> alive_;

  mutable std::mutex state_mutex_;
  std::string downloadPath_;
  std::vector<std::string> temporaries_;
  std::string exit_reason_;
  std::atomic<bool> updateComplete_{false};
  std::atomic<bool> updateSuccess_{false};
  std::atomic<bool> downloading_{false};
};

// The hook given to the file downloader: turns progress reporting on with
// progress_func.
void attachCurlOptions(void* handle);

// The transfer's progress callback. Records the counters of the running
// update and asks for the progress display to be refreshed; ignores
// transfers whose total is not known. Always returns 0 (go on).
int progress_func(void* clientp,
                  double dltotal,
                  double dlnow,
                  double ultotal,
                  double ulnow);

#endif  // QOR_UPDATE_QOR_UPDATE_DELEGATE_H_
