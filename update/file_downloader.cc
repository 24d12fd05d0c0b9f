#include "update/file_downloader.h"

#include <curl/curl.h>

#include <utility>

#include "logging/log_macros.h"
#include "logging/loggers.h"
#include "update/update_configuration.h"

const char FileDownloader::kUserAgentHeader[] =
    "User-Agent: Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 "
    "(KHTML, like Gecko) Chrome/27.0.1453.93 Safari/537.36";

const long FileDownloader::kMaxRedirects = 5;

std::ofstream* FileDownloader::file_ = nullptr;
std::string FileDownloader::buffer_;
log4cxx::LoggerPtr FileDownloader::logger =
    qor::logging::GetLogger(qor::logging::kFileDownloader);

FileDownloader::FileDownloader(std::string url, std::string outputPath)
    : mode(kModeFile),
      url(std::move(url)),
      outputPath(std::move(outputPath)),
      curlOptCallback(nullptr) {}

FileDownloader::~FileDownloader() {
  if (file_) {
    if (file_->is_open())
      file_->close();
    delete file_;
    file_ = nullptr;
  }
}

void FileDownloader::SetCurlOptCallback(CurlOptCallback callback) {
  curlOptCallback = callback;
}

bool FileDownloader::Download() {
  if (mode == kModeFile) {
    // The file exists (empty) from here on, even when the download fails.
    delete file_;
    file_ = new std::ofstream(
        outputPath, std::ios::out | std::ios::binary | std::ios::trunc);
  }
  if (url.empty())
    return false;

  curl_global_init(CURL_GLOBAL_ALL);
  CURL* curl = curl_easy_init();
  if (!curl) {
    curl_global_cleanup();
    return false;
  }
  QOR_LOG_DEBUG(logger, "Setting up curl request");

  curl_slist* headers = curl_slist_append(nullptr, kUserAgentHeader);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only the web's own schemes, also behind a bounded number of redirects.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const std::string proxy = update_configuration::ReadConfiguration(
      update_configuration::kHttpsProxyKey);
  if (!proxy.empty())
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  if (mode == kModeFile) {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FileDownloader::fileWriter);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file_);
  } else if (mode == kModeString) {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION,
                     &FileDownloader::stringWriter);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer_);
  }

  if (curlOptCallback)
    curlOptCallback(curl);

  CURLcode result = curl_easy_perform(curl);

  // A stream that could not be opened, written or closed means the file
  // does not hold the download, whatever the transfer's outcome.
  bool file_written = true;
  if (mode == kModeFile && file_) {
    if (file_->is_open())
      file_->close();
    file_written = !file_->fail();
  }

  if (result == CURLE_OK && file_written) {
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    return true;
  }

  if (result != CURLE_OK) {
    // The status and address of the last response, after any redirects.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* final_url = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final_url);
    QOR_LOG_ERROR(logger, "Got CURL Error on file download: "
                              << curl_easy_strerror(result) << " (HTTP status "
                              << status << " from "
                              << (final_url ? final_url : url.c_str()) << ")");
  } else {
    QOR_LOG_ERROR(logger,
                  "Could not write the downloaded file: " << outputPath);
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  curl_global_cleanup();
  return false;
}

// static
size_t FileDownloader::stringWriter(char* data,
                                    size_t size,
                                    size_t count,
                                    void* target) {
  if (!target)
    return 0;
  auto* buffer = static_cast<std::string*>(target);
  buffer->append(data, size * count);
  return size * count;
}

// static
size_t FileDownloader::fileWriter(char* data,
                                  size_t size,
                                  size_t count,
                                  void* target) {
  if (!target)
    return 0;
  auto* stream = static_cast<std::ofstream*>(target);
  stream->write(data, static_cast<std::streamsize>(size * count));
  // A stream that is not open or has failed has not taken the bytes; saying
  // so ends the transfer with a write error instead of losing them silently.
  if (!stream->is_open() || !stream->good())
    return 0;
  return size * count;
}
