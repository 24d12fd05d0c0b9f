// Scrolling of a laid-out page: boxes whose overflow clips their content
// are painted at their scroll offset and clipped, the wheel moves the
// innermost box that can still move (else the frame), hit-testing sees what
// is painted, and script-level positions and metrics stay inside the
// content.
#include "layout/page_scroller.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "paint/page_painter.h"

namespace cef_runtime {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// 0xRRGGBB at x, y of a BGRA view kWidth wide.
uint32_t At(const std::vector<uint8_t>& bgra, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
  return (uint32_t{bgra[i + 2]} << 16) | (uint32_t{bgra[i + 1]} << 8) | bgra[i];
}

// A 200x100 box at 20,20 (no border, no padding) whose content is a red
// block of 50 px over a green one of 200 px, with a blue block 500 px
// wide beside them; the page below it is 1000 px tall (index 6).
std::string BoxPage(const std::string& overflow) {
  return "<html data-qor-node='0'><body data-qor-node='1' "
         "style='margin:0'>"
         "<div data-qor-node='2' style='position:absolute;left:20px;"
         "top:20px;width:200px;height:100px;overflow:" +
         overflow +
         "'>"
         "<div data-qor-node='3' style='height:50px;width:150px;"
         "background-color:#ff0000'></div>"
         "<div data-qor-node='4' style='height:200px;width:150px;"
         "background-color:#00ff00'></div>"
         "<div data-qor-node='5' style='height:20px;width:500px;"
         "background-color:#0000ff'></div>"
         "</div><div data-qor-node='6' style='height:1000px'></div>"
         "</body></html>";
}

class PageScrollerTest : public ::testing::Test {
 protected:
  void Load(const std::string& markup) {
    painter_.SetMarkup(markup, "file:///nowhere/page.html");
    Paint();
  }
  void Paint() {
    ASSERT_TRUE(painter_.Paint(
        kWidth, kHeight, painter_.scroll_positions().Get(kFrameScrollIndex).y,
        &pixels_));
  }
  ScrollMetrics Metrics(int index) {
    ScrollMetrics metrics;
    EXPECT_TRUE(painter_.Scroller().Metrics(index, &metrics));
    return metrics;
  }

  PagePainter painter_;
  std::vector<uint8_t> pixels_;
};

TEST_F(PageScrollerTest, AWheelOverABoxMovesOnlyItsContent) {
  Load(BoxPage("auto"));
  EXPECT_EQ(At(pixels_, 60, 40), 0xff0000u);
  EXPECT_EQ(At(pixels_, 60, 200), 0xffffffu);
  EXPECT_EQ(painter_.Scroller().Wheel(60, 40, 0, -60), 2);
  Paint();
  // Inside the box the green block moved up under the probe; below the
  // box the content stays clipped and the frame did not move.
  EXPECT_EQ(At(pixels_, 60, 40), 0x00ff00u);
  EXPECT_EQ(At(pixels_, 60, 200), 0xffffffu);
  EXPECT_EQ(painter_.last_scroll_y(), 0);
  EXPECT_EQ(Metrics(2).top, 60);
}

TEST_F(PageScrollerTest, TheBoxClipsItsContentAndShowsAScrollbar) {
  struct Case {
    const char* overflow;
    bool bar;
  } cases[] = {{"scroll", true}, {"auto", true}, {"hidden", false}};
  for (const Case& c : cases) {
    PagePainter painter;
    std::vector<uint8_t> pixels;
    painter.SetMarkup(BoxPage(c.overflow), "file:///nowhere/page.html");
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    // The wide blue block and the green one end at the box's edges.
    EXPECT_EQ(At(pixels, 60, 125), 0xffffffu) << c.overflow;
    EXPECT_EQ(At(pixels, 300, 110), 0xffffffu) << c.overflow;
    // The scrollbar runs down the box's right edge.
    EXPECT_EQ(At(pixels, 215, 60) != 0xffffffu, c.bar) << c.overflow;
  }
}

TEST_F(PageScrollerTest, AWheelOverABoxAtItsEndScrollsTheFrame) {
  Load(BoxPage("auto"));
  // The box's content is 270 px tall in 100: 170 px to go.
  EXPECT_EQ(painter_.Scroller().Wheel(60, 40, 0, -500), 2);
  EXPECT_EQ(Metrics(2).top, 170);
  EXPECT_EQ(painter_.Scroller().Wheel(60, 40, 0, -100), kFrameScrollIndex);
  Paint();
  EXPECT_EQ(painter_.last_scroll_y(), 100);
  EXPECT_EQ(Metrics(2).top, 170);
  // Up again over the box (now at -80..20 in the view): the box moves
  // first; beside it the frame does.
  EXPECT_EQ(painter_.Scroller().Wheel(60, 10, 0, 30), 2);
  EXPECT_EQ(Metrics(2).top, 140);
  EXPECT_EQ(painter_.Scroller().Wheel(300, 10, 0, 30), kFrameScrollIndex);
  EXPECT_EQ(Metrics(kFrameScrollIndex).top, 70);
}

TEST_F(PageScrollerTest, AnInnerBoxAtItsEndPassesTheTurnToTheOuterBox) {
  // An outer box 200x100 holds an inner one of 150x60 (content 200 tall:
  // 140 to go) above 300 px of its own content (260 to go).
  Load(
      "<html data-qor-node='0'><body data-qor-node='1' style='margin:0'>"
      "<div data-qor-node='2' style='width:200px;height:100px;"
      "overflow-y:auto'>"
      "<div data-qor-node='3' style='width:150px;height:60px;"
      "overflow-y:scroll'>"
      "<div data-qor-node='4' style='height:200px;"
      "background-color:#ff0000'></div></div>"
      "<div data-qor-node='5' style='height:300px'></div></div>"
      "<div data-qor-node='6' style='height:1000px'></div>"
      "</body></html>");
  struct Step {
    int delta_y;
    int moved;
    int inner_top;
    int outer_top;
  } steps[] = {{-100, 3, 100, 0},
               {-100, 3, 140, 0},
               {-100, 2, 140, 100},
               {60, 2, 140, 40}};
  for (const Step& step : steps) {
    EXPECT_EQ(painter_.Scroller().Wheel(20, 10, 0, step.delta_y), step.moved)
        << step.delta_y;
    EXPECT_EQ(Metrics(3).top, step.inner_top);
    EXPECT_EQ(Metrics(2).top, step.outer_top);
  }
}

TEST_F(PageScrollerTest, ExtremeWheelDeltasEndAtTheEnds) {
  Load(BoxPage("auto"));
  struct Case {
    int delta;
    int want_top;
  } cases[] = {{INT_MIN, 170}, {INT_MAX, 0}, {INT_MIN + 1, 170}};
  for (const Case& c : cases) {
    painter_.Scroller().Wheel(60, 40, 0, c.delta);
    EXPECT_EQ(Metrics(2).top, c.want_top) << c.delta;
    EXPECT_EQ(Metrics(kFrameScrollIndex).top, 0) << c.delta;
  }
  painter_.Scroller().Wheel(300, 200, INT_MIN, INT_MIN);
  EXPECT_EQ(Metrics(kFrameScrollIndex).top, 1000 - kHeight);
  EXPECT_EQ(Metrics(kFrameScrollIndex).left, 0);
}

TEST_F(PageScrollerTest, AHiddenOverflowMovesOnlyForScript) {
  Load(BoxPage("hidden"));
  EXPECT_EQ(painter_.Scroller().Wheel(60, 40, 0, -60), kFrameScrollIndex);
  EXPECT_EQ(Metrics(2).top, 0);
  EXPECT_TRUE(painter_.Scroller().ScrollTo(2, 0, 60));
  EXPECT_EQ(Metrics(2).top, 60);
}

TEST_F(PageScrollerTest, AHorizontalWheelMovesTheBoxAcross) {
  Load(BoxPage("auto"));
  // The blue block, 500 px wide, is in view at 120..140 once the box is
  // scrolled down to its end.
  painter_.Scroller().ScrollTo(2, 0, 1000);
  Paint();
  EXPECT_EQ(At(pixels_, 30, 105), 0x0000ffu);
  EXPECT_EQ(painter_.Scroller().Wheel(60, 105, -100, 0), 2);
  Paint();
  EXPECT_EQ(Metrics(2).left, 100);
  // The green block (150 px wide) left the box's left part.
  EXPECT_EQ(At(pixels_, 30, 60), 0x00ff00u);
  EXPECT_EQ(At(pixels_, 100, 60), 0xffffffu);
}

TEST_F(PageScrollerTest, MetricsAndScrollToStayInsideTheContent) {
  Load(BoxPage("auto"));
  const ScrollMetrics box = Metrics(2);
  EXPECT_EQ(box.client_width, 200);
  EXPECT_EQ(box.client_height, 100);
  EXPECT_EQ(box.scroll_height, 270);
  EXPECT_EQ(box.scroll_width, 500);
  struct Case {
    int left, top, want_left, want_top;
  } cases[] = {{-5, -5, 0, 0}, {50, 80, 50, 80}, {9999, 9999, 300, 170}};
  for (const Case& c : cases) {
    painter_.Scroller().ScrollTo(2, c.left, c.top);
    EXPECT_EQ(Metrics(2).left, c.want_left) << c.left;
    EXPECT_EQ(Metrics(2).top, c.want_top) << c.top;
  }
  const ScrollMetrics frame = Metrics(kFrameScrollIndex);
  EXPECT_EQ(frame.client_height, kHeight);
  EXPECT_EQ(frame.scroll_height, 1000);
  EXPECT_EQ(frame.scroll_width, kWidth);
  // A box that does not clip does not scroll.
  EXPECT_FALSE(painter_.Scroller().ScrollTo(6, 0, 10));
}

TEST_F(PageScrollerTest, HitTestingFindsWhatTheScrolledBoxShows) {
  Load(BoxPage("auto"));
  EXPECT_EQ(painter_.ElementAt(60, 40), 3);
  painter_.Scroller().ScrollTo(2, 0, 60);
  EXPECT_EQ(painter_.ElementAt(60, 40), 4);
  // Beside the box, below it: the frame's content, not the box's.
  EXPECT_EQ(painter_.ElementAt(60, 200), 6);
  litehtml::position box;
  ASSERT_TRUE(painter_.ElementBox(4, &box));
  EXPECT_EQ(box.y, 20 + 50 - 60);
}

TEST_F(PageScrollerTest, ScrollIntoViewMovesTheBoxThenTheFrame) {
  Load(BoxPage("auto") + "");
  // The blue block is at 250 in the box's content.
  const std::vector<int> moved = painter_.Scroller().ScrollIntoView(
      5, ScrollAlign::kNearest, ScrollAlign::kNearest);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], 2);
  EXPECT_EQ(Metrics(2).top, 170);
  // Frame: the tall block's end comes into view at the bottom.
  painter_.Scroller().ScrollIntoView(6, ScrollAlign::kEnd,
                                     ScrollAlign::kNearest);
  EXPECT_EQ(Metrics(kFrameScrollIndex).top, 1000 - kHeight);
}

TEST_F(PageScrollerTest, TheFrameScrollsAcrossOnlyWhenTheDocumentIsWider) {
  struct Case {
    int content_width;
    int want_left;
    uint32_t at_10;  // the probe at 10,10 after the turn
  } cases[] = {{kWidth, 0, 0xff0000}, {1000, 150, 0x0000ff}};
  for (const Case& c : cases) {
    PagePainter painter;
    std::vector<uint8_t> pixels;
    painter.SetMarkup(
        "<html data-qor-node='0'><body data-qor-node='1' style='margin:0'>"
        "<div data-qor-node='2' style='width:" +
            std::to_string(c.content_width) +
            "px;height:50px;background-color:#ff0000'>"
            "<div data-qor-node='3' style='margin-left:150px;width:50px;"
            "height:50px;background-color:#0000ff'></div></div>"
            "</body></html>",
        "file:///nowhere/page.html");
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    painter.Scroller().Wheel(10, 10, -150, 0);
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    ScrollMetrics frame;
    ASSERT_TRUE(painter.Scroller().Metrics(kFrameScrollIndex, &frame));
    EXPECT_EQ(frame.left, c.want_left) << c.content_width;
    EXPECT_EQ(frame.scroll_width, c.content_width) << c.content_width;
    EXPECT_EQ(At(pixels, 10, 10), c.at_10) << c.content_width;
    EXPECT_EQ(painter.ElementAt(10, 10), c.want_left ? 3 : 2);
  }
}

TEST_F(PageScrollerTest, PositionsOutliveAnUpdateOfTheLayoutInPlace) {
  Load(BoxPage("auto"));
  painter_.Scroller().ScrollTo(2, 0, 160);
  // The green block grows by 100 px: the box's content is measured anew.
  LayoutChange change;
  change.kind = LayoutChange::Kind::kSubtree;
  change.index = 4;
  change.markup =
      "<div data-qor-node='4' style='height:300px;width:150px;"
      "background-color:#00ff00'></div>";
  ASSERT_TRUE(painter_.ApplyChanges({change}));
  Paint();
  EXPECT_EQ(painter_.layout_builds(), 1);
  EXPECT_EQ(Metrics(2).scroll_height, 370);
  EXPECT_EQ(Metrics(2).top, 160);
  EXPECT_TRUE(painter_.Scroller().ScrollTo(2, 0, 270));
  EXPECT_EQ(Metrics(2).top, 270);
}

TEST_F(PageScrollerTest, PositionsOutliveANewLayout) {
  Load(BoxPage("auto"));
  painter_.Scroller().ScrollTo(2, 0, 60);
  // New markup (the page changed): the box keeps its offset.
  Load(BoxPage("auto") + "<!-- changed -->");
  EXPECT_GE(painter_.layout_builds(), 2);
  EXPECT_EQ(Metrics(2).top, 60);
  EXPECT_EQ(At(pixels_, 60, 40), 0x00ff00u);
}

}  // namespace
}  // namespace cef_runtime
