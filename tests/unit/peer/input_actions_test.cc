// Turning the values of qor-peer's input options into input actions.
#include "peer/input_actions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/internal/cef_types.h"

namespace {

using peer::BuildInputAction;
using peer::BuildInputActions;
using peer::InputAction;
using peer::InputOption;
using peer::InputOptionValue;
using Kind = InputAction::Kind;
using ImeEnd = InputAction::ImeEnd;

// Feeds one option value per row through BuildInputAction and compares the action's fields. Fields
// an option does not use must keep their defaults, such as one click, no modifiers and kCommit, so
// a value stored in the wrong field fails its row.
TEST(InputActionsTest, EachOptionBuildsItsAction) {
  const struct {
    InputOption option;
    const char* value;
    Kind kind;
    int x, y, dx, dy, to_x, to_y;
    // The path of a drop or the text of a composition. A drop's path is everything after the
    // second comma, so it may hold commas itself; typed text shows up as strokes instead.
    const char* text;
    ImeEnd ime_end;
    // The optional third number of a click, 1 when it is left out. Blanks after the commas are
    // accepted: "ctrl+7, 8, 3" gives 7, 8 and three clicks.
    int click_count;
    uint32_t modifiers;
    // Counts characters typed, not bytes: "hé!" makes 3 strokes although é takes two bytes in
    // UTF-8.
    size_t strokes;
  } kCases[] = {
      {InputOption::kClick, "5,6", Kind::kClick, 5, 6, 0, 0, 0, 0, "",
       ImeEnd::kCommit, 1, 0, 0},
      {InputOption::kClick, "ctrl+7, 8, 3", Kind::kClick, 7, 8, 0, 0, 0, 0, "",
       ImeEnd::kCommit, 3, EVENTFLAG_CONTROL_DOWN, 0},
      {InputOption::kWheel, "1,2,0,-120", Kind::kWheel, 1, 2, 0, -120, 0, 0, "",
       ImeEnd::kCommit, 1, 0, 0},
      // A move takes X,Y as a click does; a count or modifiers are ignored.
      {InputOption::kMove, "shift+9,10,2", Kind::kMove, 9, 10, 0, 0, 0, 0, "",
       ImeEnd::kCommit, 1, 0, 0},
      {InputOption::kType, "hé!", Kind::kKeys, 0, 0, 0, 0, 0, 0, "",
       ImeEnd::kCommit, 1, 0, 3},
      {InputOption::kKey, "shift+Tab", Kind::kKeys, 0, 0, 0, 0, 0, 0, "",
       ImeEnd::kCommit, 1, 0, 1},
      {InputOption::kDrop, "3,4,/a/b,c.txt", Kind::kDrop, 3, 4, 0, 0, 0, 0,
       "/a/b,c.txt", ImeEnd::kCommit, 1, 0, 0},
      {InputOption::kDrag, "1,2,30,40", Kind::kDrag, 1, 2, 0, 0, 30, 40, "",
       ImeEnd::kCommit, 1, 0, 0},
      {InputOption::kIme, "nihon", Kind::kIme, 0, 0, 0, 0, 0, 0, "nihon",
       ImeEnd::kCommit, 1, 0, 0},
      {InputOption::kImeFinish, "ka", Kind::kIme, 0, 0, 0, 0, 0, 0, "ka",
       ImeEnd::kFinish, 1, 0, 0},
      {InputOption::kImeCancel, "", Kind::kIme, 0, 0, 0, 0, 0, 0, "",
       ImeEnd::kCancel, 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    // Made anew for each row, so the defaults checked below cannot be left over from the row
    // before.
    InputAction action;
    std::string error;
    ASSERT_TRUE(
        BuildInputAction(InputOptionValue{c.option, c.value}, &action, &error))
        << error;
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.x, c.x);
    EXPECT_EQ(action.y, c.y);
    EXPECT_EQ(action.dx, c.dx);
    EXPECT_EQ(action.dy, c.dy);
    EXPECT_EQ(action.to_x, c.to_x);
    EXPECT_EQ(action.to_y, c.to_y);
    EXPECT_EQ(action.text, c.text);
    EXPECT_EQ(action.ime_end, c.ime_end);
    EXPECT_EQ(action.click_count, c.click_count);
    EXPECT_EQ(action.modifiers, c.modifiers);
    EXPECT_EQ(action.strokes.size(), c.strokes);
  }
}

// The rows cover too few or too many numbers, letters in or after a number, a click count of 4, an
// unknown modifier or key, and a drop with an empty path.
TEST(InputActionsTest, BadValuesNameTheirOptionAndQuoteTheValue) {
  const struct {
    InputOption option;
    const char* value;
    const char* option_name;
  } kCases[] = {
      {InputOption::kClick, "5", "--click"},
      {InputOption::kClick, "1,2,4", "--click"},
      {InputOption::kClick, "hyper+1,2", "--click"},
      {InputOption::kWheel, "1,2,3", "--wheel"},
      {InputOption::kWheel, "1,2,3,4x", "--wheel"},
      {InputOption::kMove, "1", "--move"},
      {InputOption::kKey, "NoSuchKey", "--key"},
      {InputOption::kDrop, "1,2,", "--drop"},
      {InputOption::kDrop, "a,2,f", "--drop"},
      {InputOption::kDrag, "1,2,3,4,5", "--drag"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    InputAction action;
    std::string error;
    EXPECT_FALSE(
        BuildInputAction(InputOptionValue{c.option, c.value}, &action, &error));
    EXPECT_NE(error.find(c.option_name), std::string::npos) << error;
    // The surrounding quotes are part of the search, so the message has to show the value
    // unchanged and clearly delimited.
    EXPECT_NE(error.find(std::string("\"") + c.value + "\""), std::string::npos)
        << error;
  }
}

// Actions are appended in the order of the options, whatever their kinds. A call with a bad value
// must fail as a whole and leave the caller's list as it was.
TEST(InputActionsTest, ActionsKeepTheGivenOrderAndABadValueAddsNone) {
  std::vector<InputAction> actions;
  std::string error;
  ASSERT_TRUE(BuildInputActions({{InputOption::kWheel, "1,2,0,-10"},
                                 {InputOption::kClick, "5,6"},
                                 {InputOption::kImeCancel, "ka"}},
                                &actions, &error))
      << error;
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].kind, Kind::kWheel);
  EXPECT_EQ(actions[1].kind, Kind::kClick);
  EXPECT_EQ(actions[2].kind, Kind::kIme);

  // actions still holds the three from the first call. Two values are bad here, and the error must
  // name --drag, the earlier one.
  EXPECT_FALSE(BuildInputActions({{InputOption::kClick, "7,8"},
                                  {InputOption::kDrag, "1,2,3"},
                                  {InputOption::kWheel, "bad"}},
                                 &actions, &error));
  EXPECT_NE(error.find("--drag"), std::string::npos) << error;
  // The click before the bad drag was valid, yet it must not be added: the count would then be 4.
  EXPECT_EQ(actions.size(), 3u);
}

}  // namespace
