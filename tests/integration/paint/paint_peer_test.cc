// qor-peer runs a page through qor-helper and writes the view it was
// painted: boxes where CSS puts them, text inside its box, the view size.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::PeerRun;
using qor_test::RunPeer;

std::string Page(const std::string& name) {
  return qor_test::SourcePath("tests/integration/paint/pages/" + name);
}

// A PNG read back with cairo; pixels as 0xRRGGBB.
class Picture {
 public:
  explicit Picture(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str()),
                 cairo_surface_destroy) {}
  bool ok() const {
    return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
  }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  uint32_t At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    uint32_t pixel;
    std::memcpy(&pixel, data + y * stride + x * 4, 4);
    return pixel & 0xffffff;
  }
  // Number of pixels in the rectangle darker than mid grey.
  int DarkPixels(int x, int y, int w, int h) const {
    return qor_test::CountDarkPixels(
        [this](int px, int py) { return At(px, py); }, x, y, w, h);
  }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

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

}  // namespace
