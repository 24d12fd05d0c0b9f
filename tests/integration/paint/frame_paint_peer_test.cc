// A frame of another origin is painted into its iframe box as one of the
// page's own origin is: painting is not script access. The top page is
// served on one port, its child page (with a grandchild frame) on another.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"
#include "update/testing/local_http_server.h"

namespace {

using update_testing::LocalHttpServer;
using update_testing::MakeResponse;

std::string ReadPage(const std::string& name) {
  return qor_test::ReadFileText(
      qor_test::SourcePath("tests/integration/paint/pages/" + name));
}

update_testing::HttpResponse Html(const std::string& body) {
  return MakeResponse(200, "OK", {{"Content-Type", "text/html"}}, body);
}

TEST(FramePaintPeerTest, AFrameOfAnotherOriginIsPaintedInItsBox) {
  LocalHttpServer top_server;
  LocalHttpServer cross_server;
  ASSERT_TRUE(top_server.ok());
  ASSERT_TRUE(cross_server.ok());
  std::string parent = ReadPage("frame_parent.html");
  const std::string child = "src=\"frame_child.html\"";
  const size_t at = parent.find(child);
  ASSERT_NE(at, std::string::npos);
  parent.replace(at, child.size(),
                 "src=\"" + cross_server.Url("/frame_child.html") + "\"");
  top_server.SetResponse("/frame_parent.html", Html(parent));
  cross_server.SetResponse("/frame_child.html",
                           Html(ReadPage("frame_child.html")));
  cross_server.SetResponse("/frame_grandchild.html",
                           Html(ReadPage("frame_grandchild.html")));

  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/cross.png";
  const qor_test::PeerRun run =
      qor_test::RunPeer({"--jsonl", "--wait-for", "child: box turned green",
                         "--exit-after-load", "0", "--screenshot", png, "--url",
                         top_server.Url("/frame_parent.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  qor_test::PngPicture picture(png);
  ASSERT_TRUE(picture.ok());
  // As frame_parent.html with its child of the same origin: the child's
  // canvas, its box (turned green) and its own frame.
  EXPECT_EQ(picture.At(102, 102), 0xffff00u) << run.Transcript();
  EXPECT_EQ(picture.At(130, 150), 0x00ff00u);
  EXPECT_EQ(picture.At(300, 230), 0x0000ffu);
  EXPECT_EQ(picture.At(404, 150), 0xffffffu);
}

TEST(FramePaintPeerTest, SubFramesArePaintedAtTheDeviceScale) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/scaled.png";
  const qor_test::PeerRun run = qor_test::RunPeer(
      {"--jsonl", "--wait-for", "child: box turned green", "--exit-after-load",
       "0", "--scale", "2", "--size", "500x350", "--screenshot", png, "--url",
       qor_test::SourcePath(
           "tests/integration/paint/pages/frame_parent.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  qor_test::PngPicture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 1000);
  // Each view pixel of frame_parent.html is 2x2 physical pixels here.
  EXPECT_EQ(picture.At(206, 206), 0xffff00u) << run.Transcript();
  EXPECT_EQ(picture.At(246, 266), 0x00ff00u);
  EXPECT_EQ(picture.At(342, 342), 0x00ff00u);
  EXPECT_EQ(picture.At(508, 408), 0x0000ffu);
  EXPECT_EQ(picture.At(702, 522), 0x0000ffu);
  EXPECT_EQ(picture.At(704, 524), 0xffff00u);
  EXPECT_EQ(picture.At(820, 300), 0xffffffu);
}

}  // namespace
