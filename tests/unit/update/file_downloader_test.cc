// Tests of the file downloader against a local HTTP server: success, HTTP
// errors, the empty URL, redirects, the configured proxy, the hook and the
// write failures.

#include <stdlib.h>

#include <curl/curl.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "config/qor_configuration.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "update/file_downloader.h"
#include "update/testing/local_http_server.h"

namespace {

namespace fs = boost::filesystem;
using qor_test::LogCapture;
using update_testing::LocalHttpServer;
using update_testing::MakeResponse;

// Each test gets a new fixture, hence a server with an empty request list, a folder of its own and
// an output path inside it. The proxy setting is different: it sits in the process-wide
// configuration and outlives the fixture, so it is reset both before and after each test.
class FileDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The proxy must come from the configuration alone.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
          "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      // libcurl falls back to these variables when no proxy option is set, so a value inherited
      // from the shell could route the loopback requests elsewhere and upset the request counts.
      unsetenv(name);
    }
    SetProxy("");
    ASSERT_TRUE(server_.ok());
    dir_ = fs::temp_directory_path() / fs::unique_path("qor-dl-%%%%-%%%%");
    fs::create_directories(dir_);
    // Only the path is made here, not the file, so a test can tell from the file's existence
    // whether the downloader opened it.
    output_ = (dir_ / "download.bin").string();
  }
  void TearDown() override {
    SetProxy("");
    boost::system::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot turn a passing test into
    // a failing one.
    fs::remove_all(dir_, ec);
  }
  static void SetProxy(const std::string& value) {
    QORConfiguration::get()->SetStringConfig("httpsProxy", value);
  }

  LocalHttpServer server_;
  fs::path dir_;
  std::string output_;
};

TEST_F(FileDownloaderTest, StoresTheBodyAndSendsTheUserAgent) {
  // With libcurl's default buffer of 16384 bytes, 100000 bytes need at least seven calls of the
  // writer, so the comparison below also catches a lost or repeated chunk.
  const std::string body(100000, 'u');
  server_.SetResponse("/update.zip", MakeResponse(200, "OK", {}, body));
  LogCapture log(FileDownloader::logger, LogCapture::Levels::kLoggersOwn);
  FileDownloader downloader(server_.Url("/update.zip"), output_);
  EXPECT_EQ(downloader.mode, FileDownloader::kModeFile);
  EXPECT_TRUE(downloader.Download());
  EXPECT_EQ(qor_test::ReadFileText(output_), body);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/update.zip");
  // The constant holds the whole header line, name included, while the server stores only the
  // value; the prefix is put back before comparing.
  EXPECT_EQ("User-Agent: " + requests[0].headers.at("user-agent"),
            FileDownloader::kUserAgentHeader);
  EXPECT_EQ(log.text(), "DEBUG Setting up curl request\n");
}

TEST_F(FileDownloaderTest, HttpErrorStatusFailsWithItsTextAndAnEmptyFile) {
  LogCapture log(FileDownloader::logger, LogCapture::Levels::kLoggersOwn);
  // No response is registered for this path, so the server answers with an error status. libcurl
  // turns such a status into CURLE_HTTP_RETURNED_ERROR only under its fail-on-error option, which
  // also keeps the error page's body out of the file.
  FileDownloader downloader(server_.Url("/missing.zip"), output_);
  EXPECT_FALSE(downloader.Download());
  EXPECT_TRUE(fs::exists(output_));
  EXPECT_EQ(fs::file_size(output_), 0u);
  EXPECT_NE(
      log.text().find(std::string("ERROR Got CURL Error on file download: ") +
                      curl_easy_strerror(CURLE_HTTP_RETURNED_ERROR)),
      std::string::npos)
      << log.text();
}

TEST_F(FileDownloaderTest, EmptyUrlFailsAtOnceLeavingAnEmptyFile) {
  LogCapture log(FileDownloader::logger, LogCapture::Levels::kLoggersOwn);
  FileDownloader downloader("", output_);
  EXPECT_FALSE(downloader.Download());
  EXPECT_TRUE(fs::exists(output_));
  EXPECT_EQ(fs::file_size(output_), 0u);
  EXPECT_TRUE(server_.requests().empty());
  // Even the setup line seen in a normal run is absent: the empty URL is turned down before any
  // curl work, though after the output file has been created.
  EXPECT_EQ(log.text(), "");
}

TEST_F(FileDownloaderTest, RedirectsAreFollowedWithinBounds) {
  server_.SetResponse(
      "/old.zip",
      MakeResponse(302, "Found", {{"Location", "/new.zip"}}, "moved"));
  server_.SetResponse("/new.zip", MakeResponse(200, "OK", {}, "new body"));
  FileDownloader downloader(server_.Url("/old.zip"), output_);
  EXPECT_TRUE(downloader.Download());
  EXPECT_EQ(qor_test::ReadFileText(output_), "new body");
  // One request for the old address and one for the new.
  EXPECT_EQ(server_.requests().size(), 2u);

  // Endless redirects stop after the bound; a redirect to a local file is
  // never followed; a redirect to a missing file fails with its status.
  server_.SetResponse(
      "/loop.zip",
      MakeResponse(302, "Found", {{"Location", "/loop.zip"}}, "again"));
  server_.SetResponse(
      "/local.zip",
      MakeResponse(302, "Found", {{"Location", "file:///etc/hostname"}}, ""));
  server_.SetResponse(
      "/gone.zip",
      MakeResponse(301, "Moved", {{"Location", "/missing.zip"}}, ""));
  for (const char* path : {"/loop.zip", "/local.zip", "/gone.zip"}) {
    SCOPED_TRACE(path);
    // The server's request list keeps growing through the test and already holds two entries here,
    // so each path is measured by its difference.
    const size_t before = server_.requests().size();
    FileDownloader failing(server_.Url(path), output_);
    EXPECT_FALSE(failing.Download());
    // The limit is the first request plus one for each redirect followed. The loop may use it up,
    // while the redirect to the missing file needs just two requests.
    EXPECT_LE(server_.requests().size() - before,
              static_cast<size_t>(FileDownloader::kMaxRedirects) + 1);
  }
}

TEST_F(FileDownloaderTest, ProxyIsUsedOnlyWhenConfigured) {
  LocalHttpServer proxy;
  ASSERT_TRUE(proxy.ok());
  server_.SetResponse("/u.zip", MakeResponse(200, "OK", {}, "direct"));
  // The second server plays the proxy. It is asked for an absolute URL but still finds the
  // response registered under the bare path.
  proxy.SetResponse("/u.zip", MakeResponse(200, "OK", {}, "via proxy"));

  FileDownloader direct(server_.Url("/u.zip"), output_);
  EXPECT_TRUE(direct.Download());
  EXPECT_EQ(qor_test::ReadFileText(output_), "direct");
  EXPECT_TRUE(proxy.requests().empty());

  SetProxy(proxy.HostPort());
  FileDownloader proxied(server_.Url("/u.zip"), output_);
  EXPECT_TRUE(proxied.Download());
  EXPECT_EQ(qor_test::ReadFileText(output_), "via proxy");
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 1u);
  // A proxy receives the whole URL as the request target.
  EXPECT_EQ(requests[0].target, server_.Url("/u.zip"));
  // Still the single request of the direct download: the proxied one never reached the origin
  // server.
  EXPECT_EQ(server_.requests().size(), 1u);
}

// The hook runs a copy of the handle it is given: the copy's request shows
// what the downloader had set before calling the hook.
int hook_calls = 0;
// Duplicating a handle copies its options, among them the write callback and its target, so the
// copy writes into the downloader's own file. Only the copy is cleaned up; the original still
// belongs to the downloader, which performs its transfer after the hook returns.
void PerformCopyOfHandle(void* handle) {
  ++hook_calls;
  CURL* copy = curl_easy_duphandle(static_cast<CURL*>(handle));
  curl_easy_perform(copy);
  curl_easy_cleanup(copy);
}

TEST_F(FileDownloaderTest, HookSeesUrlHeadersProxyAndWriter) {
  LocalHttpServer proxy;
  ASSERT_TRUE(proxy.ok());
  proxy.SetResponse("/u.zip", MakeResponse(200, "OK", {}, "body;"));
  SetProxy(proxy.HostPort());
  // The counter is a global, because the hook is a plain function without a context argument, so
  // it keeps its value when tests are repeated in one process.
  hook_calls = 0;
  FileDownloader downloader(server_.Url("/u.zip"), output_);
  downloader.SetCurlOptCallback(&PerformCopyOfHandle);
  EXPECT_TRUE(downloader.Download());
  EXPECT_EQ(hook_calls, 1);
  // Both transfers wrote through the downloader's writer into its file.
  EXPECT_EQ(qor_test::ReadFileText(output_), "body;body;");
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.target, server_.Url("/u.zip"));
    EXPECT_EQ("User-Agent: " + request.headers.at("user-agent"),
              FileDownloader::kUserAgentHeader);
  }
}

TEST_F(FileDownloaderTest, UnwritableFileReportsFailure) {
  server_.SetResponse("/u.zip", MakeResponse(200, "OK", {}, "data"));
  server_.SetResponse("/empty", MakeResponse(200, "OK", {}, ""));
  // The parent folders do not exist, so opening the file fails.
  const std::string unwritable = (dir_ / "no/such/folder/file").string();
  // The two rows fail at different points. With a body, the writer takes nothing and libcurl
  // reports a write error. With an empty body there is nothing to write and the transfer itself
  // succeeds, so the downloader has to notice the bad file on its own.
  struct Case {
    std::string path;
    std::string expected_log;
  } cases[] = {
      {"/u.zip", "ERROR Got CURL Error on file download: " +
                     std::string(curl_easy_strerror(CURLE_WRITE_ERROR))},
      {"/empty", "ERROR Could not write the downloaded file: " + unwritable},
  };
  for (const Case& c : cases) {
    LogCapture log(FileDownloader::logger, LogCapture::Levels::kLoggersOwn);
    FileDownloader downloader(server_.Url(c.path), unwritable);
    EXPECT_FALSE(downloader.Download()) << c.path;
    EXPECT_NE(log.text().find(c.expected_log), std::string::npos) << log.text();
  }
}

TEST_F(FileDownloaderTest, StringModeAppendsToTheSharedBuffer) {
  server_.SetResponse("/text", MakeResponse(200, "OK", {}, "hello"));
  // The buffer is a static member shared by all downloaders, and Download appends without clearing
  // it: two runs of "hello" give "hellohello". It is therefore emptied before and after the test.
  FileDownloader::buffer_.clear();
  FileDownloader downloader(server_.Url("/text"), output_);
  downloader.mode = FileDownloader::kModeString;
  EXPECT_TRUE(downloader.Download());
  EXPECT_TRUE(downloader.Download());
  EXPECT_EQ(FileDownloader::buffer_, "hellohello");
  EXPECT_FALSE(fs::exists(output_));
  FileDownloader::buffer_.clear();
}

TEST(FileDownloaderWritersTest, NullTargetsAndFailedStreamsTakeNothing) {
  char data[] = "abcd";
  // libcurl aborts a transfer when a write callback returns a count other than the one it was
  // offered, so 0 for four bytes is how the writers signal failure.
  EXPECT_EQ(FileDownloader::stringWriter(data, 1, 4, nullptr), 0u);
  EXPECT_EQ(FileDownloader::fileWriter(data, 1, 4, nullptr), 0u);
  std::string buffer;
  // The size is the product of both arguments: 2 times 2 gives all four bytes.
  EXPECT_EQ(FileDownloader::stringWriter(data, 2, 2, &buffer), 4u);
  EXPECT_EQ(buffer, "abcd");
  std::ofstream closed;  // never opened
  EXPECT_EQ(FileDownloader::fileWriter(data, 1, 4, &closed), 0u);
}

}  // namespace
