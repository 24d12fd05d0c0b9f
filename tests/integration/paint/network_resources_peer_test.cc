// A page served over HTTP is laid out with the stylesheets and pictures it
// names on the network, each fetched once however often the page is laid
// out anew; local files stay out of reach of a network page.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"
#include "update/testing/local_http_server.h"

namespace {

using update_testing::LocalHttpServer;
using update_testing::MakeResponse;

std::string Picture(const std::string& name) {
  return qor_test::ReadFileText(
      qor_test::SourcePath("tests/integration/paint/pages/images/" + name));
}

int RequestsFor(const LocalHttpServer& server, const std::string& path) {
  int count = 0;
  for (const update_testing::HttpRequest& request : server.requests()) {
    if (request.target == path)
      ++count;
  }
  return count;
}

TEST(NetworkResourcesPeerTest, StylesheetsAndPicturesComeFromTheNetwork) {
  LocalHttpServer server;
  ASSERT_TRUE(server.ok());
  const std::string local_picture =
      "file://" +
      qor_test::SourcePath("tests/integration/paint/pages/images/red.png");
  server.SetResponse(
      "/page.html",
      MakeResponse(
          200, "OK", {{"Content-Type", "text/html"}},
          "<html><head><link rel=\"stylesheet\" href=\"css/site.css\">"
          "</head><body style=\"margin:0\">"
          "<div id=\"box\"></div>"
          "<img id=\"pic\" src=\"/red.png\" width=\"40\" height=\"40\">"
          "<img id=\"local\" src=\"" +
              local_picture +
              "\" width=\"40\" height=\"40\">"
              "<div id=\"dots\"></div>"
              // A stylesheet added by script lays the page out anew.
              "<script>setTimeout(function() {"
              "  var s = document.createElement('style');"
              "  s.textContent = '#late { color: black }';"
              "  document.head.appendChild(s);"
              "}, 50);</script></body></html>"));
  server.SetResponse(
      "/css/site.css",
      MakeResponse(200, "OK", {{"Content-Type", "text/css"}},
                   "#box { width: 100px; height: 50px; background: #0080ff }\n"
                   "img { display: block }\n"
                   // Relative to the stylesheet: /css/dot.gif.
                   "#dots { width: 60px; height: 30px;"
                   " background: url(dot.gif) }\n"));
  server.SetResponse("/red.png",
                     MakeResponse(200, "OK", {{"Content-Type", "image/png"}},
                                  Picture("red.png")));
  server.SetResponse("/css/dot.gif",
                     MakeResponse(200, "OK", {{"Content-Type", "image/gif"}},
                                  Picture("blue.gif")));

  qor_test::TempDir dir("qor-paint");
  const std::string png = dir.path() + "/network.png";
  const qor_test::PeerRun run = qor_test::RunPeer(
      {"--jsonl", "--exit-after-load", "400", "--size", "400x300",
       "--screenshot", png, "--url", server.Url("/page.html")});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  qor_test::PngPicture picture(png);
  ASSERT_TRUE(picture.ok());
  struct Probe {
    const char* what;
    int x, y;
    uint32_t colour;
  } probes[] = {
      {"box styled by the linked stylesheet", 50, 25, 0x0080ff},
      {"right of the box", 150, 25, 0xffffff},
      {"picture from the network", 20, 70, 0xff0000},
      // The local picture keeps its box but shows nothing.
      {"local file refused", 20, 110, 0xffffff},
      {"background relative to the stylesheet", 30, 145, 0x0000ff},
  };
  for (const Probe& p : probes) {
    const uint32_t at = picture.At(p.x, p.y);
    EXPECT_TRUE(qor_test::ColoursNear(at, p.colour))
        << p.what << ": " << std::hex << at << "\n"
        << run.Transcript();
  }
  // Laid out at least twice (the added style element rebuilds the page),
  // each resource fetched once.
  EXPECT_EQ(RequestsFor(server, "/css/site.css"), 1);
  EXPECT_EQ(RequestsFor(server, "/red.png"), 1);
  EXPECT_EQ(RequestsFor(server, "/css/dot.gif"), 1);
}

}  // namespace
