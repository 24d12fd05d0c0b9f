// End to end through the real processes: qor-peer drags a file into a page
// and a page's element to a drop zone, the drag start going to the browser
// and back. Every drag and input method case also runs in the test's own
// process (tests/unit/cef_runtime_interaction/drag_ime_test.cc).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"

namespace {

using qor_test::ConsoleLinesStartingWithAny;
using qor_test::PeerRun;

PeerRun RunPage(const std::string& page,
                const std::vector<std::string>& input) {
  return qor_test::RunPeerWithInput(qor_test::TestPage("input", page), input);
}

std::vector<int> DragCursorOperations(const PeerRun& run) {
  std::vector<int> operations;
  for (const Json::Value& event : run.Events("drag-cursor"))
    operations.push_back(event["operation"].asInt());
  return operations;
}

// drop.html: #zone accepts drops at 20,20 (300 x 100, below the body's top
// edge), #refuse at 20,140 does not, #source (draggable) at 20,260, #field
// at 20,320.

// What drop.html reports when notes.txt is dropped at 100,60 of its
// viewport: the file comes in over the top edge (the body), then moves onto
// the zone.
const std::vector<std::string> kDroppedOnTheZone = {
    "dragenter: page", "dragenter: zone", "dragleave: page",
    // While dragging, the page sees the formats, not the data.
    "dragover: zone types=Files text= files=",
    // The name only: the folders never reach the page.
    "drop: zone files=notes.txt text= url= effect=copy at=100,60"};

TEST(DragPeerTest, AFileDroppedOnAnAcceptingElementReachesItsDropHandler) {
  const PeerRun run = RunPage(
      "drop.html", {"--drop", "100,60,/home/student/private/notes.txt"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"drag", "drop"}),
            kDroppedOnTheZone)
      << run.Transcript();
  EXPECT_EQ(DragCursorOperations(run), (std::vector<int>{0, 1}));
}

TEST(DragPeerTest, ADraggedElementStartsDraggingWithThePagesData) {
  const PeerRun run = RunPage("drop.html", {"--drag", "100,280,100,60"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<Json::Value> starts = run.Events("drag-start");
  ASSERT_EQ(starts.size(), 1u) << run.Transcript();
  EXPECT_EQ(starts[0]["text"].asString(), "item-42");
  EXPECT_EQ(starts[0]["url"].asString(), "https://example.test/item/42");
  // effectAllowed "copyMove": DRAG_OPERATION_COPY | DRAG_OPERATION_MOVE.
  EXPECT_EQ(starts[0]["operations"].asInt(), 1 | 16);
  // The drag left the source half way (over #refuse) and was dropped on
  // the zone; the press that became a drag clicks nothing.
  EXPECT_EQ(
      ConsoleLinesStartingWithAny(run, {"drag", "drop", "click", "mouseup"}),
      (std::vector<std::string>{
          "dragstart: source", "dragenter: refuse", "dragover: refuse",
          "dragenter: zone", "dragleave: refuse",
          "dragover: zone types=text/plain|text/uri-list text= files=",
          "drop: zone files= text=item-42 "
          "url=https://example.test/item/42 effect=copy at=100,60",
          "dragend: source effect=copy"}))
      << run.Transcript();
}

}  // namespace
