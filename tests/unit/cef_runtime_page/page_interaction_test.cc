// The interaction state beside the markup: pseudo-classes applied by the
// page's element indexes (and again after the layout tree is rebuilt),
// places in the page's text found under a point, the selection painted,
// and the caret offset under a point in a text field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paint/page_painter.h"

namespace cef_runtime {
namespace {

uint32_t PixelAt(const std::vector<uint8_t>& bgra, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return (uint32_t{bgra[i + 2]} << 16) | (uint32_t{bgra[i + 1]} << 8) | bgra[i];
}

constexpr int kWidth = 400, kHeight = 300;

uint32_t PaintAndProbe(PagePainter& painter, int x, int y) {
  std::vector<uint8_t> pixels;
  EXPECT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  return PixelAt(pixels, kWidth, x, y);
}

// #outer (index 2) holds #inner (index 3); each pseudo-class turns #outer
// a colour of its own (:focus after :focus-within, which the focused
// element also has).
std::string StyledMarkup(const std::string& extra) {
  return "<html data-qor-node=\"0\"><head><style>"
         "#outer{position:absolute;left:0;top:0;width:100px;height:100px;"
         "background-color:#0000ff}"
         "#outer:hover{background-color:#ff0000}"
         "#outer:active{background-color:#00ff00}"
         "#outer:focus-within{background-color:#00ffff}"
         "#outer:focus{background-color:#ffff00}"
         "</style></head><body data-qor-node=\"1\" style=\"margin:0\">"
         "<div id=\"outer\" data-qor-node=\"2\"><span id=\"inner\" "
         "data-qor-node=\"3\">x</span></div>" +
         extra + "</body></html>";
}

TEST(PageInteractionTest, PseudoClassesFollowTheStateAndSurviveARebuild) {
  const struct {
    const char* name;
    int hovered, active, focused;
    uint32_t colour;
  } kCases[] = {
      {"nothing", -1, -1, -1, 0x0000ff},
      {"hovered", 2, -1, -1, 0xff0000},
      {"a child hovered", 3, -1, -1, 0xff0000},
      {"pressed", -1, 2, -1, 0x00ff00},
      {"a child pressed", -1, 3, -1, 0x00ff00},
      {"focused", -1, -1, 2, 0xffff00},
      {"a child focused", -1, -1, 3, 0x00ffff},
  };
  for (const auto& c : kCases) {
    PagePainter painter;
    painter.SetMarkup(StyledMarkup(""), "file:///nowhere/page.html");
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), 0x0000ffu) << c.name;
    PageInteraction state;
    state.hovered = c.hovered;
    state.active = c.active;
    state.focused = c.focused;
    EXPECT_EQ(painter.SetInteraction(state),
              c.hovered >= 0 || c.active >= 0 || c.focused >= 0)
        << c.name;
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), c.colour) << c.name;
    // New markup builds a new layout tree: the state is applied to it.
    const int builds = painter.layout_builds();
    painter.SetMarkup(StyledMarkup("<p data-qor-node=\"4\">more</p>"),
                      "file:///nowhere/page.html");
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), c.colour) << c.name;
    EXPECT_EQ(painter.layout_builds(), builds + 1) << c.name;
    // And taken away again.
    painter.SetInteraction(PageInteraction());
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), 0x0000ffu) << c.name;
  }
}

TEST(PageInteractionTest, PseudoClassesReachElementsOfAReplacedSubtree) {
  const struct {
    const char* name;
    int hovered;
  } kCases[] = {{"the replaced element hovered", 2},
                {"a new child of it hovered", 5}};
  for (const auto& c : kCases) {
    PagePainter painter;
    painter.SetMarkup(StyledMarkup(""), "file:///nowhere/page.html");
    PageInteraction state;
    state.hovered = 2;
    painter.SetInteraction(state);
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), 0xff0000u) << c.name;
    // #outer's subtree anew, with a new child (index 5).
    LayoutChange change;
    change.kind = LayoutChange::Kind::kSubtree;
    change.index = 2;
    change.markup =
        "<div id=\"outer\" data-qor-node=\"2\"><span id=\"inner\" "
        "data-qor-node=\"3\">x</span><i data-qor-node=\"5\">y</i></div>";
    ASSERT_TRUE(painter.ApplyChanges({change})) << c.name;
    state.hovered = c.hovered;
    painter.SetInteraction(state);
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), 0xff0000u) << c.name;
    EXPECT_EQ(painter.layout_builds(), 1) << c.name;
    painter.SetInteraction(PageInteraction());
    EXPECT_EQ(PaintAndProbe(painter, 80, 80), 0x0000ffu) << c.name;
  }
}

// 20px DejaVu Sans Mono: 12.04 px a character. The paragraph (index 2)
// starts at x 0 with "ab", then <b> (index 3) "cd", then "ef gh".
constexpr char kTextMarkup[] =
    "<html data-qor-node=\"0\"><body data-qor-node=\"1\" style=\"margin:0;"
    "font-family:'DejaVu Sans Mono';font-size:20px\">\n"
    "<p data-qor-node=\"2\" style=\"margin:0\">ab<b data-qor-node=\"3\">cd</b>"
    "ef gh</p>\n<p data-qor-node=\"4\" style=\"margin:0;user-select:none\">"
    "no</p>\n<select data-qor-node=\"5\" style=\"position:absolute;"
    "left:200px;top:100px;width:100px;height:30px\"><option "
    "data-qor-node=\"6\">opt</option></select></body></html>";

TEST(PageInteractionTest, ThePlaceUnderAPointNamesElementGroupAndOffset) {
  PagePainter painter;
  painter.SetMarkup(kTextMarkup, "file:///nowhere/page.html");
  painter.Layout(kWidth, kHeight);
  const struct {
    int x, y;
    bool found;
    PageTextPoint point;
  } kCases[] = {
      {1, 10, true, {2, 0, 0}},    // before a
      {20, 10, true, {2, 0, 2}},   // past the middle of b
      {26, 10, true, {3, 0, 0}},   // c, inside <b>
      {56, 10, true, {2, 1, 1}},   // past the middle of e: "ef gh" group 1
      {100, 10, true, {2, 1, 4}},  // g|h
      {300, 10, true, {2, 1, 5}},  // right of the line: its end
      {10, 35, false, {}},         // user-select:none
  };
  for (const auto& c : kCases) {
    PageTextPoint point;
    EXPECT_EQ(painter.TextPointAt(c.x, c.y, &point), c.found)
        << c.x << "," << c.y;
    if (c.found) {
      EXPECT_EQ(point, c.point)
          << c.x << "," << c.y << " gave " << point.element << "/"
          << point.group << "/" << point.offset;
    }
  }
}

TEST(PageInteractionTest, UnselectableElementsAreTheUserSelectNoneRoots) {
  PagePainter painter;
  painter.SetMarkup(
      "<html data-qor-node=\"0\"><body data-qor-node=\"1\">"
      "<div data-qor-node=\"2\" style=\"user-select:none\">a<span "
      "data-qor-node=\"3\">b</span></div><p data-qor-node=\"4\">c</p>"
      "<p data-qor-node=\"5\" style=\"user-select:none\">d</p></body></html>",
      "file:///nowhere/page.html");
  painter.Layout(kWidth, kHeight);
  EXPECT_EQ(painter.UnselectableElements(), (std::vector<int>{2, 5}));
}

TEST(PageInteractionTest, TheSelectionIsPaintedOverTheTextItCovers) {
  PagePainter painter;
  painter.SetMarkup(kTextMarkup, "file:///nowhere/page.html");
  EXPECT_EQ(PaintAndProbe(painter, 30, 1), 0xffffffu);
  PageInteraction state;
  // From after "a" to after "e" (across <b>), anchor after the focus.
  state.selection_anchor = {2, 1, 1};
  state.selection_focus = {2, 0, 1};
  painter.SetInteraction(state);
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  // The top row of the line holds no glyph: white unless highlighted.
  for (int x : {14, 30, 55}) {
    const uint32_t colour = PixelAt(pixels, kWidth, x, 1);
    EXPECT_NE(colour, 0xffffffu) << x;
    EXPECT_GT(colour & 0xff, colour >> 16) << x;  // bluish
  }
  for (int x : {5, 70, 200})
    EXPECT_EQ(PixelAt(pixels, kWidth, x, 1), 0xffffffu) << x;
}

TEST(PageInteractionTest, TheCaretOffsetUnderAPointInATextField) {
  PagePainter painter;
  painter.SetMarkup(
      "<html data-qor-node=\"0\"><body data-qor-node=\"1\" style=\"margin:0\">"
      "<input data-qor-node=\"2\" value=\"ab\xC3\xA9\xF0\x9F\x98\x80z\" "
      "style=\"position:absolute;left:10px;top:0;width:200px;height:30px;"
      "padding:0;border:0;font-family:'DejaVu Sans Mono';font-size:20px\">"
      "<p data-qor-node=\"3\">text</p></body></html>",
      "file:///nowhere/page.html");
  painter.Layout(kWidth, kHeight);
  // a b é (one unit) 😀 (two units) z, 12.04 px each... except the emoji,
  // whose font may be wider: only offsets before it are exact.
  const struct {
    int x;
    long offset;
  } kCases[] = {{0, 0}, {11, 0}, {17, 1}, {40, 3}, {399, 6}};
  for (const auto& c : kCases)
    EXPECT_EQ(painter.ControlTextOffsetAt(2, c.x, 15), c.offset) << c.x;
  EXPECT_EQ(painter.ControlTextOffsetAt(3, 20, 15), -1);  // not a field
  EXPECT_EQ(painter.ControlTextOffsetAt(99, 20, 15), -1);
}

}  // namespace
}  // namespace cef_runtime
