// A small HTTP/1.1 server on 127.0.0.1 for tests: canned responses by request
// target, the requests it received, bodies sent in slices so that clients see
// progress. It also answers proxy requests (absolute-form targets), so a test
// can stand it in as the proxy. It stops when destroyed, and on its own after
// a time limit so that a stuck test cannot keep it running.

#ifndef QOR_UPDATE_TESTING_LOCAL_HTTP_SERVER_H_
#define QOR_UPDATE_TESTING_LOCAL_HTTP_SERVER_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace update_testing {

// Holds a response after its first slice until the test opens it (or a minute
// has passed), so a client is seen in the middle of a transfer.
class Gate {
 public:
  void Open();
  // True when opened before |timeout|.
  bool Wait(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

struct HttpResponse {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Sends Content-Length; without it the body ends when the connection
  // closes, so the client never learns the total.
  bool send_content_length = true;
  // Sends the body in slices of this size (0: at once) with a pause between.
  size_t slice_size = 0;
  std::chrono::milliseconds slice_pause{0};
  // When set, the rest of the body waits for this after the first slice.
  std::shared_ptr<Gate> gate;
};

inline HttpResponse MakeResponse(
    int status,
    std::string reason,
    std::vector<std::pair<std::string, std::string>> headers,
    std::string body) {
  HttpResponse response;
  response.status = status;
  response.reason = std::move(reason);
  response.headers = std::move(headers);
  response.body = std::move(body);
  return response;
}

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: "/path" or "http://host:port/path"
  std::map<std::string, std::string> headers;  // names in lower case
};

class LocalHttpServer {
 public:
  explicit LocalHttpServer(
      std::chrono::seconds lifetime = std::chrono::seconds(300));
  ~LocalHttpServer();

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // False when the listening socket could not be set up.
  bool ok() const { return listen_fd_ >= 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + |path|.
  std::string Url(const std::string& path) const;
  // "127.0.0.1:<port>", for use as a proxy address.
  std::string HostPort() const;

  // Answers requests for |path| (the path part of the target) with
  // |response|. Unknown paths get 404.
  void SetResponse(const std::string& path, HttpResponse response);

  std::vector<HttpRequest> requests() const;

 private:
  void Serve();
  void HandleConnection(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  const std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, HttpResponse> responses_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

}  // namespace update_testing

#endif  // QOR_UPDATE_TESTING_LOCAL_HTTP_SERVER_H_
