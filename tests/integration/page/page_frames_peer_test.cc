// Frames and origins: a top page served on 127.0.0.1 holds a child of its
// own origin, which scripts its parent directly, and a child served by a
// second server (another origin), which cannot read the parent's document,
// location or globals and talks to it with postMessage only.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "update/testing/local_http_server.h"

namespace {

using update_testing::LocalHttpServer;
using update_testing::MakeResponse;

std::string ReadPage(const std::string& name) {
  std::ifstream in(
      qor_test::SourcePath("tests/integration/page/pages/" + name));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReplaceAll(std::string text,
                       const std::string& from,
                       const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every console line "NAME rest", by name ("(no line)" when missing).
std::string Find(const std::vector<std::string>& lines,
                 const std::string& name) {
  for (const std::string& line : lines) {
    if (line.rfind(name + " ", 0) == 0)
      return line.substr(name.size() + 1);
  }
  return "(no line)";
}

class PageFramesPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top_server_.ok());
    ASSERT_TRUE(cross_server_.ok());
    top_origin_ = "http://127.0.0.1:" + std::to_string(top_server_.port());
    cross_origin_ = "http://127.0.0.1:" + std::to_string(cross_server_.port());
    const auto html = [](const std::string& body) {
      return MakeResponse(200, "OK", {{"Content-Type", "text/html"}}, body);
    };
    top_server_.SetResponse(
        "/frames.html", html(ReplaceAll(ReadPage("frames.html"), "CROSS_ORIGIN",
                                        cross_origin_)));
    top_server_.SetResponse("/frame_same.html",
                            html(ReadPage("frame_same.html")));
    cross_server_.SetResponse("/frame_cross.html",
                              html(ReadPage("frame_cross.html")));
    run_ = qor_test::RunPeer({"--jsonl", "--exit-after-load", "1500", "--url",
                              top_server_.Url("/frames.html")});
    ASSERT_EQ(run_.exit_status, 0) << run_.Transcript();
    console_ = run_.ConsoleMessages();
  }

  LocalHttpServer top_server_;
  LocalHttpServer cross_server_;
  std::string top_origin_;
  std::string cross_origin_;
  qor_test::PeerRun run_;
  std::vector<std::string> console_;
};

TEST_F(PageFramesPeerTest, SameOriginChildScriptsItsParentDirectly) {
  EXPECT_EQ(Find(console_, "same-parent"),
            "kept at the top | Frames top | true true")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "same-frameElement"), "IFRAME same-child true")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-frames"), "2 true true Same child")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-child-frameElement"), "true")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-parent"), "true true null")
      << run_.Transcript();
}

TEST_F(PageFramesPeerTest, CrossOriginFramesSeeOnlyTheCrossOriginWindow) {
  // From the child: document, location.href, a global and top's document.
  EXPECT_EQ(Find(console_, "cross-access"),
            "SecurityError/DOMException SecurityError/DOMException "
            "SecurityError/DOMException SecurityError/DOMException")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "cross-frameElement"), "null") << run_.Transcript();
  EXPECT_EQ(Find(console_, "cross-tree"), "true true 2") << run_.Transcript();
  // From the parent: the child's document, location.href, reading and
  // writing a global.
  EXPECT_EQ(Find(console_, "top-cross-access"),
            "SecurityError SecurityError SecurityError SecurityError")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-cross-tree"), "true") << run_.Transcript();
}

TEST_F(PageFramesPeerTest, MessagesCarryOriginAndSourceAndHonourTargetOrigin) {
  // Delivered later, on the loop, never during postMessage.
  const auto position = [this](const std::string& name) {
    for (size_t i = 0; i < console_.size(); ++i) {
      if (console_[i].rfind(name + " ", 0) == 0)
        return static_cast<int>(i);
    }
    return -1;
  };
  ASSERT_GE(position("top-async"), 0) << run_.Transcript();
  EXPECT_LT(position("top-async"), position("top-got-self"))
      << run_.Transcript();

  EXPECT_EQ(Find(console_, "top-got-hello"), "hi from the cross child from " +
                                                 cross_origin_ +
                                                 " source-is-frames1 true")
      << run_.Transcript();
  // The data is a clone (a Date and a Map of the receiver's own), the
  // origin the sender's, the source a window to reply through.
  EXPECT_EQ(
      Find(console_, "cross-got-ping"),
      "true 0 true 1 [1,[2,3]] from " + top_origin_ + " source-is-parent true")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-got-pong"), "[1,[2,3]] from " + cross_origin_)
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-got-self"), top_origin_ + " true")
      << run_.Transcript();
  // The message for another origin never arrived.
  EXPECT_EQ(Find(console_, "cross-got-string"), "(no line)")
      << run_.Transcript();
  // What cannot be sent throws at the sender.
  EXPECT_EQ(Find(console_, "top-clone-function"), "DataCloneError")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-clone-node"), "DataCloneError")
      << run_.Transcript();
  EXPECT_EQ(Find(console_, "top-bad-origin"), "SyntaxError")
      << run_.Transcript();
}

// A cross-origin child navigates the top frame: refused towards a local
// file, carried out towards a page of the network.
TEST(PageFramesNavigationPeerTest, CrossOriginChildNavigatesTopByTheRules) {
  LocalHttpServer top_server;
  LocalHttpServer cross_server;
  ASSERT_TRUE(top_server.ok());
  ASSERT_TRUE(cross_server.ok());
  const std::string top_origin =
      "http://127.0.0.1:" + std::to_string(top_server.port());
  const std::string cross_origin =
      "http://127.0.0.1:" + std::to_string(cross_server.port());
  const auto html = [](const std::string& body) {
    return MakeResponse(200, "OK", {{"Content-Type", "text/html"}}, body);
  };
  top_server.SetResponse("/navigate_top.html",
                         html(ReplaceAll(ReadPage("navigate_top.html"),
                                         "CROSS_ORIGIN", cross_origin)));
  top_server.SetResponse("/landed.html", html(ReadPage("landed.html")));
  cross_server.SetResponse("/frame_navigator.html",
                           html(ReplaceAll(ReadPage("frame_navigator.html"),
                                           "TOP_ORIGIN", top_origin)));
  const qor_test::PeerRun run =
      qor_test::RunPeer({"--jsonl", "--exit-after-load", "1500", "--url",
                         top_server.Url("/navigate_top.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();
  const auto has = [&console](const std::string& line) {
    return std::find(console.begin(), console.end(), line) != console.end();
  };
  EXPECT_TRUE(has("top: loaded /navigate_top.html")) << run.Transcript();
  EXPECT_TRUE(has("navigator: asked")) << run.Transcript();
  EXPECT_TRUE(has("Not allowed to navigate that frame to file:///etc/hostname"))
      << run.Transcript();
  EXPECT_TRUE(has("landed: /landed.html top true")) << run.Transcript();
  // The landing page came from the top's server; the file was never read.
  bool landed = false;
  for (const auto& request : top_server.requests())
    landed = landed || request.target == "/landed.html";
  EXPECT_TRUE(landed);
}

}  // namespace
