// The live layout tree updated in place: after each kind of change the
// painted pixels equal those of a fresh layout of the final markup, no
// change rebuilds the tree, and changes that cannot be applied faithfully
// are refused so that the caller lays the page out anew.
#include "layout/layout_update.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paint/page_painter.h"

namespace cef_runtime {
namespace {

// Every paint uses this one size, so two pixel buffers can be compared as whole vectors. The width
// also makes the media query in the last test match.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr char kUrl[] = "file:///nowhere/page.html";

// A page as the page bundle marks it: every element with its index.
std::string Page(const std::string& app) {
  // Indexes 0 to 4 belong to this frame, so the content of #app starts at 5. The rules for p and
  // li depend on #app, which lies outside the elements the tests replace: a new subtree gets its
  // right style only if it is matched in its place in the page.
  return "<html data-qor-node=\"0\"><head data-qor-node=\"1\">"
         "<style data-qor-node=\"2\">"
         "body{margin:0;font-family:'DejaVu Sans';font-size:16px}"
         ".big{font-size:28px;color:#c00000}"
         "#app > p{margin:4px 0}"
         "#app li{color:#0000c0}"
         "input{display:block;margin:2px}"
         "</style></head><body data-qor-node=\"3\">"
         "<div id=\"app\" data-qor-node=\"4\">" +
         app + "</div></body></html>";
}

// The cases name elements by these numbers: 5 the paragraph, 6 to 8 the list and its items, 9 the
// field, 10 the checkbox. A change here must be carried into the cases.
const char kParagraph[] = "<p data-qor-node=\"5\">First words</p>";
const char kList[] =
    "<ul data-qor-node=\"6\"><li data-qor-node=\"7\">one</li>"
    "<li data-qor-node=\"8\">two</li></ul>";
// The field has an empty selection after its three characters, which stands for a caret while the
// field has the focus.
const char kField[] =
    "<input value=\"abc\" data-qor-selection=\"3,3\" data-qor-node=\"9\">";
const char kBox[] =
    "<input type=\"checkbox\" style=\"width:16px;height:16px\" "
    "data-qor-node=\"10\">";
// The box as a fresh page would have it after its `checked` attribute is set; apart from that
// attribute it must stay equal to kBox.
const char kBoxChecked[] =
    "<input type=\"checkbox\" style=\"width:16px;height:16px\" "
    "checked=\"checked\" data-qor-node=\"10\">";

// Uses a painter of its own, so the reference pixels owe nothing to the updated tree. It has to
// use EXPECT because an ASSERT cannot stand in a function that returns a value.
std::vector<uint8_t> PaintFresh(const std::string& markup) {
  PagePainter painter;
  painter.SetMarkup(markup, kUrl);
  std::vector<uint8_t> pixels;
  EXPECT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  return pixels;
}

// The markup is the whole element with its own index, not just its children. Markup that carries
// another index is refused.
LayoutChange Subtree(int index, const std::string& markup) {
  LayoutChange change;
  change.kind = LayoutChange::Kind::kSubtree;
  change.index = index;
  change.markup = markup;
  return change;
}

// An attribute with a string is set to it; one with nullopt is taken away, as when the field loses
// its selection.
LayoutChange State(
    int index,
    std::vector<std::pair<std::string, std::optional<std::string>>> set) {
  LayoutChange change;
  change.kind = LayoutChange::Kind::kControlState;
  change.index = index;
  change.attributes = std::move(set);
  return change;
}

std::string AppBefore() {
  return std::string(kParagraph) + kList + kField + kBox;
}

// `app_after` is written out by hand as the full content of #app, so the expected picture does not
// depend on the code that applies the changes.
struct Case {
  const char* name;
  std::vector<LayoutChange> changes;
  std::string app_after;
};

// The order matters: one test applies all of these in turn to a single page, and its final markup
// follows from the last change to each element.
std::vector<Case> Cases() {
  const std::string list_and_controls = std::string(kList) + kField + kBox;
  // New elements get unused indexes wherever they stand: the inserted item is 11 although it sits
  // between 7 and 8, so an index names an element and not a position. A longer field value brings
  // its selection along, "abcWWW" with 6,6.
  return {
      {"text edit",
       {Subtree(5, "<p data-qor-node=\"5\">Other, longer words</p>")},
       std::string("<p data-qor-node=\"5\">Other, longer words</p>") +
           list_and_controls},
      {"class change",
       {Subtree(5, "<p class=\"big\" data-qor-node=\"5\">First words</p>")},
       std::string("<p class=\"big\" data-qor-node=\"5\">First words</p>") +
           list_and_controls},
      {"style attribute change",
       {Subtree(5,
                "<p style=\"padding-left:40px;background-color:#00c000\" "
                "data-qor-node=\"5\">First words</p>")},
       std::string("<p style=\"padding-left:40px;background-color:#00c000\" "
                   "data-qor-node=\"5\">First words</p>") +
           list_and_controls},
      {"child inserted",
       {Subtree(6,
                "<ul data-qor-node=\"6\"><li data-qor-node=\"7\">one</li>"
                "<li data-qor-node=\"11\">new <b data-qor-node=\"12\">bold"
                "</b></li><li data-qor-node=\"8\">two</li></ul>")},
       std::string(kParagraph) +
           "<ul data-qor-node=\"6\"><li data-qor-node=\"7\">one</li>"
           "<li data-qor-node=\"11\">new <b data-qor-node=\"12\">bold</b>"
           "</li><li data-qor-node=\"8\">two</li></ul>" +
           kField + kBox},
      {"child removed",
       {Subtree(6,
                "<ul data-qor-node=\"6\"><li data-qor-node=\"8\">two</li>"
                "</ul>")},
       std::string(kParagraph) +
           "<ul data-qor-node=\"6\"><li data-qor-node=\"8\">two</li></ul>" +
           kField + kBox},
      {"input value change",
       {State(9, {{"value", std::string("abcWWW")},
                  {"data-qor-selection", std::string("6,6")}})},
       std::string(kParagraph) + kList +
           "<input value=\"abcWWW\" data-qor-selection=\"6,6\" "
           "data-qor-node=\"9\">" +
           kBox},
      {"focus leaves the field",
       {State(9, {{"value", std::string("abc")},
                  {"data-qor-selection", std::nullopt}})},
       std::string(kParagraph) + kList +
           "<input value=\"abc\" data-qor-node=\"9\">" + kBox},
      {"checkbox toggle",
       {State(10, {{"checked", std::string("checked")}})},
       std::string(kParagraph) + kList + kField + kBoxChecked},
      {"several changes in one update",
       {Subtree(5, "<p class=\"big\" data-qor-node=\"5\">Two</p>"),
        State(10, {{"checked", std::string("checked")}})},
       std::string("<p class=\"big\" data-qor-node=\"5\">Two</p>") + kList +
           kField + kBoxChecked},
  };
}

TEST(LayoutUpdateTest, EachKindOfChangePaintsAsAFreshLayoutWithoutARebuild) {
  // The picture without any change, against which each case must show a difference.
  const std::vector<uint8_t> before = PaintFresh(Page(AppBefore()));
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    PagePainter painter;
    painter.SetMarkup(Page(AppBefore()), kUrl);
    std::vector<uint8_t> pixels;
    // The first paint builds the layout tree, so that the changes below meet a live one.
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    ASSERT_TRUE(painter.ApplyChanges(c.changes));
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    const std::vector<uint8_t> expected = PaintFresh(Page(c.app_after));
    // Without this a case whose change is invisible would pass even if the update did nothing.
    EXPECT_NE(expected, before) << "the change shows nowhere";
    // Compared inside EXPECT_TRUE so that a failure does not print the buffers, which hold 400 x
    // 300 x 4 = 480000 bytes each.
    EXPECT_TRUE(pixels == expected) << "differs from a fresh layout";
    // One build shows that the second paint used the same tree. One update is counted for each
    // ApplyChanges call, even for the case that brings two changes.
    EXPECT_EQ(painter.layout_builds(), 1);
    EXPECT_EQ(painter.layout_updates(), 1);
  }
}

TEST(LayoutUpdateTest, ASequenceOfChangesEndsAsAFreshLayoutOfTheLastMarkup) {
  PagePainter painter;
  painter.SetMarkup(Page(AppBefore()), kUrl);
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  // The cases were written for the first markup but still apply in a row, as each gives a whole
  // element or plain attribute values. Element 5 is replaced four times and ends as "Two", 6 ends
  // with one item, 9 without a selection and 10 checked.
  for (const Case& c : Cases()) {
    ASSERT_TRUE(painter.ApplyChanges(c.changes)) << c.name;
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  }
  // The last of each element's changes wins.
  const std::string last =
      std::string("<p class=\"big\" data-qor-node=\"5\">Two</p>") +
      "<ul data-qor-node=\"6\"><li data-qor-node=\"8\">two</li></ul>" +
      "<input value=\"abc\" data-qor-node=\"9\">" + kBoxChecked;
  EXPECT_TRUE(pixels == PaintFresh(Page(last)));
  EXPECT_EQ(painter.layout_builds(), 1);
}

TEST(LayoutUpdateTest, ReplacedElementsAreFoundByTheirIndex) {
  PagePainter painter;
  painter.SetMarkup(Page(AppBefore()), kUrl);
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  litehtml::position old_box;
  // Taken before the change, as the place where "two" stood in the old tree.
  ASSERT_TRUE(painter.ElementBox(8, &old_box));
  ASSERT_TRUE(painter.ApplyChanges(
      {Subtree(6,
               "<ul data-qor-node=\"6\"><li data-qor-node=\"7\">one</li>"
               "<li data-qor-node=\"13\">three</li>"
               "<li data-qor-node=\"8\">two</li></ul>")}));
  // Lays the changed tree out without painting, so that the boxes read below are the new ones.
  painter.Layout(kWidth, kHeight);
  litehtml::position new_box;
  // This call only shows that 8 is still found after its element was replaced; its box is
  // overwritten by the next one and read again further down.
  ASSERT_TRUE(painter.ElementBox(8, &new_box));
  ASSERT_TRUE(painter.ElementBox(13, &new_box));
  EXPECT_EQ(new_box.y, old_box.y);  // The new item sits where "two" was.
  ASSERT_TRUE(painter.ElementBox(8, &new_box));
  EXPECT_GT(new_box.y, old_box.y);
  // One pixel inside the corner, so the point lies within the box and not on its edge. The element
  // found there must be the new one that carries index 8.
  EXPECT_EQ(painter.ElementAt(new_box.x + 1, new_box.y + 1), 8);
}

TEST(LayoutUpdateTest, ChangesThatNeedTheWholePageAreRefused) {
  // The tags are never closed, so each div lies inside the one before it, 20000 levels down.
  std::string deep = "<div data-qor-node=\"5\">";
  for (int i = 0; i < 20000; ++i)
    deep += "<div>";
  // Each change is refused for one reason. In the split case a div start tag closes the open p, so
  // the markup yields several elements where one is to be replaced. A class is no control state
  // because it can change which rules match.
  struct Refused {
    const char* name;
    std::string app;
    LayoutChange change;
  } cases[] = {
      {"nesting deeper than is laid out", AppBefore(), Subtree(5, deep)},
      {"unknown index", AppBefore(),
       Subtree(99, "<p data-qor-node=\"99\">x</p>")},
      {"markup for another element", AppBefore(),
       Subtree(5, "<p data-qor-node=\"6\">x</p>")},
      {"a table inside", AppBefore(),
       Subtree(5,
               "<div data-qor-node=\"5\"><table data-qor-node=\"20\">"
               "<tr data-qor-node=\"21\"><td data-qor-node=\"22\">x</td>"
               "</tr></table></div>")},
      {"a stylesheet inside", AppBefore(),
       Subtree(5,
               "<div data-qor-node=\"5\"><style data-qor-node=\"20\">"
               "p{color:red}</style></div>")},
      {"markup the parser splits", AppBefore(),
       Subtree(5,
               "<p data-qor-node=\"5\">a<div data-qor-node=\"20\">b</div>"
               "</p>")},
      {"state of an element that is no control", AppBefore(),
       State(5, {{"value", std::string("x")}})},
      {"an attribute that is no state", AppBefore(),
       State(9, {{"class", std::string("big")}})},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    PagePainter painter;
    painter.SetMarkup(Page(c.app), kUrl);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    // A refusal counts as no update. The caller then has to hand over the page's markup, as the
    // lines below do.
    EXPECT_FALSE(painter.ApplyChanges({c.change}));
    EXPECT_EQ(painter.layout_updates(), 0);
    // The whole markup is then taken even when it is the same.
    EXPECT_FALSE(painter.has_markup());
    EXPECT_TRUE(painter.SetMarkup(Page(c.app), kUrl));
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    // One build came from the first paint and one from the markup given again, so nothing of the
    // first tree was reused.
    EXPECT_EQ(painter.layout_builds(), 2);
    EXPECT_TRUE(pixels == PaintFresh(Page(c.app)));
  }
}

TEST(LayoutUpdateTest, StylesThatSelectOnStateOrSiblingsRefuseUpdates) {
  // These rules reach past the changed element. In "p + ul" the list's style depends on the
  // paragraph before it, so replacing the paragraph alone could leave the list with the wrong
  // style; "input[checked]" depends on an attribute that a state change sets.
  const char* sheets[] = {"input[value]{color:red}",
                          "input[checked]{width:40px}",
                          "p + ul{margin-left:30px}", "p ~ ul{color:red}",
                          "@media (min-width:100px){p{color:red}}"};
  for (const char* sheet : sheets) {
    SCOPED_TRACE(sheet);
    // The page has no other rules, so a refusal can only come from the sheet being tried.
    const std::string page =
        "<html data-qor-node=\"0\"><head data-qor-node=\"1\"><style "
        "data-qor-node=\"2\">" +
        std::string(sheet) + "</style></head><body data-qor-node=\"3\">" +
        kParagraph + kList + kField + kBox + "</body></html>";
    PagePainter painter;
    painter.SetMarkup(page, kUrl);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
    const bool state = painter.ApplyChanges(
        {State(10, {{"checked", std::string("checked")}})});
    // Start again from the unchanged page, whichever way the first attempt went, and paint so that
    // the second one meets a laid-out tree.
    painter.SetMarkup(page, kUrl);
    painter.Paint(kWidth, kHeight, 0, &pixels);
    const bool subtree =
        painter.ApplyChanges({Subtree(5, "<p data-qor-node=\"5\">x</p>")});
    // At least one of the two kinds must be refused, and the test does not say which. A sheet that
    // lets the state change through but stops the subtree passes; one that lets both through
    // fails.
    EXPECT_FALSE(state && subtree);
  }
}

}  // namespace
}  // namespace cef_runtime
