// Typing, clicking a checkbox and typing into a textarea through qor-peer
// update the renderer's live layout tree in place: the renderer lays the
// page out anew no more often than for a run without them (it logs each
// time it does), and the view shows what was typed and checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kRebuildLine[] = "lays its page out anew";

struct FormRun {
  qor_test::PeerRun peer;
  int rebuilds = 0;
};

FormRun RunForm(const qor_test::TempDir& dir,
                const std::string& name,
                const std::vector<std::string>& input) {
  const std::string log = dir.path() + "/" + name + ".log";
  std::vector<std::string> log_and_input = {"--log-file", log};
  log_and_input.insert(log_and_input.end(), input.begin(), input.end());
  FormRun run;
  run.peer = qor_test::RunPeerWithInput(
      qor_test::TestPage("input", "form.html"), log_and_input,
      qor_test::InputRunOptions{"", dir.path() + "/" + name + ".png"});
  const std::string text = qor_test::ReadFileText(log);
  for (size_t at = text.find(kRebuildLine); at != std::string::npos;
       at = text.find(kRebuildLine, at + 1))
    ++run.rebuilds;
  return run;
}

std::string LastLineStartingWith(const qor_test::PeerRun& run,
                                 const std::string& prefix) {
  const std::vector<std::string> lines =
      qor_test::ConsoleLinesStartingWith(run, prefix);
  return lines.empty() ? "(none)" : lines.back();
}

TEST(LayoutUpdatePeerTest, TypingAndTogglingUpdateTheLayoutWithoutARebuild) {
  qor_test::TempDir dir("qor-layout-update");
  const FormRun focused = RunForm(dir, "focused", {"--click", "100,35"});
  const FormRun typed =
      RunForm(dir, "typed",
              {"--click", "100,35", "--type", "abc", "--key", "Backspace",
               "--click", "30,130", "--click", "100,200", "--type", "xy"});
  ASSERT_EQ(focused.peer.exit_status, 0) << focused.peer.Transcript();
  ASSERT_EQ(typed.peer.exit_status, 0) << typed.peer.Transcript();
  EXPECT_EQ(LastLineStartingWith(typed.peer, "input: name"), "input: name=ab");
  EXPECT_EQ(LastLineStartingWith(typed.peer, "input: agree"),
            "input: agree=true");
  EXPECT_EQ(LastLineStartingWith(typed.peer, "input: notes"),
            "input: notes=xy");
  // The load lays the page out; nothing typed or clicked does it again.
  EXPECT_GE(focused.rebuilds, 1);
  EXPECT_EQ(typed.rebuilds, focused.rebuilds) << typed.peer.Transcript();

  qor_test::PngPicture before(dir.path() + "/focused.png");
  qor_test::PngPicture after(dir.path() + "/typed.png");
  ASSERT_TRUE(before.ok() && after.ok());
  // The name field shows "ab", the textarea "xy", the checkbox its tick.
  EXPECT_GT(after.DarkPixels(22, 22, 60, 29), 50);
  EXPECT_EQ(after.DarkPixels(100, 22, 200, 29), 0);
  EXPECT_GT(after.DarkPixels(22, 172, 60, 30), 30);
  EXPECT_EQ(before.DarkPixels(22, 172, 60, 30), 0);
  EXPECT_NE(after.At(30, 130), before.At(30, 130));
}

}  // namespace
