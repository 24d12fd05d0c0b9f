// Tests of the desktop layer's core facilities: main-thread dispatch, the
// notification centre, child processes, files, the process table and the
// terminal forms of the progress display and alerts.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "desktop/background_threads.h"
#include "desktop/file_manager.h"
#include "desktop/headless/headless_platform.h"
#include "desktop/linux/proc_process_table.h"
#include "desktop/platform.h"
#include "desktop/recursive_lock.h"
#include "desktop/task.h"
#include "desktop/terminal/terminal_alert_presenter.h"
#include "desktop/terminal/terminal_host_application.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = boost::filesystem;
using desktop::headless::HeadlessMainThread;
using desktop::headless::HeadlessNotificationCenter;

// Upper limit for waits on another thread. A passing test ends as soon as its condition holds, so
// the length costs time only when something hangs.
constexpr std::chrono::seconds kPatience(30);

using qor_test::TempDir;

// Task 1 posts task 3 while task 2 is already queued, so 3 goes to the back. RunUntilIdle() also
// runs tasks added during the run and returns how many it ran, here 3.
TEST(HeadlessMainThreadTest, RunsPostedTasksInOrderIncludingNestedOnes) {
  HeadlessMainThread main_thread;
  std::vector<int> order;
  main_thread.PostTask([&] {
    order.push_back(1);
    main_thread.PostTask([&] { order.push_back(3); });
  });
  main_thread.PostTask([&] { order.push_back(2); });
  EXPECT_EQ(main_thread.RunUntilIdle(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The worker blocks in RunSync() until the thread that created the loop runs its task, so this
// thread must pump the loop while it waits.
TEST(HeadlessMainThreadTest, RunSyncFromAnotherThreadRunsOnTheMainThread) {
  HeadlessMainThread main_thread;
  std::atomic<bool> ran_on_main{false};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    EXPECT_FALSE(main_thread.IsMainThread());
    main_thread.RunSync([&] { ran_on_main = main_thread.IsMainThread(); });
    returned = true;
  });
  EXPECT_TRUE(main_thread.RunUntil([&] { return returned.load(); }, kPatience));
  // Joining before the loop has run would deadlock: the worker would wait for the loop and this
  // thread for the worker.
  worker.join();
  EXPECT_TRUE(ran_on_main);
}

TEST(HeadlessMainThreadTest, RunSyncOnTheMainThreadRunsAtOnce) {
  HeadlessMainThread main_thread;
  bool ran = false;
  // Queueing here and then waiting would block the one thread able to run the task, so the call
  // must run it directly and leave the queue empty.
  main_thread.RunSync([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(main_thread.PendingTasks(), 0u);
}

TEST(HeadlessMainThreadTest, DestroyingTheLoopReleasesAWaitingRunSync) {
  auto main_thread = std::make_unique<HeadlessMainThread>();
  std::atomic<bool> ran{false};
  std::thread worker([&] { main_thread->RunSync([&] { ran = true; }); });
  // Waits until the worker's task is queued, so the loop is destroyed with a RunSync() pending and
  // not before the call has begun.
  while (main_thread->PendingTasks() == 0)
    std::this_thread::yield();
  // Drops the queued task without running it and wakes the worker; if the wake-up were lost, the
  // join below would hang.
  main_thread.reset();
  worker.join();
  EXPECT_FALSE(ran);
}

// The worker may call Quit() before Run() starts, so the request has to be remembered. Success
// means that Run() returns at all.
TEST(HeadlessMainThreadTest, QuitEndsRun) {
  HeadlessMainThread main_thread;
  std::thread worker([&] {
    main_thread.PostTask([] {});
    main_thread.Quit();
  });
  main_thread.Run();
  worker.join();
  SUCCEED();
}

TEST(HeadlessNotificationCenterTest, DeliversByNameOnTheMainThread) {
  auto main_thread = std::make_shared<HeadlessMainThread>();
  HeadlessNotificationCenter center(main_thread);
  std::vector<std::string> heard;
  bool on_main = false;
  center.AddObserver(
      "A", [&](const std::string& name, const std::string& object,
               const desktop::UserInfo& info) {
        heard.push_back(name + "/" + object + "/" + info.at("k"));
        on_main = main_thread->IsMainThread();
      });
  // An empty name subscribes to every notification; the token is kept so that this observer can be
  // removed later.
  const desktop::ObserverToken all = center.AddObserver(
      "", [&](const std::string& name, const std::string&,
              const desktop::UserInfo&) { heard.push_back("any:" + name); });
  std::thread poster([&] {
    center.Post("A", "obj", {{"k", "v"}});
    center.Post("B", "", {{"k", "w"}});
  });
  poster.join();
  // Both posts are complete after the join, yet nothing may be heard until the main thread runs
  // its loop.
  EXPECT_TRUE(heard.empty()) << "delivery is asynchronous";
  main_thread->RunUntilIdle();
  EXPECT_TRUE(on_main);
  // Posts arrive in the order they were made, and observers of one post in the order they were
  // added. "B" reaches only the catch-all observer.
  EXPECT_EQ(heard, (std::vector<std::string>{"A/obj/v", "any:A", "any:B"}));

  heard.clear();
  center.RemoveObserver(all);
  // The empty info does no harm here: the observer that reads the key "k" listens to "A" only.
  center.Post("B", "", {});
  main_thread->RunUntilIdle();
  EXPECT_TRUE(heard.empty());
}

// Removal must win over a notification already posted, or a callback could run after the objects
// it captured are gone.
TEST(HeadlessNotificationCenterTest, ObserverRemovedBeforeDeliveryIsNotCalled) {
  auto main_thread = std::make_shared<HeadlessMainThread>();
  HeadlessNotificationCenter center(main_thread);
  int calls = 0;
  const desktop::ObserverToken token =
      center.AddObserver("A", [&](const std::string&, const std::string&,
                                  const desktop::UserInfo&) { ++calls; });
  center.Post("A", "", {});
  center.RemoveObserver(token);
  main_thread->RunUntilIdle();
  EXPECT_EQ(calls, 0);
}

TEST(HeadlessPlatformTest, RecordsUiAndScriptsAlertAnswers) {
  auto platform =
      desktop::headless::HeadlessPlatform::Create("/opt/qor/QOR.app");
  auto& app = *platform.application;
  EXPECT_EQ(app.BundlePath(), "/opt/qor/QOR.app");
  app.DownloadProgressWindow().MakeKeyAndOrderFront();
  app.DownloadProgressAmount().SetStringValue("5%");
  // Made from a second thread on purpose: the value is still recorded, and the call is counted as
  // off the main thread.
  std::thread off_main([&] { app.DownloadProgressBar().SetDoubleValue(0.05); });
  off_main.join();
  auto state = app.state();
  EXPECT_TRUE(state.progress_window_visible);
  EXPECT_EQ(state.progress_texts, (std::vector<std::string>{"5%"}));
  EXPECT_EQ(state.progress_values, (std::vector<double>{0.05}));
  EXPECT_EQ(state.calls_off_main_thread, 1);

  // A scripted answer serves one alert. The second alert finds none left and gets the default, and
  // both count as shown.
  platform.alerts->ScriptResponse(desktop::AlertResponse::kAlternate);
  desktop::Alert alert{"m", "i", "OK", "Cancel", ""};
  EXPECT_EQ(platform.alerts->RunModal(alert),
            desktop::AlertResponse::kAlternate);
  EXPECT_EQ(platform.alerts->RunModal(alert), desktop::AlertResponse::kDefault);
  EXPECT_EQ(platform.alerts->shown_count(), 2u);

  int terminations = 0;
  app.SetTerminateHandler([&] { ++terminations; });
  // Goes through the general platform interface, to show that it leads to the same application
  // object whose handler was set.
  platform.platform().application->Terminate();
  EXPECT_EQ(terminations, 1);
  EXPECT_EQ(app.state().terminate_requests, 1);
}

// The status has two meanings, chosen by the reason: the exit code after a normal exit, the signal
// number after a fatal signal. In the last case $$ is the shell's own process id, so the shell
// kills itself.
TEST(TaskTest, ReportsExitStatusAndSignal) {
  struct Case {
    std::vector<std::string> arguments;
    desktop::TerminationReason reason;
    int status;
  } cases[] = {
      {{"-c", "exit 0"}, desktop::TerminationReason::kExit, 0},
      {{"-c", "exit 1"}, desktop::TerminationReason::kExit, 1},
      {{"-c", "exit 42"}, desktop::TerminationReason::kExit, 42},
      {{"-c", "kill -TERM $$"},
       desktop::TerminationReason::kUncaughtSignal,
       SIGTERM},
  };
  for (const Case& c : cases) {
    std::string error;
    auto task = desktop::Task::Launch("/bin/sh", c.arguments, &error);
    ASSERT_TRUE(task) << error;
    // The reason and status are read only after this wait, when the child has ended.
    task->WaitUntilExit();
    EXPECT_FALSE(task->IsRunning());
    EXPECT_EQ(task->termination_reason(), c.reason) << c.arguments[1];
    // Element 1 is the shell script, which tells the cases apart in a failure message.
    EXPECT_EQ(task->termination_status(), c.status) << c.arguments[1];
  }
}

TEST(TaskTest, PassesArgumentsLiterallyWithoutAShell) {
  TempDir dir;
  const std::string tricky = "$(touch pwned) ; rm -rf x 'quoted' *";
  // The shell is the program under launch here and runs only the fixed script. "sh" becomes $0 and
  // the tricky text $1, whose expansion is not parsed again as commands. The last argument sets
  // the working directory, so "out" lands in the temporary folder.
  auto task = desktop::Task::Launch(
      "/bin/sh", {"-c", "printf '%s' \"$1\" > out", "sh", tricky}, nullptr,
      dir.path());
  ASSERT_TRUE(task);
  task->WaitUntilExit();
  EXPECT_EQ(task->termination_status(), 0);
  EXPECT_EQ(qor_test::ReadFileText(dir / "out"), tricky);
  // This file would appear if the text had been run as a command on the way.
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

// A failed start gives a null task, and the message names the program so that a user can tell what
// was missing.
TEST(TaskTest, MissingProgramCannotBeStarted) {
  std::string error;
  EXPECT_FALSE(desktop::Task::Launch("/nonexistent/program", {}, &error));
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
}

TEST(FileManagerTest, ReplaceItemMovesAndReplaces) {
  TempDir dir;
  desktop::FileManager files;
  std::ofstream((dir / "src").string()) << "new";
  std::ofstream((dir / "dst").string()) << "old";
  std::string error;
  EXPECT_TRUE(
      files.ReplaceItem((dir / "dst").string(), (dir / "src").string(), &error))
      << error;
  EXPECT_EQ(qor_test::ReadFileText(dir / "dst"), "new");
  // The source is moved, not copied, so it must be gone after the target has its content.
  EXPECT_FALSE(fs::exists(dir / "src"));
  EXPECT_FALSE(files.ReplaceItem((dir / "dst").string(),
                                 (dir / "missing").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST(FileManagerTest, RemoveItemRemovesWholeFolders) {
  TempDir dir;
  desktop::FileManager files;
  fs::create_directories(dir / "a/b/c");
  std::ofstream((dir / "a/b/c/f").string()) << "x";
  EXPECT_TRUE(files.RemoveItem((dir / "a").string(), nullptr));
  EXPECT_FALSE(fs::exists(dir / "a"));
  std::string error;
  // The folder was removed above, so a second removal has nothing to act on and reports failure.
  EXPECT_FALSE(files.RemoveItem((dir / "a").string(), &error));
}

// Each call fills in the X characters and creates the file at once, which keeps a second call from
// choosing the same name.
TEST(FileManagerTest, CreateUniqueFileIsPrivateAndNew) {
  TempDir dir;
  desktop::FileManager files;
  const std::string pattern = (dir / "dlXXXXXX").string();
  const std::string first = files.CreateUniqueFile(pattern, nullptr);
  const std::string second = files.CreateUniqueFile(pattern, nullptr);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  struct stat info = {};
  ASSERT_EQ(stat(first.c_str(), &info), 0);
  // The mask strips the file type bits from st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string error;
  // A missing parent folder is not created: the call returns an empty path and sets the message.
  EXPECT_TRUE(
      files.CreateUniqueFile((dir / "missing/dlXXXXXX").string(), &error)
          .empty());
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(files.TemporaryDirectory().back(), '/');
}

TEST(ProcProcessTableTest, FindsThisProcess) {
  desktop::ProcProcessTable table;
  const auto info = table.InfoForPID(getpid());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->at(desktop::kProcessIdKey), std::to_string(getpid()));
  EXPECT_EQ(info->at(desktop::kProcessUserIdKey), std::to_string(geteuid()));
  EXPECT_FALSE(info->at(desktop::kProcessCommandNameKey).empty());
  // The key is absent rather than present with an empty value, so callers must look it up before
  // reading it.
  EXPECT_EQ(info->count(desktop::kProcessBundleNameKey), 0u);
  // Zero and negative ids name no single process and give an empty result.
  EXPECT_FALSE(table.InfoForPID(0));
  EXPECT_FALSE(table.InfoForPID(-5));

  const auto records = table.ListProcesses();
  bool found = false;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0) {
      // Strictly less, so the list is sorted and also free of duplicate ids.
      EXPECT_LT(records[i - 1].pid, records[i].pid);
    }
    if (records[i].pid == getpid()) {
      found = true;
      EXPECT_EQ(records[i].effective_uid, geteuid());
      // Linux cuts the command name to 15 characters.
      EXPECT_LE(records[i].command_name.size(), 15u);
    }
  }
  EXPECT_TRUE(found);
}

TEST(ProcProcessTableTest, ReadsEffectiveUidAndSkipsUnreadableEntries) {
  TempDir proc;
  fs::create_directories(proc / "7");
  // The Uid line lists the real, effective, saved and file system ids in that order. Real 1000 and
  // effective 0 differ here so that reading the wrong column shows. The name contains a space, so
  // it must be read to the end of its line.
  std::ofstream((proc / "7/status").string())
      << "Name:\tworker name\nPPid:\t1\nUid:\t1000\t0\t0\t0\n";
  fs::create_directories(proc / "9");  // vanished: no status file
  // Not a number, so it must be passed over like the entry without a status file; only process 7
  // remains.
  fs::create_directories(proc / "self");
  desktop::ProcProcessTable table(proc.path());
  const auto records = table.ListProcesses();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].pid, 7);
  EXPECT_EQ(records[0].command_name, "worker name");
  EXPECT_EQ(records[0].effective_uid, 0u);
  // A root folder that doesn't exist yields an empty list, not an exception.
  EXPECT_FALSE(
      desktop::ProcProcessTable("/nonexistent").ListProcesses().size());
}

TEST(BackgroundThreadsTest, RunsEachCallOnANewThreadAndJoins) {
  desktop::BackgroundThreads threads;
  std::atomic<int> count{0};
  desktop::RecursiveLock lock;
  for (int i = 0; i < 4; ++i) {
    // The threads use the counter and the lock by reference, so both must stay alive until
    // JoinAll() returns. Locking twice on one thread would block for good with a plain mutex.
    threads.Start([&] {
      std::lock_guard<desktop::RecursiveLock> outer(lock);
      std::lock_guard<desktop::RecursiveLock> inner(lock);  // re-entered
      ++count;
    });
  }
  // An exception that leaves a thread's function ends the whole process, so Start() has to catch
  // it. This call adds nothing to the count, which stays at 4.
  threads.Start([] { throw std::runtime_error("contained"); });
  threads.JoinAll();
  EXPECT_EQ(count, 4);
}

TEST(TerminalHostApplicationTest, DrawsTheBarOnlyWhileShown) {
  std::ostringstream out;
  int terminated = 0;
  desktop::TerminalHostApplication app(out, "/opt/app", [&] { ++terminated; });
  // Set while the window is hidden, so nothing may be written yet.
  app.DownloadProgressBar().SetDoubleValue(0.5);
  EXPECT_EQ(out.str(), "");
  app.DownloadProgressWindow().MakeKeyAndOrderFront();
  app.DownloadProgressAmount().SetStringValue("25%");
  app.DownloadProgressBar().SetDoubleValue(0.25);
  app.DownloadProgressWindow().OrderOut();
  // The carriage return takes the cursor back to the start of the line, so each drawing replaces
  // the one before.
  EXPECT_NE(out.str().find("\r" + desktop::TerminalHostApplication::RenderBar(
                                      0.25, "25%")),
            std::string::npos);
  // The bar has 40 cells: 0.25 * 40 = 10 are filled and 30 stay blank.
  EXPECT_EQ(desktop::TerminalHostApplication::RenderBar(0.25, "25%"),
            "[##########                              ] 25%");
  // Ending is left to the callback, which is why the test itself survives this call.
  app.Terminate();
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(app.BundlePath(), "/opt/app");
}

// An empty line or the end of input selects the default, and "2" the alternate button. "9" matches
// no button, so the next line, "1", is read instead. In unattended mode the waiting "2" is
// ignored.
TEST(TerminalAlertPresenterTest, AnswersFromInputOrWithTheDefault) {
  desktop::Alert alert{"Title", "100% literal %s", "OK", "Cancel", ""};
  struct Case {
    std::string input;
    bool unattended;
    desktop::AlertResponse expected;
  } cases[] = {
      {"\n", false, desktop::AlertResponse::kDefault},
      {"2\n", false, desktop::AlertResponse::kAlternate},
      {"9\n1\n", false, desktop::AlertResponse::kDefault},
      {"", false, desktop::AlertResponse::kDefault},
      {"2\n", true, desktop::AlertResponse::kDefault},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    desktop::TerminalAlertPresenter presenter(in, out, c.unattended);
    EXPECT_EQ(presenter.RunModal(alert), c.expected) << c.input;
    // The message must be written as plain text; used as a format string, its percent signs would
    // be interpreted.
    EXPECT_NE(out.str().find("100% literal %s"), std::string::npos);
  }
}

// The one factory: the kind chosen decides where alerts and the progress bar
// go and what the host application reports.
TEST(PlatformFactoryTest, BuildsTheChosenImplementation) {
  const desktop::Alert alert{"Title", "Details", "OK", "Cancel", ""};

  std::istringstream in("2\n");
  std::ostringstream out;
  int terminated = 0;
  desktop::PlatformOptions terminal_options;
  terminal_options.kind = desktop::PlatformKind::kTerminal;
  terminal_options.bundle_path = "/opt/qor/QOR.app";
  // The streams are passed by address, so they must outlive the platform built from these options.
  terminal_options.input = &in;
  terminal_options.output = &out;
  terminal_options.on_terminate = [&] { ++terminated; };
  desktop::Platform terminal = desktop::Platform::Create(terminal_options);
  EXPECT_EQ(terminal.alerts->RunModal(alert),
            desktop::AlertResponse::kAlternate);
  EXPECT_NE(out.str().find("Details"), std::string::npos);
  EXPECT_EQ(terminal.application->BundlePath(), "/opt/qor/QOR.app");
  terminal.application->Terminate();
  EXPECT_EQ(terminated, 1);
  // The thread that creates the platform counts as its main thread.
  EXPECT_TRUE(terminal.main_thread->IsMainThread());

  // The kind is left at its default, which selects the headless platform. It gets the same streams
  // as the terminal one, so any use of the output would show.
  desktop::PlatformOptions headless_options;
  headless_options.bundle_path = "/opt/qor/QOR.app";
  headless_options.input = &in;
  headless_options.output = &out;
  // Snapshot of what the terminal alert wrote, for comparison after the headless alert has been
  // answered.
  const std::string written = out.str();
  desktop::Platform headless = desktop::Platform::Create(headless_options);
  EXPECT_EQ(headless.alerts->RunModal(alert), desktop::AlertResponse::kDefault);
  EXPECT_EQ(headless.application->BundlePath(), "/opt/qor/QOR.app");
  EXPECT_EQ(out.str(), written) << "a headless platform writes nothing";
}

}  // namespace
