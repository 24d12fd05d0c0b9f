// Network from pages: XMLHttpRequest and fetch from a page served on
// 127.0.0.1 reach their own origin and the origins the configuration's
// valid URL prefixes whitelist, and are refused (before any request leaves)
// everywhere else.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/temp_dir.h"
#include "update/testing/local_http_server.h"

namespace {

using qor_test::NamedLine;

using update_testing::LocalHttpServer;
using update_testing::MakeResponse;

TEST(PageNetworkPeerTest,
     SameOriginAndWhitelistedRequestsAnswerOthersAreRefused) {
  LocalHttpServer page_server;   // the page's origin
  LocalHttpServer other_server;  // another origin, not whitelisted
  ASSERT_TRUE(page_server.ok());
  ASSERT_TRUE(other_server.ok());
  page_server.SetResponse(
      "/network.html",
      MakeResponse(200, "OK", {{"Content-Type", "text/html"}},
                   qor_test::ReadFileText(qor_test::SourcePath(
                       "tests/integration/page/pages/network.html"))));
  page_server.SetResponse(
      "/same", MakeResponse(200, "OK", {{"X-Answer", "42"}}, "answer"));
  page_server.SetResponse(
      "/data.json", MakeResponse(200, "OK", {}, "{\"from\":\"allowed\"}"));
  other_server.SetResponse("/data.json",
                           MakeResponse(200, "OK", {}, "{\"from\":\"other\"}"));

  // "localhost" (the same server under another host name) is another
  // origin, which the page's configuration update whitelists.
  const std::string allowed =
      "http://localhost:" + std::to_string(page_server.port()) + "/data.json";
  const std::string refused = other_server.Url("/data.json");

  const qor_test::PeerRun run =
      qor_test::RunPeer({"--jsonl", "--exit-after-load", "1500", "--url",
                         page_server.Url("/network.html?allowed=" + allowed +
                                         "&refused=" + refused)});
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> console = run.ConsoleMessages();

  EXPECT_EQ(console.empty() ? "" : console.front(), "sent before any answer")
      << run.Transcript();
  EXPECT_EQ(NamedLine(console, "same-origin-xhr"), "200 answer 42 1234")
      << run.Transcript();
  EXPECT_EQ(NamedLine(console, "whitelisted-fetch"), "200 allowed")
      << run.Transcript();
  EXPECT_EQ(NamedLine(console, "refused-fetch"), "TypeError")
      << run.Transcript();
  EXPECT_EQ(NamedLine(console, "refused-xhr"), "error 0") << run.Transcript();
  EXPECT_EQ(NamedLine(console, "file-fetch"), "TypeError") << run.Transcript();

  // The refused origin never saw a request; the page's server saw the POST.
  EXPECT_TRUE(other_server.requests().empty());
  bool posted = false;
  for (const auto& request : page_server.requests())
    posted = posted || (request.method == "POST" && request.target == "/same");
  EXPECT_TRUE(posted);
}

}  // namespace
