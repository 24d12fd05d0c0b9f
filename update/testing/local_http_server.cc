/*
 * Serves canned HTTP responses from a single background thread. The constructor binds a loopback
 * socket and starts Serve(), which takes one connection at a time and passes it to
 * HandleConnection(); that reads the request head, records it, looks the response up by path and
 * writes it out in slices. The serving thread and the callers share responses_ and requests_ under
 * mutex_, while the atomic stop_ lets the destructor end the loop. A Gate lets another thread hold
 * back the rest of a body.
 */
#include "update/testing/local_http_server.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace update_testing {

namespace {

constexpr size_t kMaxRequestHeader = 64 * 1024;

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // send() may take only part of the data, so the loop moves on by what was taken. MSG_NOSIGNAL
    // turns a client that has hung up into an error here; without it SIGPIPE could end the
    // process.
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// The path of a request target, for origin-form ("/a?b") and absolute-form
// ("http://host/a?b") alike.
std::string PathOfTarget(const std::string& target) {
  // "/a?b" gives "/a". Without a '?' find() returns npos and the whole target is kept.
  if (!target.empty() && target.front() == '/')
    return target.substr(0, target.find('?'));
  std::string path;
  CURLU* url = curl_url();
  char* part = nullptr;
  if (curl_url_set(url, CURLUPART_URL, target.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_PATH, &part, 0) == CURLUE_OK) {
    path = part;
  }
  // part is still null when parsing failed, which curl_free() accepts; the path is then empty.
  curl_free(part);
  curl_url_cleanup(url);
  return path;
}

}  // namespace

void Gate::Open() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
  }
  // open_ stays true, so a Wait() that comes later returns at once.
  cv_.notify_all();
}

bool Gate::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked before sleeping and after each wake-up, so an earlier Open() is not
  // missed and a spurious wake-up does not count as one.
  return cv_.wait_for(lock, timeout, [this] { return open_; });
}

LocalHttpServer::LocalHttpServer(std::chrono::seconds lifetime)
    : deadline_(std::chrono::steady_clock::now() + lifetime) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0)
    return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel choose a free port, which getsockname() then reads back for port_.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listen_fd_, 16) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) !=
          0) {
    close(listen_fd_);
    // Makes ok() false. No thread has been started, so the destructor has nothing to join or
    // close.
    listen_fd_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, because Serve() uses listen_fd_ from its first pass.
  thread_ = std::thread([this]() { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // The order matters: the flag ends Serve(), the join waits for it, and only then is the socket
  // it polls closed.
  stop_ = true;
  if (thread_.joinable())
    thread_.join();
  if (listen_fd_ >= 0)
    close(listen_fd_);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://" + HostPort() + path;
}

std::string LocalHttpServer::HostPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}

void LocalHttpServer::SetResponse(const std::string& path,
                                  HttpResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  responses_[path] = std::move(response);
}

std::vector<HttpRequest> LocalHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LocalHttpServer::Serve() {
  while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
    pollfd entry = {listen_fd_, POLLIN, 0};
    // The 50 ms limit brings an idle loop back to check stop_ and deadline_.
    if (poll(&entry, 1, 50) <= 0)
      continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    HandleConnection(fd);
    close(fd);
  }
}

void LocalHttpServer::HandleConnection(int fd) {
  // Read the request head (a GET carries no body).
  std::string head;
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The head may arrive in several pieces, so reading goes on until the blank line. An oversized
  // head, ten seconds without a complete one, or a stop drops the connection unanswered and
  // unrecorded.
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (stop_ || head.size() > kMaxRequestHeader ||
        std::chrono::steady_clock::now() > give_up) {
      return;
    }
    pollfd entry = {fd, POLLIN, 0};
    if (poll(&entry, 1, 50) <= 0)
      continue;
    char chunk[4096];
    const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
    if (got <= 0)
      return;
    head.append(chunk, static_cast<size_t>(got));
  }

  HttpRequest request;
  std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
  std::string line;
  std::getline(lines, line);
  boost::algorithm::trim(line);
  std::istringstream request_line(line);
  request_line >> request.method >> request.target;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::string name = boost::algorithm::to_lower_copy(line.substr(0, colon));
    std::string value = boost::algorithm::trim_copy(line.substr(colon + 1));
    request.headers[name] = value;
  }

  HttpResponse response;
  {
    // The request is recorded before anything is sent, so a client that has its answer will find
    // it in requests(). The response is copied, so a slow or gated body is sent without holding
    // the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    auto it = responses_.find(PathOfTarget(request.target));
    if (it != responses_.end()) {
      response = it->second;
    } else {
      response.status = 404;
      response.reason = "Not Found";
      response.body = "not found\n";
    }
  }

  std::ostringstream out;
  out << "HTTP/1.1 " << response.status << " " << response.reason << "\r\n";
  for (const auto& header : response.headers)
    out << header.first << ": " << header.second << "\r\n";
  if (response.send_content_length)
    out << "Content-Length: " << response.body.size() << "\r\n";
  out << "Connection: close\r\n\r\n";
  const std::string response_head = out.str();
  if (!SendAll(fd, response_head.data(), response_head.size()))
    return;
  if (request.method == "HEAD")
    return;
  // A body of 10 bytes with slices of 4 goes out as 4, 4 and 2. An empty body makes the slice 0,
  // but then the loop does not run.
  const size_t slice =
      response.slice_size ? response.slice_size : response.body.size();
  for (size_t offset = 0; offset < response.body.size(); offset += slice) {
    if (offset > 0 && response.gate) {
      response.gate->Wait(std::chrono::minutes(1));
      // Drops only this connection's copy, so the wait happens once per response sent and the
      // stored response keeps its gate. The rest is sent even when the wait timed out.
      response.gate.reset();
    }
    if (offset > 0 && response.slice_pause.count() > 0)
      std::this_thread::sleep_for(response.slice_pause);
    const size_t size = std::min(slice, response.body.size() - offset);
    if (stop_ || !SendAll(fd, response.body.data() + offset, size))
      return;
  }
  shutdown(fd, SHUT_WR);
}

}  // namespace update_testing
