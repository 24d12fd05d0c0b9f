// The page bundle's side of keeping the layout tree alive, with the real
// page script: what paintUpdate reports for each kind of change, applied to
// a painter, paints as a fresh layout of paintMarkup; typing gives only
// state. Also keeps bench/cef_runtime_page/assessment_painted.html, the
// sample assessment as the runtime paints it after app.js has built it, in
// step with the runtime (QOR_REFRESH_FIXTURES=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "paint/page_painter.h"
#include "testing/page_script_probe.h"
#include "testing/renderer_test_host.h"
#include "tests/support/peer_runner.h"
#include "tests/support/temp_dir.h"

namespace cef_runtime {
namespace {

// Every paint in this file uses this one size, so pixel buffers from different painters can be
// compared directly.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A frame with the page script on the sample assessment, app.js run.
class SampleFrame {
 public:
  SampleFrame() : host_(nullptr) {
    host_.Start();
    browser_ = host_.CreateBrowser();
    host_.set_page_contexts(true);
    // The same URL later goes to every painter together with the markup, so a difference in pixels
    // cannot come from a different page address.
    url_ = "file://" + qor_test::SourcePath("examples/assessment/index.html");
    frame_ = host_.CreateFrame(browser_, nullptr, url_);
  }
  // The frame's context is released before its browser is destroyed. The members follow in reverse
  // order of declaration, so host_, declared first, outlives the handles made through it.
  ~SampleFrame() {
    host_.ReleaseContext(frame_);
    host_.DestroyBrowser(browser_);
  }

  // Must succeed before Call, Markup or Update are used, since page_ is null until then. A failing
  // install or app.js fills *error; a failing contentLoaded returns false and leaves *error as it
  // was.
  bool Load(std::string* error) {
    page_ = testing::InstallPageScriptForTest(
        frame_,
        qor_test::ReadFileText(
            qor_test::SourcePath("examples/assessment/index.html")),
        error);
    if (!page_)
      return false;
    return Eval(qor_test::ReadFileText(
                    qor_test::SourcePath("examples/assessment/app.js")),
                error) &&
           Call("contentLoaded") != nullptr;
  }

  bool Eval(const std::string& script, std::string* error = nullptr) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    const bool ok =
        frame_->GetV8Context()->Eval(script, "test.js", 1, result, exception);
    if (!ok && error)
      *error = exception ? exception->GetMessage().ToString() : "no result";
    return ok;
  }

  // The page script's functions are properties of page_ and run with it as their `this`, without
  // arguments. Null means that the function is missing or that it threw.
  CefRefPtr<CefV8Value> Call(const char* name) {
    CefRefPtr<CefV8Context> context = frame_->GetV8Context();
    CefRefPtr<CefV8Value> function = page_->GetValue(name);
    if (!function || !function->IsFunction())
      return nullptr;
    return function->ExecuteFunctionWithContext(context, page_, {});
  }

  // This is more than a getter: after paintMarkup the next paintUpdate gives the whole page again,
  // so a call between two updates changes what the second one reports.
  std::string Markup() {
    CefRefPtr<CefV8Value> markup = Call("paintMarkup");
    return markup && markup->IsString() ? markup->GetStringValue().ToString()
                                        : std::string();
  }

  // paintUpdate as changes; false when it gives the whole markup (then in
  // *whole) or something else.
  bool Update(std::vector<LayoutChange>* changes, std::string* whole) {
    CefRefPtr<CefV8Context> context = frame_->GetV8Context();
    // The context stays entered while the entries are read and is left at the one exit below; a
    // return added in between would leave it entered.
    context->Enter();
    CefRefPtr<CefV8Value> update = Call("paintUpdate");
    bool ok = false;
    if (update && update->IsString()) {
      *whole = update->GetStringValue().ToString();
    } else if (update && update->IsArray()) {
      // An empty array also counts as true: it means that nothing changed, while false means that
      // there are no increments to apply.
      ok = true;
      for (int i = 0; i < update->GetArrayLength(); ++i) {
        CefRefPtr<CefV8Value> entry = update->GetValue(i);
        LayoutChange change;
        // An entry is [kind, index, markup] for a subtree and [kind, index, name, value, name,
        // value, ...] for anything else. With four elements, the loop below reads one pair at 2
        // and 3 and stops at 4.
        const std::string kind = entry->GetValue(0)->GetStringValue();
        change.index = entry->GetValue(1)->GetIntValue();
        if (kind == "subtree") {
          change.kind = LayoutChange::Kind::kSubtree;
          change.markup = entry->GetValue(2)->GetStringValue();
        } else {
          change.kind = LayoutChange::Kind::kControlState;
          for (int at = 2; at + 1 < entry->GetArrayLength(); at += 2) {
            CefRefPtr<CefV8Value> value = entry->GetValue(at + 1);
            // A value that is not a string becomes nullopt, which keeps it distinct from an empty
            // string.
            change.attributes.emplace_back(
                entry->GetValue(at)->GetStringValue().ToString(),
                value->IsString() ? std::optional<std::string>(
                                        value->GetStringValue().ToString())
                                  : std::nullopt);
          }
        }
        // Entries are appended to what the caller passed in, so a caller that reuses the vector
        // has to clear it first.
        changes->push_back(change);
      }
    }
    context->Exit();
    return ok;
  }

  const std::string& url() const { return url_; }

 private:
  testing::RendererTestHost host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Value> page_;
  std::string url_;
};

// A new painter has no earlier layout to build on, which makes its pixels the reference for an
// incrementally updated one. EXPECT is used because ASSERT cannot stand in a function that returns
// a value.
std::vector<uint8_t> PaintFresh(const std::string& markup,
                                const std::string& url) {
  PagePainter painter;
  painter.SetMarkup(markup, url);
  std::vector<uint8_t> pixels;
  EXPECT_TRUE(painter.Paint(kWidth, kHeight, 0, &pixels));
  return pixels;
}

TEST(PaintedPageTest, TheBenchmarkFixtureIsTheSampleAsTheRuntimePaintsIt) {
  SampleFrame sample;
  std::string error;
  ASSERT_TRUE(sample.Load(&error)) << error;
  const std::string markup = sample.Markup();
  // app.js built the interface.
  ASSERT_NE(markup.find("id=\"answer\""), std::string::npos);
  const std::string fixture =
      qor_test::SourcePath("bench/cef_runtime_page/assessment_painted.html");
  const char* refresh = std::getenv("QOR_REFRESH_FIXTURES");
  if (refresh && std::string(refresh) == "1") {
    // A refresh does not skip the comparison: the file just written is read back and must still
    // equal the markup.
    ASSERT_TRUE(qor_test::WriteFileText(fixture, markup));
  }
  EXPECT_EQ(qor_test::ReadFileText(fixture), markup)
      << "rerun with QOR_REFRESH_FIXTURES=1 to refresh " << fixture;
}

struct ScriptCase {
  const char* name;
  // What the setup does is already part of the first whole markup, so it is not reported as a
  // change. The radio case needs it to bring up the item with q2-1 first.
  const char* setup;  // run before the first paint
  const char* script;
  bool whole;       // the whole markup is sent
  // Read only when the update is incremental; for a case with `whole` set it has no effect.
  bool state_only;  // only control states change
};

TEST(PaintedPageTest, ScriptChangesReachTheLayoutAsTheyPaintAfresh) {
  const ScriptCase cases[] = {
      {"typing", "", "document.getElementById('answer').value = 'typed';",
       false, true},
      {"radio choice", "SampleApp.go(1);",
       "document.getElementById('q2-1').checked = true;", false, true},
      {"next item", "", "SampleApp.go(1);", false, false},
      {"text edit", "",
       "document.getElementById('progress').firstChild.data = 'Changed';",
       false, false},
      {"class change", "",
       "document.getElementById('progress').className = 'prompt';", false,
       false},
      {"style attribute", "",
       "document.getElementById('progress').style.paddingLeft = '60px';", false,
       false},
      {"child inserted", "",
       "var e = document.createElement('div'); e.textContent = 'Inserted';"
       "document.getElementById('item-q1').appendChild(e);",
       false, false},
      {"child removed", "",
       "var p = document.querySelector('#item-q1 .prompt');"
       "p.parentNode.removeChild(p);",
       false, false},
      {"stylesheet added", "",
       "var s = document.createElement('style');"
       "s.textContent = 'p{color:red}'; document.head.appendChild(s);",
       true, false},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own frame, so none starts from the document another one changed.
    SampleFrame sample;
    std::string error;
    ASSERT_TRUE(sample.Load(&error)) << error;
    ASSERT_TRUE(sample.Eval(std::string(c.setup) + ";", &error)) << error;
    PagePainter painter;
    std::vector<LayoutChange> changes;
    std::string whole;
    // The first update is the whole page.
    ASSERT_FALSE(sample.Update(&changes, &whole));
    painter.SetMarkup(whole, sample.url());
    std::vector<uint8_t> before;
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &before));
    ASSERT_TRUE(sample.Eval(c.script, &error)) << error;
    // `changes` is still empty here, because the first update came as a string and appended
    // nothing.
    const bool incremental = sample.Update(&changes, &whole);
    EXPECT_EQ(incremental, !c.whole);
    if (incremental) {
      ASSERT_FALSE(changes.empty());
      // Holds for each entry, not just one: a typing case fails on a single subtree, and a
      // structural case fails on a single control state.
      for (const LayoutChange& change : changes) {
        EXPECT_EQ(change.kind == LayoutChange::Kind::kControlState,
                  c.state_only);
      }
      ASSERT_TRUE(painter.ApplyChanges(changes));
      // The one build is that of the first paint. A count of 2 would mean that the changes were
      // applied by laying out the whole page again.
      EXPECT_EQ(painter.layout_builds(), 1);
    } else {
      painter.SetMarkup(whole, sample.url());
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(painter.Paint(kWidth, kHeight, 0, &after));
    // Without this check, a change with no visible effect would pass the comparison with a fresh
    // paint below and prove nothing.
    EXPECT_TRUE(after != before) << "the change shows nowhere";
    // Nothing changed since: nothing to do.
    changes.clear();
    EXPECT_TRUE(sample.Update(&changes, &whole));
    EXPECT_TRUE(changes.empty());
    // The Markup() call here also sets up the last check, as it makes the next update whole. It
    // must therefore come after the check for an empty update.
    EXPECT_TRUE(after == PaintFresh(sample.Markup(), sample.url()));
    // A whole markup made for someone else: what the updates' taker has is
    // unknown, the next update is the whole page again.
    changes.clear();
    EXPECT_FALSE(sample.Update(&changes, &whole));
    EXPECT_EQ(whole, sample.Markup());
  }
}

}  // namespace
}  // namespace cef_runtime
