// The in-process counterpart of running qor-peer with input options on a
// test page: the page is loaded into a PageTestHost, the same options
// (--click, --type, --key, --move, --wheel, --drop, --drag, --ime,
// --ime-finish, --ime-cancel) are parsed by the peer's own parser and
// played as the peer plays them after the load, and what the peer would
// print (console lines, cursor, drag and input method events, focus
// reports, the view) is gathered once the page settled.
//
//   const PageRun run = RunPage("input", "form.html", {"--click", "100,35"});
//   ASSERT_EQ(run.exit_status, 0) << run.Transcript();
//   EXPECT_TRUE(qor_test::ContainsLine(run.ConsoleMessages(), "focus: name"));
//   EXPECT_EQ(run.picture.At(5, 5), 0xffffffu);
#ifndef QOR_TESTS_UNIT_CEF_RUNTIME_INTERACTION_PAGE_RUN_H_
#define QOR_TESTS_UNIT_CEF_RUNTIME_INTERACTION_PAGE_RUN_H_

#include <string>
#include <vector>

#include <json/value.h>

#include "testing/page_test_host.h"

namespace qor_interaction_test {

struct PageRun {
  // 0 when the page loaded, every option parsed and the page settled.
  int exit_status = 1;
  std::string error;
  std::vector<std::string> console;
  // "cursor", "drag-start", "drag-cursor" and "ime-range" events as the
  // peer prints them.
  std::vector<Json::Value> events;
  // The application's focus reports, as their editable flags.
  std::vector<bool> focus_reports;
  // The view painted after the input.
  cef_runtime::testing::PagePicture picture;

  const std::vector<std::string>& ConsoleMessages() const { return console; }
  std::vector<Json::Value> Events(const std::string& kind) const;
  // The console and the events, for failure messages.
  std::string Transcript() const;
};

// Runs tests/integration/|folder|/pages/|page| with the peer's input
// options on a view of |size| ("WxH", default 1280x800).
PageRun RunPage(const std::string& folder,
                const std::string& page,
                const std::vector<std::string>& input,
                const std::string& size = "");

std::vector<std::string> ConsoleLinesStartingWith(const PageRun& run,
                                                  const std::string& prefix);
std::vector<std::string> ConsoleLinesStartingWithAny(
    const PageRun& run,
    const std::vector<std::string>& prefixes);

}  // namespace qor_interaction_test

#endif  // QOR_TESTS_UNIT_CEF_RUNTIME_INTERACTION_PAGE_RUN_H_
