// qor-peer runs a page through qor-helper and writes the view it was
// painted: boxes where CSS puts them, text inside its box, the view size.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::PeerRun;
using qor_test::RunPeer;

std::string Page(const std::string& name) {
  return qor_test::SourcePath("tests/integration/paint/pages/" + name);
}

using Picture = qor_test::PngPicture;

PeerRun Screenshot(const std::string& png,
                   const std::string& size = "",
                   const std::string& page = "boxes.html") {
  std::vector<std::string> args = {"--jsonl", "--exit-after-load", "300",
                                   "--screenshot", png};
  if (!size.empty()) {
    args.push_back("--size");
    args.push_back(size);
  }
  args.push_back("--url");
  args.push_back(Page(page));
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
    std::vector<std::string> args = {
        "--jsonl",        "--exit-after-load", "400", "--size",
        "400x300",        "--screenshot",      png,   "--url",
        Page("tall.html")};
    for (const std::string& wheel : c.wheels) {
      args.push_back("--wheel");
      args.push_back(wheel);
    }
    const PeerRun run = RunPeer(args);
    ASSERT_EQ(run.exit_status, 0) << run.Transcript();
    Picture picture(png);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.At(100, 100), c.at_100) << c.wheels.size();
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

// Each channel of two 0xRRGGBB colours within `tolerance` (JPEG is lossy).
bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
  for (int shift : {0, 8, 16}) {
    const int ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
    if (ca - cb > tolerance || cb - ca > tolerance)
      return false;
  }
  return true;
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
    EXPECT_TRUE(Near(picture.At(p.x, p.y), p.colour))
        << p.what << ": " << std::hex << picture.At(p.x, p.y);
  }
}

TEST(PaintPeerTest, AtScale2TheViewIsPaintedAtTwiceItsSize) {
  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/scaled.png";
  const PeerRun run = RunPeer({"--jsonl", "--exit-after-load", "300", "--size",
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
