// qor-update: runs a software update from the terminal with the update
// controller: download with a progress bar, confirmation, unpacking,
// verification, the install script and the readiness application. The key
// that archives must be signed with comes only from the installation this
// program belongs to (its QORInstallation.json).

#include <atomic>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include <log4cxx/consoleappender.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>
#include <CLI/CLI.hpp>

#include "config/qor_configuration.h"
#include "desktop/terminal/terminal_platform.h"
#include "qor_build_info.h"
#include "update/qor_update_delegate.h"

namespace {

// Counts the alerts shown, so the program knows when the user has been asked.
class CountingAlertPresenter : public desktop::AlertPresenter {
 public:
  explicit CountingAlertPresenter(
      std::shared_ptr<desktop::AlertPresenter> inner)
      : inner_(std::move(inner)) {}
  desktop::AlertResponse RunModal(const desktop::Alert& alert) override {
    ++shown_;
    return inner_->RunModal(alert);
  }
  int shown() const { return shown_; }

 private:
  std::shared_ptr<desktop::AlertPresenter> inner_;
  std::atomic<int> shown_{0};
};

// Log lines of the update go to standard error, from |level| up.
void LogToStderr(const log4cxx::LevelPtr& level) {
  auto layout =
      std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%-5p %c - %m%n"));
  auto appender = std::make_shared<log4cxx::ConsoleAppender>(
      layout, log4cxx::ConsoleAppender::getSystemErr());
  appender->setThreshold(level);
  log4cxx::Logger::getRootLogger()->addAppender(appender);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{
      "qor-update: downloads, verifies and installs an update archive of "
      "this installation, showing the download as a progress bar.",
      "qor-update"};
  cli.set_version_flag("--version", QOR_VERSION_LINE("qor-update"),
                       "Print the version and the commit, then exit");
  std::string url;
  std::string bundle;
  std::string config_file;
  bool yes = false;
  bool verbose = false;
  cli.add_option("url", url, "URL of the update archive")->required();
  cli.add_option("--bundle", bundle,
                 "path of the installed application (the readiness "
                 "application is started from it); the archive is checked "
                 "with the key of the installation this program belongs to")
      ->required();
  cli.add_option("--config", config_file,
                 "configuration JSON to apply first (for example with "
                 "config.httpsProxy, the proxy the download goes through)")
      ->check(CLI::ExistingFile);
  cli.add_flag("-y,--yes", yes, "answer every dialog with its default button");
  cli.add_flag("-v,--verbose", verbose, "show debug log lines");
  CLI11_PARSE(cli, argc, argv);

  LogToStderr(verbose ? log4cxx::Level::getDebug() : log4cxx::Level::getWarn());
  if (!config_file.empty()) {
    std::ifstream in(config_file);
    std::string text((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
    try {
      QORConfiguration::get()->ApplyConfiguration(text);
    } catch (const std::exception& e) {
      std::cerr << config_file << ": " << e.what() << std::endl;
      return 2;
    }
  }

  std::atomic<bool> terminated{false};
  desktop::terminal::TerminalPlatform terminal =
      desktop::terminal::TerminalPlatform::Create(
          std::cin, std::cerr, yes, bundle,
          [&terminated]() { terminated = true; });
  auto main_thread = terminal.main_thread;
  auto alerts = std::make_shared<CountingAlertPresenter>(terminal.alerts);
  desktop::Platform platform = terminal.platform();
  platform.alerts = alerts;

  int status = 1;
  {
    QORUpdateDelegate controller(platform);
    controller.downloadUpdate(url);
    // The controller quits the application when the update ends, also
    // after a failed download.
    auto finished = [&]() {
      return terminated.load() ||
             (!controller.downloading() && alerts->shown() == 0 &&
              main_thread->PendingTasks() == 0);
    };
    while (!main_thread->RunUntil(finished, std::chrono::seconds(1))) {
    }
    if (!terminated)
      std::cerr << "\nThe update could not be downloaded from " << url
                << std::endl;
    // Let the background steps that are still finishing reach the loop.
    main_thread->RunUntilIdle();
    platform.threads->JoinAll();
    main_thread->RunUntilIdle();
    const std::string reason = controller.exitReason();
    if (!reason.empty())
      std::cerr << "Update finished: " << reason << std::endl;
    status = reason == "success, done." ? 0 : 1;
  }
  return status;
}
