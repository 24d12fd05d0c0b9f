// qor-peer runs a page through qor-helper and writes the view it was
// painted: boxes where CSS puts them, text inside its box, the view size.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::PeerRun;
using qor_test::RunPeer;

std::string Page(const std::string& name) {
  return qor_test::TestPage("paint", name);
}

using Picture = qor_test::PngPicture;

// Writes `page` (at `size` when given) to `png` once it has loaded and, with
// `wait_for`, logged a console line holding that text.
PeerRun Screenshot(const std::string& png,
                   const std::string& size = "",
                   const std::string& page = "boxes.html",
                   const std::string& wait_for = "") {
  std::vector<std::string> args = {"--jsonl", "--exit-after-load", "0",
                                   "--screenshot", png};
  if (!wait_for.empty()) {
    args.push_back("--wait-for");
    args.push_back(wait_for);
  }
  if (!size.empty()) {
    args.push_back("--size");
    args.push_back(size);
  }
  args.push_back("--url");
  args.push_back(Page(page));
  return RunPeer(args);
}

// Turns the wheel over `page` in a 400x300 view, once for each of `wheels`
// ("x,y,dx,dy"), and writes the view to `png`.
PeerRun ScreenshotAfterWheels(const std::string& png,
                              const std::string& page,
                              const std::vector<std::string>& wheels) {
  std::vector<std::string> args = {
      "--jsonl", "--exit-after-load", "400", "--size",
      "400x300", "--screenshot",      png,   "--url",
      Page(page)};
  for (const std::string& wheel : wheels) {
    args.push_back("--wheel");
    args.push_back(wheel);
  }
  return RunPeer(args);
}

TEST(PaintPeerTest, BoxAndTextArePaintedWhereCssPutsThem) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/view.png";
  const PeerRun run = Screenshot(png);
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 1280);
  EXPECT_EQ(picture.height(), 800);
  struct Probe {
    int x, y;
    uint32_t colour;
  } probes[] = {{100, 50, 0x0080ff},  {299, 129, 0x0080ff}, {200, 90, 0x0080ff},
                {99, 90, 0xffffff},   {300, 90, 0xffffff},  {200, 49, 0xffffff},
                {200, 130, 0xffffff}, {1279, 799, 0xffffff}};
  for (const Probe& p : probes)
    EXPECT_EQ(picture.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  EXPECT_GT(picture.DarkPixels(100, 200, 400, 40), 100);
  EXPECT_EQ(picture.DarkPixels(0, 140, 1280, 55), 0);
  EXPECT_EQ(picture.DarkPixels(0, 245, 1280, 555), 0);
}

TEST(PaintPeerTest, TheViewIsPaintedAtTheSizeAsked) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/small.png";
  const PeerRun run = Screenshot(png, "320x240");
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 320);
  EXPECT_EQ(picture.height(), 240);
  EXPECT_EQ(picture.At(200, 90), 0x0080ffu);
  EXPECT_EQ(picture.At(310, 90), 0xffffffu);
}

TEST(PaintPeerTest, TheScreenshotAfterWaitForShowsWhatTheTimerChanged) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/later.png";
  const PeerRun run =
      Screenshot(png, "320x240", "later.html", "later: box turned green");
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.At(70, 50), 0x00ff00u) << run.Transcript();
  EXPECT_EQ(picture.At(19, 50), 0xffffffu);
  EXPECT_EQ(picture.At(121, 50), 0xffffffu);
}

TEST(PaintPeerTest, WhatScriptChangesInTheDocumentIsPainted) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/scripted.png";
  const PeerRun run = Screenshot(png, "", "scripted.html");
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.At(30, 30), 0x00ff00u);
  EXPECT_EQ(picture.At(120, 30), 0x0000ffu);
  EXPECT_EQ(picture.At(80, 30), 0xffffffu);
}

TEST(PaintPeerTest, AWheelTurnScrollsTheContent) {
  qor_test::TempDir dir("qor-paint");
  struct Case {
    std::vector<std::string> wheels;
    uint32_t at_100;  // the probe at 100,100
  } cases[] = {
      {{}, 0xff0000},
      {{"50,50,0,-250"}, 0x00ff00},
      {{"50,50,0,-250", "50,50,0,250"}, 0xff0000},
      {{"50,50,0,250"}, 0xff0000},
  };
  for (const Case& c : cases) {
    const std::string png = dir.path() + "/tall.png";
    const PeerRun run = ScreenshotAfterWheels(png, "tall.html", c.wheels);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    Picture picture(png);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.At(100, 100), c.at_100) << c.wheels.size();
  }
}

// frame_parent.html puts a 300x200 iframe with a 2 px border at 100,100;
// its page (yellow) has a box at 20,30 (50x40, red, turned green by a timer
// after the load) and a blue 100x60 frame of its own at 150,100.
TEST(PaintPeerTest, SubFramesArePaintedIntoTheirFrameBoxes) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/frames.png";
  const PeerRun run =
      Screenshot(png, "", "frame_parent.html", "child: box turned green");
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  struct Probe {
    int x, y;
    uint32_t colour;
    const char* what;
  } probes[] = {
      {100, 150, 0x000000, "the frame's border"},
      {102, 102, 0xffff00, "the child's canvas at its top left"},
      {401, 301, 0xffff00, "the child's canvas at its bottom right"},
      {122, 132, 0x00ff00, "the child's box, repainted after its change"},
      {171, 171, 0x00ff00, "the child's box at its bottom right"},
      {121, 131, 0xffff00, "just outside the child's box"},
      {172, 172, 0xffff00, "just outside the child's box"},
      {252, 202, 0x0000ff, "the grandchild frame"},
      {351, 261, 0x0000ff, "the grandchild frame at its bottom right"},
      {251, 230, 0xffff00, "left of the grandchild frame"},
      {404, 150, 0xffffff, "the parent right of the frame"},
      {99, 150, 0xffffff, "the parent left of the frame"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(picture.At(p.x, p.y), p.colour)
        << p.what << " at " << p.x << "," << p.y;
}

TEST(PaintPeerTest, TheSampleAssessmentShowsItsItemFrame) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/assessment.png";
  const PeerRun run =
      RunPeer({"--jsonl", "--wait-for", "page: sessionStorage keeps",
               "--exit-after-load", "0", "--screenshot", png, "--config",
               qor_test::SourcePath("examples/config.json"), "--url",
               qor_test::SourcePath("examples/assessment/index.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  // The item frame (300x150 inside its 2 px border at 8,432 once the
  // summary shows) holds the item page's question.
  EXPECT_GT(picture.DarkPixels(12, 436, 296, 144), 100);
  EXPECT_EQ(picture.DarkPixels(320, 436, 300, 144), 0);
}

// frame_scroll_parent.html: red for 300 px, then green; a 200x150 frame at
// 50,50 whose page is blue for 150 px, then yellow down to 1000 px.
TEST(PaintPeerTest, AWheelTurnOverAFrameScrollsTheFramesDocument) {
  qor_test::TempDir dir("qor-paint");
  struct Case {
    std::vector<std::string> wheels;
    uint32_t in_frame;  // the probe at 100,100
    uint32_t in_main;   // the probe at 350,250
  } cases[] = {
      {{}, 0x0000ff, 0xff0000},
      {{"100,100,0,-250"}, 0xffff00, 0xff0000},
      {{"100,100,0,-250", "100,100,0,250"}, 0x0000ff, 0xff0000},
      {{"350,100,0,-250"}, 0x00ff00, 0x00ff00},
      // The frame at its end: the turn goes on to the main frame (which
      // moves the frame up and out of the first probe).
      {{"100,100,0,-2000", "100,100,0,-100"}, 0xff0000, 0x00ff00},
  };
  for (const Case& c : cases) {
    const std::string png = dir.path() + "/frame_scroll.png";
    const PeerRun run =
        ScreenshotAfterWheels(png, "frame_scroll_parent.html", c.wheels);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    Picture picture(png);
    ASSERT_TRUE(picture.ok());
    const std::string what =
        c.wheels.empty() ? std::string("no turn") : c.wheels.back();
    EXPECT_EQ(picture.At(100, 100), c.in_frame) << what;
    EXPECT_EQ(picture.At(350, 250), c.in_main) << what;
    if (c.wheels.size() == 1 && c.wheels[0] == "100,100,0,-250") {
      const std::vector<std::string> console = run.ConsoleMessages();
      EXPECT_NE(
          std::find(console.begin(), console.end(), "child scrolled 250 250"),
          console.end())
          << run.Transcript();
    }
  }
}

TEST(PaintPeerTest, BadSizesAreRefusedBeforeAnyProcessStarts) {
  for (const char* size : {"0x10", "10", "axb", "20000x10", "10x10x"}) {
    const PeerRun run =
        RunPeer({"--size", size, "--url", Page("boxes.html")}, 30);
    EXPECT_EQ(run.exit_status, 2) << size;
    EXPECT_NE(run.stderr_text.find("--size"), std::string::npos) << size;
  }
}

TEST(PaintPeerTest, PicturesOfEachFormatShowWhereCssPutsThem) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/images.png";
  const PeerRun run = Screenshot(png, "480x300", "images.html");
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  struct Probe {
    const char* what;
    int x, y;
    uint32_t colour;
  } probes[] = {
      // <img> scaled to its width and height attributes.
      {"png", 30, 30, 0xff0000},
      {"png edge", 49, 49, 0xff0000},
      {"png right of it", 51, 30, 0xffffff},
      {"jpeg", 80, 30, 0x00c000},
      {"gif", 130, 30, 0x0000ff},
      {"svg", 180, 30, 0xff8000},
      {"svg edge", 199, 49, 0xff8000},
      // Its natural size (10x10) without attributes.
      {"natural svg", 215, 15, 0xff8000},
      {"natural svg ends", 225, 25, 0xffffff},
      // Broken pictures show nothing.
      {"corrupt", 280, 30, 0xffffff},
      {"missing", 330, 30, 0xffffff},
      {"over the size cap", 380, 30, 0xffffff},
      // CSS backgrounds: repeated rasters fill the box; the SVG shows once.
      {"png background", 45, 135, 0xff0000},
      {"jpeg background", 95, 135, 0x00c000},
      {"gif background", 145, 135, 0x0000ff},
      {"svg background", 165, 105, 0xff8000},
      {"svg background not repeated", 185, 125, 0xffffff},
      // The page goes on painting after the broken pictures.
      {"box after", 30, 220, 0x00ffff},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(qor_test::ColoursNear(picture.At(p.x, p.y), p.colour))
        << p.what << ": " << std::hex << picture.At(p.x, p.y);
  }
}

TEST(PaintPeerTest, AtScale2TheViewIsPaintedAtTwiceItsSize) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/scaled.png";
  const PeerRun run = RunPeer({"--jsonl", "--exit-after-load", "0", "--size",
                               "400x300", "--scale", "2", "--screenshot", png,
                               "--url", Page("boxes.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  Picture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 800);
  EXPECT_EQ(picture.height(), 600);
  // The box is at 100,50 (200 x 80) in view pixels.
  struct Probe {
    int x, y;
    uint32_t colour;
  } probes[] = {{200, 100, 0x0080ff}, {599, 259, 0x0080ff},
                {400, 180, 0x0080ff}, {199, 180, 0xffffff},
                {600, 180, 0xffffff}, {400, 99, 0xffffff},
                {400, 260, 0xffffff}, {799, 599, 0xffffff}};
  for (const Probe& p : probes)
    EXPECT_EQ(picture.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  // Text is drawn at twice its size too: the question's glyphs reach
  // below where they end at 1x.
  EXPECT_GT(picture.DarkPixels(200, 400, 800, 80), 400);
}

TEST(PaintPeerTest, ThePageSeesTheScreenAndClicksStayInViewPixels) {
  struct Case {
    const char* scale;
    const char* ratio;
  } cases[] = {{"1", "1"}, {"2", "2"}, {"1.5", "1.5"}};
  for (const Case& c : cases) {
    const PeerRun run = RunPeer(
        {"--jsonl", "--exit-after-load", "1500", "--size", "400x300", "--scale",
         c.scale, "--click", "150,60", "--url", Page("screen.html")});
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "ratio"), c.ratio);
    EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "screen"),
              "400x300 400x300");
    // The click hits the box at its view point; the screen point is the
    // view's (the peer's view is its whole screen).
    EXPECT_EQ(qor_test::NamedLine(run.ConsoleMessages(), "point"),
              "150,60 150,60")
        << c.scale;
  }
}

TEST(PaintPeerTest, ScalesOutsideTheRangeAreRefused) {
  for (const char* scale : {"0", "-1", "9", "x"}) {
    const PeerRun run =
        RunPeer({"--scale", scale, "--url", Page("boxes.html")}, 30);
    EXPECT_EQ(run.exit_status, 2) << scale;
  }
}

}  // namespace
