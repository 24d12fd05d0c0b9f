// Shared fixture of the configuration tests: a fresh store per test, the
// runtime's log captured in a file, a private installation directory and an
// empty cross-origin whitelist.
#ifndef QOR_TESTS_UNIT_CONFIG_CONFIG_TEST_SUPPORT_H_
#define QOR_TESTS_UNIT_CONFIG_CONFIG_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <log4cxx/logger.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/install_location.h"
#include "config/qor_configuration.h"
#include "include/cef_origin_whitelist.h"
#include "include/test/runtime_test_support.h"
#include "tests/support/scratch_install.h"

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<qor_test::ScratchInstall>("qor-config-test");
    dir_ = scratch_->root();
    install_dir_ = scratch_->install();
    log_file_ = dir_ + "/runtime.log";
    cef_runtime_test::SetLogDestination(log_file_, LOGSEVERITY_DEFAULT);

    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    QORConfiguration::ResetForTesting();
    CefClearCrossOriginWhitelist();
    config_ = QORConfiguration::get();
    ClearLog();
  }

  void TearDown() override {
    cef_runtime_test::ResetLogDestination();
    QORConfiguration::ResetForTesting();
    CefClearCrossOriginWhitelist();
    scratch_.reset();
  }

  // Writes the installation settings file.
  void WriteInstallationSettings(const std::string& text) {
    std::ofstream(install_dir_ + "/QORInstallation.json") << text;
  }

  // Every line written to the runtime's log since the last ClearLog().
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::ifstream file(log_file_);
    std::string line;
    while (std::getline(file, line))
      lines.push_back(line);
    return lines;
  }
  std::string LogText() const {
    std::ifstream file(log_file_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Number of log lines containing `text`.
  int CountLogLines(const std::string& text) const {
    int count = 0;
    for (const std::string& line : LogLines()) {
      if (line.find(text) != std::string::npos)
        ++count;
    }
    return count;
  }
  // True when some log line ends with `text`.
  bool HasLogLineEndingWith(const std::string& text) const {
    for (const std::string& line : LogLines()) {
      if (line.size() >= text.size() &&
          line.compare(line.size() - text.size(), text.size(), text) == 0)
        return true;
    }
    return false;
  }
  void ClearLog() { std::ofstream(log_file_, std::ios::trunc).close(); }

  std::unique_ptr<qor_test::ScratchInstall> scratch_;
  std::string dir_;
  std::string install_dir_;
  std::string log_file_;
  QORConfiguration* config_ = nullptr;
};

#endif  // QOR_TESTS_UNIT_CONFIG_CONFIG_TEST_SUPPORT_H_
