// The off-screen view as an input method's text input client: compositions
// reach the browser host as ImeSetComposition, the end of one as
// ImeCommitText, ImeFinishComposingText or ImeCancelComposition, and plain
// typing stays with the key events.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "desktop/text_input_client.h"
#include "tests/unit/ui/view_test_fixture.h"

namespace {

using desktop::TextRange;
using ui_test::BrowserViewTest;

constexpr int kNoRange = std::numeric_limits<int>::max();

// An input method that runs a script for every key it is offered.
class ScriptedInputMethod : public ui_test::FakeTextInputContext {
 public:
  std::function<void()> on_key;
  bool handleEvent(const desktop::Event& event) override {
    if (on_key)
      on_key();
    return FakeTextInputContext::handleEvent(event);
  }
};

class BrowserViewImeTest : public BrowserViewTest {
 protected:
  BrowserViewImeTest() { host().input_context = &input_method_; }

  // Presses a key while the input method runs |script|.
  void KeyWhile(std::function<void()> script) {
    input_method_.on_key = std::move(script);
    view_->keyDown(Key(desktop::NSKeyDown, 0, 0, u"a"));
    input_method_.on_key = nullptr;
  }

  std::vector<std::string> ImeCalls() {
    std::vector<std::string> names;
    for (const std::string& name : host().Names()) {
      if (name.rfind("Ime", 0) == 0)
        names.push_back(name);
    }
    return names;
  }

  ScriptedInputMethod input_method_;
};

TEST_F(BrowserViewImeTest, ACompositionIsSentAsItGrowsAndCommittedAtTheEnd) {
  KeyWhile([this] { view_->setMarkedText(u"n", TextRange{1, 0}, {}); });
  EXPECT_TRUE(view_->hasMarkedText());
  EXPECT_EQ(view_->markedRange(), (TextRange{0, 1}));
  EXPECT_EQ(view_->selectedRange(), (TextRange{1, 0}));
  KeyWhile([this] {
    view_->setMarkedText(u"\u306b\u307b", TextRange{0, 2}, TextRange{0, 1});
  });
  EXPECT_EQ(view_->markedRange(), (TextRange{0, 2}));
  // The commit arrives with a key too: it is not that key's own character.
  KeyWhile([this] { view_->insertText(u"\u65e5\u672c", {}); });
  EXPECT_FALSE(view_->hasMarkedText());
  EXPECT_EQ(view_->markedRange().location, desktop::kNotFound);

  const std::vector<ui_test::HostCall> set = host().Named("ImeSetComposition");
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].text, "n");
  EXPECT_EQ(set[0].selection_range, CefRange(1, 1));
  EXPECT_EQ(set[0].replacement_range, CefRange(kNoRange, kNoRange));
  EXPECT_EQ(set[0].x, 1) << "one underline";
  EXPECT_EQ(set[1].text, "\xe3\x81\xab\xe3\x81\xbb");
  EXPECT_EQ(set[1].selection_range, CefRange(0, 2));
  EXPECT_EQ(set[1].replacement_range, CefRange(0, 1));
  const std::vector<ui_test::HostCall> commit = host().Named("ImeCommitText");
  ASSERT_EQ(commit.size(), 1u);
  EXPECT_EQ(commit[0].text, "\xe6\x97\xa5\xe6\x9c\xac");
  EXPECT_EQ(commit[0].replacement_range, CefRange(kNoRange, kNoRange));
  EXPECT_EQ(ImeCalls(),
            (std::vector<std::string>{"ImeSetComposition", "ImeSetComposition",
                                      "ImeCommitText"}));
}

TEST_F(BrowserViewImeTest, PlainTypingStaysWithTheKeyEvents) {
  KeyWhile([this] { view_->insertText(u"a", {}); });
  EXPECT_TRUE(ImeCalls().empty());
  EXPECT_EQ(host().Names(),
            (std::vector<std::string>{"HandleKeyEventBeforeTextInputClient",
                                      "HandleKeyEventAfterTextInputClient"}));
}

TEST_F(BrowserViewImeTest, TextInsertedWithoutAKeyIsCommitted) {
  // A character palette or dictation inserts text with no key pressed.
  view_->insertText(u"\u00e9", TextRange{3, 1});
  const std::vector<ui_test::HostCall> commit = host().Named("ImeCommitText");
  ASSERT_EQ(commit.size(), 1u);
  EXPECT_EQ(commit[0].text, "\xc3\xa9");
  EXPECT_EQ(commit[0].replacement_range, CefRange(3, 4));
}

TEST_F(BrowserViewImeTest, EndingACompositionOtherwise) {
  struct Case {
    const char* what;
    std::function<void(client::BrowserOpenGLView*)> end;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"unmarkText keeps the text as it stands",
       [](client::BrowserOpenGLView* v) { v->unmarkText(); },
       {"ImeSetComposition", "ImeFinishComposingText"}},
      {"an empty composition drops it",
       [](client::BrowserOpenGLView* v) { v->setMarkedText(u"", {}, {}); },
       {"ImeSetComposition", "ImeCancelComposition"}},
      {"losing the focus drops it",
       [](client::BrowserOpenGLView* v) { v->resignFirstResponder(); },
       {"ImeSetComposition", "ImeCancelComposition"}},
  };
  for (const Case& c : cases) {
    host().calls.clear();
    view_->setMarkedText(u"ka", TextRange{2, 0}, {});
    c.end(view_);
    EXPECT_EQ(ImeCalls(), c.expected) << c.what;
    EXPECT_FALSE(view_->hasMarkedText()) << c.what;
    // Without a composition the same calls send nothing more.
    host().calls.clear();
    c.end(view_);
    EXPECT_TRUE(ImeCalls().empty()) << c.what;
  }
  EXPECT_EQ(host().Named("ImeFinishComposingText").size(), 0u);
}

TEST_F(BrowserViewImeTest, CandidateWindowGoesToTheViewsTopLeftOnScreen) {
  TextRange actual;
  const desktop::Rect rect =
      view_->firstRectForCharacterRange(TextRange{0, 2}, &actual);
  EXPECT_EQ(actual, (TextRange{0, 2}));
  // The window's content starts at (100, 50) on screen; the view fills it.
  EXPECT_EQ(rect.origin.x, 100);
  EXPECT_EQ(rect.origin.y, 50 + kHeight);
  EXPECT_EQ(view_->characterIndexForPoint(desktop::Point{1, 1}),
            desktop::kNotFound);
}

TEST_F(BrowserViewImeTest, WithoutABrowserNothingIsSent) {
  browser_window_.browser = nullptr;
  view_->setMarkedText(u"x", {}, {});
  view_->unmarkText();
  view_->insertText(u"y", {});
  EXPECT_TRUE(host().calls.empty());
}

}  // namespace
