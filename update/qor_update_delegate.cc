/*
 * Runs an update as a relay between threads. downloadUpdate starts local_download in the
 * background; its success posts downloadDidFinish to the main thread, which starts unzipFile on
 * another background thread. Failures that end a background step go through FailUpdate, while a
 * finished install leaves through exit. The progress counters live at file level because curl
 * reports to a plain function, which finds the running controller through localSelf. Installer
 * notifications take a separate route, through autoUpdaterNotification.
 */
#include "update/qor_update_delegate.h"

#include <curl/curl.h>

#include <utility>

#include <log4cxx/logger.h>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "desktop/task.h"
#include "logging/log_macros.h"
#include "logging/loggers.h"
#include "qor_build_info.h"
#include "update/file_downloader.h"
#include "update/update_configuration.h"
#include "update/update_verifier.h"

const char kStartingUpdateNotification[] = "QOR_TELUMEN_STARTING_UPDATE";
const char kUpdateFailedNotification[] = "QOR_TELUMEN_UPDATE_FAILED";
const char kUpdateCompleteNotification[] = "QOR_TELUMEN_UPDATE_COMPLETE";
const char kAppPathKey[] = "QORTelumen_app_path";
const char kTerminationReasonKey[] = "terminationReason";

namespace {

log4cxx::LoggerPtr logger =
    qor::logging::GetLogger(qor::logging::kQORUpdateMac);

// Private folders (mode 0700, unpredictable names) in the temporary folder:
// one for the download, one for the unpacked archive.
constexpr char kDownloadFolderTemplate[] = "qorupdateXXXXXX";
constexpr char kUnpackFolderTemplate[] = "qorunpackXXXXXX";
// Begins with a slash because it is appended to the folder's path by plain concatenation.
constexpr char kArchiveTemplate[] = "/updateXXXXXX";
constexpr char kRemoveTool[] = "/bin/rm";
constexpr char kUnzipTool[] = "/usr/bin/unzip";
constexpr char kDownloadFailedMessage[] = "Could not download the update";
constexpr char kUnpackFailedMessage[] = "Could not unpack the update";
constexpr char kInstallFailedMessage[] = "Could not complete the update";
constexpr char kNotNewerMessage[] =
    "The update is not newer than the installed version";
constexpr char kDownloadFailedReason[] = "download failed";
constexpr char kUnpackFailedReason[] =
    "Unzip failed, could not unpack the update.";
constexpr char kInstallFailedReason[] = "update script execution failed";
constexpr char kNotNewerReason[] = "update refused: not a newer version";

// The controller that runs the current download, and its two counters,
// guarded by that controller's lock.
std::atomic<QORUpdateDelegate*> localSelf{nullptr};
int64_t numberOfBytlesAlreadyDownloaded = 0;
// Starts at 1, not 0, because updateDownloadUI divides by it: before the first report the display
// works out 0 / 1, or 0%.
int64_t sizeOfFileToBeDownloaded = 1;

// "/a/b/" -> "/a/b"; "/" stays.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The path operator adds a separator only where one is missing: "/a" and "/a/" joined with "b"
// both give "/a/b".
std::string Join(const std::string& folder, const std::string& name) {
  return (boost::filesystem::path(folder) / name).string();
}

// A task ended badly: killed by a signal, exit status 2 or more (1 means
// warnings and counts as success), or an unknown status (-1: the child was
// reaped elsewhere).
bool TaskFailed(const desktop::Task& task) {
  // A normal exit with status 1 passes, and one with 2 or -1 fails. When the reason is not kExit,
  // the status does not matter.
  return task.termination_reason() != desktop::TerminationReason::kExit ||
         task.termination_status() >= 2 || task.termination_status() < 0;
}

std::string TaskStatusLine(const desktop::Task& task) {
  return "Task status = " +
         std::to_string(static_cast<int>(task.termination_reason())) + " (" +
         std::to_string(task.termination_status()) + ")";
}

}  // namespace

QORUpdateDelegate::QORUpdateDelegate(desktop::Platform platform,
                                     PublicKeySource public_key_source,
                                     std::string installed_version)
    : platform_(std::move(platform)),
      public_key_source_(std::move(public_key_source)),
      installed_version_(installed_version.empty()
                             ? std::string(QOR_BUILD_VERSION)
                             : std::move(installed_version)),
      alive_(std::make_shared<int>(0)) {
  // The callbacks capture this directly, so their tokens are kept for the destructor to unregister
  // them.
  for (const char* name :
       {kStartingUpdateNotification, kUpdateFailedNotification,
        kUpdateCompleteNotification}) {
    observers_.push_back(platform_.notification_center->AddObserver(
        name, [this](const std::string& name, const std::string& object,
                     const desktop::UserInfo& user_info) {
          autoUpdaterNotification(name, object, user_info);
        }));
  }
}

// The order matters. Observers go first so that no notification reaches a half-destroyed object,
// and alive_ is dropped so that tasks still queued for the main thread do nothing. The threads are
// joined before the folders are removed, since a running step may still add one.
QORUpdateDelegate::~QORUpdateDelegate() {
  for (desktop::ObserverToken token : observers_)
    platform_.notification_center->RemoveObserver(token);
  alive_.reset();
  platform_.threads->JoinAll();
  RemoveTemporaries();
  // Clears localSelf only if it still points here, so a controller that has since started its own
  // download keeps its registration. The local copy is needed because compare_exchange_strong
  // takes its expected value by reference.
  QORUpdateDelegate* self = this;
  localSelf.compare_exchange_strong(self, nullptr);
}

// The exchange tests and claims downloading_ in one step, so two callers cannot both get past it.
// local_download lowers the flag on both of its ways out.
int QORUpdateDelegate::downloadUpdate(const std::string& url) {
  // The downloader's stream is process-wide: one transfer at a time.
  if (downloading_.exchange(true)) {
    QOR_LOG_WARN(logger,
                 "An update download is already running; ignoring "
                 "the request for "
                     << url);
    return 3;
  }
  // RestoreLockdown reverses these four steps after a failure, so a change here needs its
  // counterpart there.
  desktop::HostApplication& app = *platform_.application;
  app.ExitMainWindowFullScreen();
  app.SetPresentationOptions(desktop::kPresentationDefault);
  app.SetMainWindowLevel(desktop::kNormalWindowLevel);
  app.DownloadProgressWindow().MakeKeyAndOrderFront();

  {
    // Reset before the thread starts, so that the counts of an earlier transfer are not shown for
    // this one.
    std::lock_guard<desktop::RecursiveLock> guard(lock_);
    numberOfBytlesAlreadyDownloaded = 0;
    sizeOfFileToBeDownloaded = 1;
  }
  updateComplete_ = false;
  // Set before the thread starts, so that progress_func finds this controller from its first
  // report on.
  localSelf = this;

  // The url is captured by value because the caller's string may be gone before the thread reads
  // it.
  platform_.threads->Start([this, url]() { local_download(url); });
  return 3;
}

void QORUpdateDelegate::local_download(const std::string& url) {
  // A private folder with an unpredictable name, made here exclusively, and
  // the archive created inside it: no one else can have planted either.
  std::string error;
  const std::string folder = platform_.files->CreatePrivateDirectory(
      platform_.files->TemporaryDirectory() + kDownloadFolderTemplate, &error);
  std::string path;
  if (!folder.empty()) {
    // Registered before the archive is created, so that the folder is still removed if that next
    // step fails.
    AddTemporary(folder);
    path = platform_.files->CreateUniqueFile(folder + kArchiveTemplate, &error);
  }
  if (path.empty()) {
    QOR_LOG_ERROR(logger,
                  "Error downloading update: " << url << " (" << error << ")");
    FailUpdate(kDownloadFailedMessage, kDownloadFailedReason);
    // Lowered only after FailUpdate returns, so a new request is refused while the error alert is
    // still up.
    downloading_ = false;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    downloadPath_ = path;
  }

  bool downloaded = false;
  {
    // The inner block ends the downloader's life before downloading_ drops. Its destructor
    // releases the process-wide stream, which the next download would otherwise find still in use.
    FileDownloader downloader(url, path);
    downloader.SetCurlOptCallback(attachCurlOptions);
    downloaded = downloader.Download();
  }
  if (downloaded) {
    PostToMain([this]() { downloadDidFinish(); });
    QOR_LOG_DEBUG(logger, "Update file downloaded successfully");
  } else {
    QOR_LOG_ERROR(logger, "Error downloading update: " << url);
    FailUpdate(kDownloadFailedMessage, kDownloadFailedReason);
  }
  downloading_ = false;
}

void QORUpdateDelegate::updateDownloadUI() {
  float ratio = 0;
  {
    // Both counters are read under one lock, so the ratio never mixes the values of two reports.
    // The window is updated after the lock is released.
    std::lock_guard<desktop::RecursiveLock> guard(lock_);
    ratio = static_cast<float>(numberOfBytlesAlreadyDownloaded) /
            static_cast<float>(sizeOfFileToBeDownloaded);
  }
  // The cast truncates: 1 of 3 bytes shows 33%, and 999 of 1000 shows 99%. The bar takes the ratio
  // itself, from 0 to 1.
  const int percent = static_cast<int>(100 * ratio);
  desktop::HostApplication& app = *platform_.application;
  app.DownloadProgressAmount().SetStringValue(std::to_string(percent) + "%");
  app.DownloadProgressBar().SetDoubleValue(ratio);
}

void QORUpdateDelegate::downloadDidFinish() {
  desktop::HostApplication& app = *platform_.application;
  app.DownloadProgressWindow().OrderOut();

  // Unpacked straight from the private download folder.
  const std::string archive = downloadPath();

  platform_.system_log->Write(
      "Update has finished downloading. Showing dialog");
  app.DownloadProgressWindow().OrderOut();

  desktop::Alert alert;
  alert.message_text = "Downloading Update";
  alert.default_button = "Quit and Install";
  alert.informative_text = "Download completed.";
  // The alert has a single button and its result is not read, so unpacking starts as soon as the
  // call returns.
  platform_.alerts->RunModal(alert);

  platform_.system_log->Write("Processing update");
  // The thread gets its own copy of the path, and the slow work stays off the main thread.
  platform_.threads->Start([this, archive]() { unzipFile(archive); });
}

// A chain of gates: unpack, verify, compare versions, run the script. Each gate that fails calls
// FailUpdate, which also removes the temporary folders, and returns, so no later gate is reached.
void QORUpdateDelegate::unzipFile(const std::string& archive_path) {
  const std::string updates = UpdatesFolder();
  desktop::SystemLog& system_log = *platform_.system_log;

  system_log.Write("Removing .Updates folder if it exists");
  std::string error;
  // With -f a missing folder is no error. A failed launch is only logged, since the steps below do
  // not use this folder.
  if (auto remove =
          desktop::Task::Launch(kRemoveTool, {"-rf", updates}, &error)) {
    remove->WaitUntilExit();
  } else {
    QOR_LOG_ERROR(logger, error);
  }

  // Unpacked into a new private folder: nothing in it can be changed by
  // anyone else between verification and the run of the install script.
  const std::string unpacked = platform_.files->CreatePrivateDirectory(
      platform_.files->TemporaryDirectory() + kUnpackFolderTemplate, &error);
  if (unpacked.empty()) {
    QOR_LOG_ERROR(logger, error);
    FailUpdate(kUnpackFailedMessage, kUnpackFailedReason);
    return;
  }
  // Registered at once, so that the failure exits below clean it up through FailUpdate.
  AddTemporary(unpacked);

  system_log.Write("Unzipping " + archive_path + " to " + unpacked);
  auto unzip = desktop::Task::Launch(
      kUnzipTool, {"-q", "-d", unpacked, archive_path}, &error);
  if (!unzip) {
    QOR_LOG_ERROR(logger, error);
    FailUpdate(kUnpackFailedMessage, kUnpackFailedReason);
    return;
  }
  unzip->WaitUntilExit();
  system_log.Write(TaskStatusLine(*unzip));
  if (TaskFailed(*unzip)) {
    FailUpdate(kUnpackFailedMessage, kUnpackFailedReason);
    return;
  }

  // Nothing from the archive runs before it has proved to be authentic.
  const std::string public_key =
      public_key_source_ ? public_key_source_()
                         : update_configuration::ReadInstallationSetting(
                               update_configuration::kUpdatePublicKeySetting);
  UpdateVerifier verifier(public_key);
  std::string version;
  // Verify also fills in version, which is used only after it has succeeded.
  if (!verifier.Verify(unpacked, &version, &error)) {
    QOR_LOG_ERROR(logger, "Update verification failed: " << error);
    system_log.Write("Update verification failed: " + error);
    FailUpdate(kInstallFailedMessage, kInstallFailedReason);
    return;
  }
  // An older signed archive replayed must not undo a newer installation.
  if (!UpdateVerifier::IsNewerVersion(version, installed_version_)) {
    QOR_LOG_ERROR(logger, "Update " << version
                                    << " is not newer than the installed "
                                    << installed_version_ << "; refused");
    system_log.Write("Update " + version + " refused: installed version is " +
                     installed_version_);
    FailUpdate(kNotNewerMessage, kNotNewerReason);
    return;
  }

  // The script is started from the folder just verified, not from InstallScriptPath(), which
  // points into .Updates.
  auto script = desktop::Task::Launch(
      Join(unpacked, UpdateVerifier::kInstallScriptPath), {}, &error);
  if (!script) {
    QOR_LOG_ERROR(logger, error);
    FailUpdate(kInstallFailedMessage, kInstallFailedReason);
    return;
  }
  // The wait has to come before RemoveTemporaries, which deletes the folder the script runs from.
  script->WaitUntilExit();
  system_log.Write(TaskStatusLine(*script));
  if (TaskFailed(*script)) {
    FailUpdate(kInstallFailedMessage, kInstallFailedReason);
    return;
  }

  RemoveTemporaries();
  // Started before exit, which asks the application to quit. This route uses the copy inside the
  // bundle, while the installer's completion notification uses the one beside it.
  StartReadiness(BundledReadinessPath());
  exit("success, done.");
}

void QORUpdateDelegate::showErrorDialog(const std::string& message) {
  desktop::Alert alert;
  alert.message_text = "Error";
  alert.default_button = "Quit";
  alert.informative_text = message;
  platform_.alerts->RunModal(alert);
  platform_.application->Terminate();
}

// Inside the class this name hides the C library's exit. It does not end the process itself: the
// reason is stored, then the application is asked to terminate. On a background thread that
// request is only posted, so the call returns and the caller's remaining code still runs.
void QORUpdateDelegate::exit(const std::string& reason) {
  QOR_LOG_DEBUG(logger, "Exit called for: " << reason);
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    exit_reason_ = reason;
  }
  if (platform_.main_thread->IsMainThread())
    platform_.application->Terminate();
  else
    PostToMain([this]() { platform_.application->Terminate(); });
}

void QORUpdateDelegate::autoUpdaterNotification(
    const std::string& name,
    const std::string& object,
    const desktop::UserInfo& user_info) {
  (void)object;
  // The paths are compared as plain text, so "/Apps/X.app/" would not match "/Apps/X.app".
  const auto app_path = user_info.find(kAppPathKey);
  // Only the installer of this installation is heard.
  if (app_path == user_info.end() || app_path->second != BundlePath())
    return;
  const auto reason = user_info.find(kTerminationReasonKey);
  // A missing reason becomes an empty string and the failure is still reported.
  const std::string termination_reason =
      reason == user_info.end() ? std::string() : reason->second;

  if (name == kUpdateFailedNotification) {
    platform_.files->RemoveItem(InstallerFolder(), nullptr);
    RunOnMainAndWait([this, termination_reason]() {
      showErrorDialog("Update failed because " + termination_reason);
    });
    platform_.application->Terminate();
  } else if (name == kUpdateCompleteNotification) {
    platform_.files->RemoveItem(InstallerFolder(), nullptr);
    // Has to precede Terminate, after which this process can no longer be counted on to start
    // anything.
    StartReadiness(InstalledReadinessPath());
    platform_.application->Terminate();
  }
  // kStartingUpdateNotification: nothing to do.
}

std::optional<desktop::ProcessInformation> QORUpdateDelegate::infoForPID(
    int32_t pid) const {
  return platform_.process_table->InfoForPID(pid);
}

std::vector<std::map<std::string, std::string>>
QORUpdateDelegate::getBSDProcessList() const {
  std::vector<std::map<std::string, std::string>> processes;
  for (const desktop::ProcessRecord& record :
       platform_.process_table->ListProcesses()) {
    // The command name is the fallback. A process may end between the listing and the lookup, or
    // have no bundle name, and is still listed.
    std::string name = record.command_name;
    if (auto info = infoForPID(record.pid)) {
      auto bundle_name = info->find(desktop::kProcessBundleNameKey);
      if (bundle_name != info->end() && !bundle_name->second.empty())
        name = bundle_name->second;
    }
    processes.push_back({{"pname", name},
                         {"pid", std::to_string(record.pid)},
                         {"uid", std::to_string(record.effective_uid)}});
  }
  return processes;
}

// Returns a copy made under the lock, because the download thread writes the member.
std::string QORUpdateDelegate::downloadPath() const {
  std::lock_guard<std::mutex> guard(state_mutex_);
  return downloadPath_;
}

std::string QORUpdateDelegate::exitReason() const {
  std::lock_guard<std::mutex> guard(state_mutex_);
  return exit_reason_;
}

std::string QORUpdateDelegate::BundlePath() const {
  return platform_.application->BundlePath();
}

std::string QORUpdateDelegate::ParentPath() const {
  // The slash is stripped first because the parent of "/Apps/X.app/" would come out as
  // "/Apps/X.app" instead of "/Apps".
  return boost::filesystem::path(WithoutTrailingSlash(BundlePath()))
      .parent_path()
      .string();
}

std::string QORUpdateDelegate::UpdatesFolder() const {
  return Join(ParentPath(), ".Updates");
}

std::string QORUpdateDelegate::InstallerFolder() const {
  return Join(UpdatesFolder(), "updaterFolder");
}

std::string QORUpdateDelegate::InstallScriptPath() const {
  return Join(UpdatesFolder(), UpdateVerifier::kInstallScriptPath);
}

std::string QORUpdateDelegate::BundledReadinessPath() const {
  return Join(WithoutTrailingSlash(BundlePath()),
              "Contents/Frameworks/Readiness.app/Contents/MacOS/Readiness");
}

// Beside the bundle, not inside it: for "/Apps/X.app" this is
// "/Apps/Readiness.app/Contents/MacOS/Readiness".
std::string QORUpdateDelegate::InstalledReadinessPath() const {
  return Join(ParentPath(), "Readiness.app/Contents/MacOS/Readiness");
}

// The task holds only a weak reference, checked when it runs. Destruction also happens on the main
// thread, so the controller cannot disappear between the check and the end of the task.
void QORUpdateDelegate::PostToMain(std::function<void()> task) {
  std::weak_ptr<int> alive = alive_;
  platform_.main_thread->PostTask([alive, task = std::move(task)]() {
    if (alive.lock())
      task();
  });
}

// There is no alive_ check here: the waiting caller is what keeps the controller in place. A
// background caller stays blocked for as long as the main thread is busy, so the destructor, which
// joins the threads there, must not begin while such a call is pending.
void QORUpdateDelegate::RunOnMainAndWait(std::function<void()> task) {
  platform_.main_thread->RunSync(std::move(task));
}

void QORUpdateDelegate::FailUpdate(const std::string& message,
                                   const std::string& reason) {
  RemoveTemporaries();
  // The student is back in the locked-down assessment before being told.
  RunOnMainAndWait([this, message]() {
    RestoreLockdown();
    showErrorDialog(message);
  });
  // The result is stored before the completion flag, so a reader that sees updateComplete() true
  // also sees this result. Both change only after the alert has been answered.
  updateSuccess_ = false;
  updateComplete_ = true;
  exit(reason);
}

void QORUpdateDelegate::RestoreLockdown() {
  desktop::HostApplication& app = *platform_.application;
  app.DownloadProgressWindow().OrderOut();
  app.EnterMainWindowFullScreen();
  app.SetPresentationOptions(desktop::kPresentationLockdown);
  app.SetMainWindowLevel(desktop::kLockdownWindowLevel);
}

void QORUpdateDelegate::AddTemporary(const std::string& path) {
  std::lock_guard<std::mutex> guard(state_mutex_);
  temporaries_.push_back(path);
}

// The list is swapped out under the lock and deleted outside it, so slow file work does not hold
// up other users of the mutex. A second call finds an empty list and does nothing.
void QORUpdateDelegate::RemoveTemporaries() {
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    paths.swap(temporaries_);
  }
  // Newest first, so the unpacked folder goes before the download folder. An error is ignored and
  // the remaining paths are still tried.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(*it, ignored);
  }
}

void QORUpdateDelegate::StartReadiness(const std::string& path) {
  std::string error;
  // Not waited for: the readiness application outlives this process.
  if (!desktop::Task::Launch(path, {}, &error))
    QOR_LOG_ERROR(logger,
                  "Could not start the readiness application: " << error);
}

void attachCurlOptions(void* handle) {
  CURL* curl = static_cast<CURL*>(handle);
  // curl leaves progress reporting off by default and would not call progress_func without this.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  curl_easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, &progress_func);
#pragma GCC diagnostic pop
}

int progress_func(void* clientp,
                  double dltotal,
                  double dlnow,
                  double ultotal,
                  double ulnow) {
  (void)clientp;
  (void)ultotal;
  (void)ulnow;
  // curl reports a total of 0 until it knows the size. Skipping those reports also keeps the
  // divisor in updateDownloadUI above zero.
  if (dltotal <= 0)
    return 0;
  QORUpdateDelegate* self = localSelf.load();
  if (!self)
    return 0;
  {
    // With 512 of 2048 bytes received, the counters become 512 and 2048 and the display shows 25%.
    std::lock_guard<desktop::RecursiveLock> guard(self->lock());
    numberOfBytlesAlreadyDownloaded = static_cast<int64_t>(dlnow);
    sizeOfFileToBeDownloaded = static_cast<int64_t>(dltotal);
  }
  // curl calls this on the download thread, so the refresh is posted to the main thread, where it
  // is dropped if the controller is gone by then.
  self->PostToMain([self]() { self->updateDownloadUI(); });
  return 0;
}
