// The natives on both sides of the page script: the renderer's table
// (PageNatives) and the page's list (script/js/natives.js, read from the
// bundle the runtime runs) name the same natives, and the page modules call
// no native the list leaves out, nor leave a listed one uncalled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "renderer/page_natives.h"
#include "script/page_bundle.h"
#include "testing/renderer_test_host.h"
#include "tests/support/peer_runner.h"

namespace cef_runtime {
namespace {

std::set<std::string> RendererNatives() {
  const std::vector<std::string> names = PageNatives::Names();
  return std::set<std::string>(names.begin(), names.end());
}

// natives.js's list, as the bundle the runtime runs exports it.
std::vector<std::string> PageListedNatives(std::string* error) {
  testing::RendererTestHost host(nullptr);
  host.Start();
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  CefRefPtr<CefFrame> frame =
      host.CreateFrame(browser, nullptr, "file:///natives.html");
  std::vector<std::string> names;
  if (!frame) {
    *error = "no frame";
    return names;
  }
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  const std::string script = std::string("(") +
                             std::string(kPageScriptSource, kPageScriptLength) +
                             ")().nativeNames.join(' ')";
  if (!frame->GetV8Context()->Eval(script, "bundle.js", 1, result, exception) ||
      !result->IsString()) {
    *error = exception ? exception->GetMessage().ToString() : "no list";
  } else {
    std::istringstream words(result->GetStringValue().ToString());
    for (std::string name; words >> name;)
      names.push_back(name);
  }
  host.DestroyBrowser(browser);
  return names;
}

// The page modules' sources without their line comments.
std::vector<std::pair<std::string, std::string>> PageModuleSources() {
  std::vector<std::pair<std::string, std::string>> sources;
  const std::regex line_comment(R"((^|\s)//[^\n]*)");
  for (const auto& entry : std::filesystem::directory_iterator(
           qor_test::SourcePath("cef_runtime/src/script/js"))) {
    if (entry.path().extension() != ".js")
      continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    sources.emplace_back(entry.path().filename().string(),
                         std::regex_replace(text.str(), line_comment, "$1"));
  }
  return sources;
}

TEST(PageNativesTable, TheRendererOffersEachNativeOnce) {
  const std::vector<std::string> names = PageNatives::Names();
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(names.size(), RendererNatives().size()) << "a name twice";
}

TEST(PageNativesTable, ThePageListsExactlyTheNativesTheRendererOffers) {
  std::string error;
  const std::vector<std::string> listed = PageListedNatives(&error);
  ASSERT_FALSE(listed.empty()) << error;
  const std::set<std::string> page(listed.begin(), listed.end());
  EXPECT_EQ(listed.size(), page.size()) << "a name twice in natives.js";
  EXPECT_EQ(RendererNatives(), page);
}

TEST(PageNativesTable, ThePageModulesCallExactlyTheListedNatives) {
  std::string error;
  const std::vector<std::string> listed = PageListedNatives(&error);
  ASSERT_FALSE(listed.empty()) << error;
  // natives.name, not a file name like './natives.js'.
  const std::regex use(R"((?:^|[^\w$./'])natives\.([A-Za-z_$][\w$]*))");
  std::set<std::string> called;
  for (const auto& [file, text] : PageModuleSources()) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), use);
         it != std::sregex_iterator(); ++it) {
      called.insert((*it)[1]);
    }
    // A computed name would escape this check.
    if (file != "natives.js") {
      EXPECT_EQ(std::string::npos, text.find("natives["))
          << file << " reaches a native by a computed name";
    }
  }
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), called);
}

}  // namespace
}  // namespace cef_runtime
