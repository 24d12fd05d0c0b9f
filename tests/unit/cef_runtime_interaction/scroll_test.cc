// Wheel turns, played as qor-peer plays them, over pages the renderer laid out:
// a box whose overflow clips its content scrolls under the pointer (its pixels
// move, the rest stays) and the page gets its scroll event; a box at its end
// passes the turn to the frame; script moves boxes; a click lands on what
// the scrolled box shows; Tab brings a field below the fold into view.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/unit/cef_runtime_interaction/page_run.h"

namespace {

using qor_interaction_test::ConsoleLinesStartingWith;
using qor_interaction_test::PageRun;

// Runs `page` with `input` on a 400x300 view until it settled (every
// input and the scroll events after it), and paints the view.
PageRun RunPage(const std::string& page,
                const std::vector<std::string>& input) {
  return qor_interaction_test::RunPage("scroll", page, input, "400x300");
}

// Probes of boxes.html: inside the scrolling box (red at first, green once
// it scrolled 50 px or more), beside it, and in the wide box (blue at
// first, magenta once it scrolled 300 px across).
constexpr int kInBoxX = 60, kInBoxY = 40;
constexpr int kBesideX = 300, kBesideY = 40;
constexpr int kInWideX = 40, kInWideY = 170;

TEST(ScrollTest, AWheelOverABoxMovesItsContentAndTheBoxGetsTheEvent) {
  struct Case {
    std::vector<std::string> input;
    uint32_t in_box;
    std::vector<std::string> box_events;
  } cases[] = {
      {{}, 0xff0000, {}},
      {{"--wheel", "60,40,0,-60"}, 0x00ff00, {"box-scroll 60"}},
  };
  for (const Case& c : cases) {
    const PageRun run = RunPage("boxes.html", c.input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    const auto& picture = run.picture;
    EXPECT_EQ(picture.At(kInBoxX, kInBoxY), c.in_box) << c.input.size();
    EXPECT_EQ(picture.At(kBesideX, kBesideY), 0xffffffu) << c.input.size();
    EXPECT_EQ(ConsoleLinesStartingWith(run, "box-scroll"), c.box_events);
    EXPECT_TRUE(ConsoleLinesStartingWith(run, "frame-scroll").empty());
  }
}

TEST(ScrollTest, AWheelOverABoxAtItsEndScrollsTheFrame) {
  // The box's content is 250 px in 100: a turn of 500 ends it at 150.
  const PageRun run = RunPage(
      "boxes.html", {"--wheel", "60,40,0,-500", "--wheel", "60,40,0,-100"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> box =
      ConsoleLinesStartingWith(run, "box-scroll");
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.back(), "box-scroll 150");
  // At the document, bubbling to the window.
  EXPECT_EQ(ConsoleLinesStartingWith(run, "frame-scroll"),
            std::vector<std::string>{"frame-scroll 100 true"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "window-scroll"),
            std::vector<std::string>{"window-scroll 100"});
  const auto& picture = run.picture;
  // The box went up with the frame: its old place shows the page.
  EXPECT_EQ(picture.At(kInBoxX, kInBoxY), 0xffffffu);
}

TEST(ScrollTest, ScriptScrollsTheBoxAndTheFrameAndTheyAreRepainted) {
  const PageRun run = RunPage("scripted.html", {});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "clamped"), "150");
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "scrollTop"),
            "60 250 100");
  // The frame: 2300 px of document in a view of 300.
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "window"),
            "150 150 150 0");
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "bottom"), "2000 2300");
  EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "view"), "300 300 400");
  // Several moves in one frame: one event each, with where they ended.
  EXPECT_EQ(ConsoleLinesStartingWith(run, "box-scroll"),
            std::vector<std::string>{"box-scroll 60"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "frame-scroll"),
            std::vector<std::string>{"frame-scroll 0"});
  const auto& picture = run.picture;
  EXPECT_EQ(picture.At(kInBoxX, kInBoxY), 0x00ff00u);
  EXPECT_EQ(picture.At(kBesideX, kBesideY), 0xffffffu);
}

TEST(ScrollTest, AClickOnAScrolledBoxHitsWhatItShows) {
  struct Case {
    std::vector<std::string> input;
    const char* clicked;
  } cases[] = {
      {{"--click", "60,40"}, "red"},
      {{"--wheel", "60,40,0,-60", "--click", "60,40"}, "green"},
  };
  for (const Case& c : cases) {
    const PageRun run = RunPage("boxes.html", c.input);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "clicked"), c.clicked);
  }
}

TEST(ScrollTest, AHorizontalWheelScrollsABoxAcross) {
  const PageRun run = RunPage("boxes.html", {"--wheel", "40,170,-300,0"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  EXPECT_EQ(ConsoleLinesStartingWith(run, "wide-scroll"),
            std::vector<std::string>{"wide-scroll 300"});
  const auto& picture = run.picture;
  EXPECT_EQ(picture.At(kInWideX, kInWideY), 0xff00ffu);
  EXPECT_EQ(picture.At(kInBoxX, kInBoxY), 0xff0000u);
}

TEST(ScrollTest, TabIntoAFieldBelowTheFoldScrollsItIntoView) {
  const PageRun run = RunPage("boxes.html", {"--key", "Tab"});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::string far = qor_test::NamedLine(run.ConsoleMessages(), "far-top");
  EXPECT_EQ(far.substr(0, 5), "true ") << far;
  EXPECT_EQ(ConsoleLinesStartingWith(run, "frame-scroll").size(), 1u);
}

}  // namespace
