// Fetches one URL with libcurl into a file (or into a process-wide string
// buffer), through the configured HTTPS proxy, with a hook that lets the
// caller add its own transfer options (the updater adds progress reporting).
// The stream and buffer are shared by all instances, so only one download
// may run at a time in a process.

#ifndef QOR_UPDATE_FILE_DOWNLOADER_H_
#define QOR_UPDATE_FILE_DOWNLOADER_H_

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <log4cxx/logger.h>

class FileDownloader {
 public:
  // Receives the curl easy handle after the downloader's own options are set
  // and before the transfer.
  typedef void (*CurlOptCallback)(void* curl);

  // Where the body goes.
  static constexpr int32_t kModeString = 0;
  static constexpr int32_t kModeFile = 1;

  // The User-Agent header sent with every request.
  static const char kUserAgentHeader[];
  // Redirects followed before a download fails (http and https only).
  static const long kMaxRedirects;

  FileDownloader(std::string url, std::string outputPath);
  // Closes and releases the output stream if it is still open.
  ~FileDownloader();

  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  void SetCurlOptCallback(CurlOptCallback callback);

  // Fetches |url|. True when the transfer completed without a curl error
  // and, in file mode, everything received was written to the file.
  bool Download();

  // curl write callbacks: |target| is the std::string buffer or the
  // std::ofstream. Each returns the number of bytes taken; 0 makes curl end
  // the transfer with a write error.
  static size_t stringWriter(char* data,
                             size_t size,
                             size_t count,
                             void* target);
  static size_t fileWriter(char* data, size_t size, size_t count, void* target);

  int32_t mode;
  std::string url;
  std::string outputPath;
  CurlOptCallback curlOptCallback;

  static std::ofstream* file_;
  static std::string buffer_;
  static log4cxx::LoggerPtr logger;
};

#endif  // QOR_UPDATE_FILE_DOWNLOADER_H_
