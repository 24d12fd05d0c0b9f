// End to end through the real processes: qor-peer selects page text on
// pointer.html by dragging and drags the selection on, the drag start
// going to the browser and back. Every pointer and selection case also
// runs in the test's own process
// (tests/unit/cef_runtime_interaction/pointer_selection_test.cc).
//
// pointer.html uses DejaVu Sans Mono 20px (12.04 px a character): the
// field's text starts at x 20 (line centred on y 35), the textarea's at
// 20,80, the paragraph "Hello brave new world" at 20,200.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::ConsoleLinesStartingWithAny;
using qor_test::ContainsLine;
using qor_test::PeerRun;

PeerRun RunPointer(const std::vector<std::string>& input,
                   const std::string& screenshot = "") {
  return qor_test::RunPeerWithInput(qor_test::TestPage("input", "pointer.html"),
                                    input,
                                    qor_test::InputRunOptions{"", screenshot});
}

// --- Hover -------------------------------------------------------------------

TEST(PointerSelectionPeerTest, SelectedTextDragsWithItsText) {
  // Select "ello brave", then drag from inside it to #target (20,320).
  const PeerRun run =
      RunPointer({"--drag", "30,212,150,212", "--drag", "80,212,100,330"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<Json::Value> starts = run.Events("drag-start");
  ASSERT_EQ(starts.size(), 1u) << run.Transcript();
  EXPECT_EQ(starts[0]["text"].asString(), "ello brave");
  const std::vector<std::string> lines =
      ConsoleLinesStartingWithAny(run, {"dragstart:", "drop:"});
  EXPECT_TRUE(ContainsLine(lines, "dragstart: text ello brave"))
      << run.Transcript();
  EXPECT_TRUE(ContainsLine(lines, "drop: ello brave")) << run.Transcript();
}

}  // namespace
