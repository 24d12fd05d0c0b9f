// The page test host on its own: markup loads into a frame whose script
// runs, the page's timers and animation frames run in order only while
// the host runs the renderer, input reaches the page through the
// browser's messages, and the view comes back painted.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/page_test_host.h"

namespace {

using cef_runtime::testing::PagePicture;
using cef_runtime::testing::PageTestHost;

TEST(PageTestHostTest, MarkupLoadsAndScriptStateReadsBack) {
  PageTestHost page;
  ASSERT_TRUE(page.LoadMarkup(
      "<p id='p'>hi</p><script>var n = 6 * 7;"
      "console.log('loaded ' + document.getElementById('p').textContent);"
      "</script>"));
  EXPECT_EQ(page.Eval("n"), "42");
  EXPECT_EQ(page.Eval("document.title.length"), "0");
  EXPECT_EQ(page.Eval("nope()").rfind("exception: ", 0), 0u);
  EXPECT_EQ(page.NamedLine("loaded"), "hi");
}

TEST(PageTestHostTest, TimersAndFramesRunInOrderOnlyWhileTheHostRuns) {
  PageTestHost page;
  ASSERT_TRUE(page.LoadMarkup(
      "<script>var order = [];"
      "setTimeout(function () { order.push('late'); }, 200);"
      "setTimeout(function () { order.push('soon'); }, 0);"
      "requestAnimationFrame(function () { order.push('frame'); });"
      "Promise.resolve().then(function () { order.push('micro'); });"
      "</script>"));
  ASSERT_TRUE(page.RunUntil([&] { return page.Eval("order.length") == "4"; }));
  EXPECT_EQ(page.Eval("order.join()"), "micro,soon,frame,late");
  // Nothing is left due: the page settles.
  EXPECT_TRUE(page.Settle());
}

TEST(PageTestHostTest, AClickAndKeysReachThePageAndTheViewIsPainted) {
  PageTestHost::Options options;
  options.width = 200;
  options.height = 100;
  PageTestHost page(options);
  ASSERT_TRUE(page.LoadMarkup(
      "<!DOCTYPE html><html><head><style>body{margin:0} "
      "#f{position:absolute;left:0;top:0;width:150px;"
      "height:30px} #box{position:absolute;left:0;top:60px;width:50px;"
      "height:40px;background:#00ff00}</style></head><body>"
      "<input id='f'><div id='box'></div><script>"
      "document.getElementById('f').addEventListener('input', function (e) {"
      "console.log('typed ' + e.target.value); });</script></body></html>"));
  page.Click(20, 15);
  page.Key(0x41, 'a');
  page.Key(0x42, 'b');
  ASSERT_TRUE(page.WaitForConsoleLine("typed ab"))
      << page.Eval(
             "document.activeElement.id + ' ' + "
             "document.getElementById('f').value")
      << page.console_lines().size();
  EXPECT_EQ(page.Eval("document.activeElement.id"), "f");
  EXPECT_EQ(page.focus_reports(), std::vector<bool>{true});
  const PagePicture view = page.Paint();
  ASSERT_TRUE(view.ok());
  EXPECT_EQ(view.width, 200);
  EXPECT_EQ(view.At(25, 80), 0x00ff00u);
  EXPECT_EQ(view.At(100, 80), 0xffffffu);
  EXPECT_GT(view.DarkPixels(2, 2, 60, 26), 20);  // "ab" and the caret
}

}  // namespace
