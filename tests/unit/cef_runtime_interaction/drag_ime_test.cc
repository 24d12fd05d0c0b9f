// Files dragged into pages, drags elements inside them and composes
// text with an input method: the element under the pointer gets the drag
// events, a drop happens only where the page accepted the drag, a dragged
// element hands the page's data to StartDragging, and the focused field
// shows, commits or drops the composition with composition events.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/unit/cef_runtime_interaction/page_run.h"

namespace {

using qor_interaction_test::ConsoleLinesStartingWithAny;
using qor_interaction_test::PageRun;

PageRun RunPage(const std::string& page,
                const std::vector<std::string>& input) {
  return qor_interaction_test::RunPage("input", page, input);
}

std::vector<int> DragCursorOperations(const PageRun& run) {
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

TEST(DragTest, AFileDroppedOnAnAcceptingElementReachesItsDropHandler) {
  const PageRun run = RunPage(
      "drop.html", {"--drop", "100,60,/home/student/private/notes.txt"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"drag", "drop"}),
            kDroppedOnTheZone)
      << run.Transcript();
  EXPECT_EQ(DragCursorOperations(run), (std::vector<int>{0, 1}));
}

// frame_drop.html shows drop.html in a frame at 100,0: the drop reaches the
// frame's zone at the point in the frame's viewport; the parent sees none of
// it.
TEST(DragTest, AFileDroppedOverAFrameReachesTheFramesDropHandler) {
  const PageRun run =
      RunPage("frame_drop.html", {"--drop", "200,60,notes.txt"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"drag", "drop", "top"}),
            kDroppedOnTheZone)
      << run.Transcript();
  EXPECT_EQ(DragCursorOperations(run), (std::vector<int>{0, 1}));
}

TEST(DragTest, NoDropWhereDragoverWasNotCancelled) {
  const PageRun run = RunPage("drop.html", {"--drop", "100,180,notes.txt"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"drag", "drop"}),
            (std::vector<std::string>{"dragenter: page", "dragenter: refuse",
                                      "dragleave: page", "dragover: refuse",
                                      "dragleave: refuse"}))
      << run.Transcript();
  EXPECT_EQ(DragCursorOperations(run), (std::vector<int>{0, 0}));
}

TEST(DragTest, ADraggedElementStartsDraggingWithThePagesData) {
  const PageRun run = RunPage("drop.html", {"--drag", "100,280,100,60"});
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

TEST(DragTest, ADragDroppedWhereNobodyTakesItEndsWithoutEffect) {
  const PageRun run = RunPage("drop.html", {"--drag", "100,280,100,180"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(run.Events("drag-start").size(), 1u) << run.Transcript();
  const std::vector<std::string> ends =
      ConsoleLinesStartingWithAny(run, {"dragend", "drop"});
  EXPECT_EQ(ends, std::vector<std::string>{"dragend: source effect=none"})
      << run.Transcript();
}

TEST(DragTest, ATextFieldTakesDroppedTextByDefault) {
  const PageRun run = RunPage("drop.html", {"--drag", "100,280,100,335"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"input", "dragend"}),
            (std::vector<std::string>{"input: field=item-42 insertFromDrop",
                                      "dragend: source effect=copy"}))
      << run.Transcript();
}

TEST(DragTest, AMoveWithoutTheButtonOrOffDraggablesStartsNoDrag) {
  // A press on the zone (not draggable) moved away, and plain moves over
  // the source.
  const PageRun run = RunPage(
      "drop.html",
      {"--drag", "100,60,100,180", "--move", "100,280", "--move", "150,290"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_TRUE(run.Events("drag-start").empty()) << run.Transcript();
  EXPECT_TRUE(ConsoleLinesStartingWithAny(run, {"dragstart"}).empty());
}

// ime.html: #field at 20,20 holds "ab"; the click and End put the caret at
// its end.
TEST(ImeTest, ACompositionIsShownReplacedAndEndedAsAsked) {
  struct Case {
    const char* option;
    std::vector<std::string> ending;  // the lines after the second update
  } cases[] = {
      {"--ime",
       {"input: ab日本 insertCompositionText true caret 4-4",
        "compositionend: \"日本\" true"}},
      {"--ime-finish", {"compositionend: \"日本\" true"}},
      {"--ime-cancel",
       {"compositionupdate: \"\" true",
        "input: ab deleteCompositionText true caret 2-2",
        "compositionend: \"\" true"}},
  };
  for (const Case& c : cases) {
    const PageRun run = RunPage(
        "ime.html", {"--click", "100,35", "--key", "End", c.option, "日本"});
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    std::vector<std::string> expected = {
        "compositionstart: \"\" true", "compositionupdate: \"日\" true",
        "input: ab日 insertCompositionText true caret 3-3",
        "compositionupdate: \"日本\" true",
        "input: ab日本 insertCompositionText true caret 4-4"};
    expected.insert(expected.end(), c.ending.begin(), c.ending.end());
    EXPECT_EQ(ConsoleLinesStartingWithAny(run, {"composition", "input"}),
              expected)
        << c.option << "\n"
        << run.Transcript();
    // The browser hears where the composition is: two characters from 2.
    const std::vector<Json::Value> ranges = run.Events("ime-range");
    ASSERT_EQ(ranges.size(), 3u) << c.option;
    EXPECT_EQ(ranges[1]["from"].asInt(), 2);
    EXPECT_EQ(ranges[1]["to"].asInt(), 4);
    EXPECT_EQ(ranges[1]["rectangles"].asInt(), 2);
  }
}

TEST(ImeTest, CompositionWithoutAFocusedFieldChangesNothing) {
  const PageRun run = RunPage("ime.html", {"--ime", "日本"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_TRUE(
      ConsoleLinesStartingWithAny(run, {"composition", "input"}).empty())
      << run.Transcript();
  EXPECT_TRUE(run.Events("ime-range").empty());
}

}  // namespace
