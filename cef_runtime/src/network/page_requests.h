// Network requests of page script (XMLHttpRequest and fetch): HTTP(S) with
// libcurl's multi interface, driven by the renderer's loop so that pages
// never block it. Redirects are followed here, one hop at a time, and each
// hop must pass the same check as the first request (the caller's policy),
// so a redirect cannot lead a page to a target it may not reach.
#ifndef CEF_RUNTIME_SRC_NETWORK_PAGE_REQUESTS_H_
#define CEF_RUNTIME_SRC_NETWORK_PAGE_REQUESTS_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cef_runtime {

struct PageRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
};

struct PageResponse {
  int status = 0;  // 0: a network error or a refused request
  std::string status_text;
  std::string headers;  // the final response's header lines
  std::string body;
  std::string url;    // after redirects
  std::string error;  // set when status is 0
};

class PageRequests {
 public:
  using Done = std::function<void(const PageResponse&)>;
  // May the request go to `url`? Asked for the first URL and every redirect.
  using Policy = std::function<bool(const std::string& url)>;

  PageRequests();
  ~PageRequests();
  PageRequests(const PageRequests&) = delete;
  PageRequests& operator=(const PageRequests&) = delete;

  // Starts `request` for `owner` (a frame); `done` runs from Perform() when
  // it ends. Returns the request's id (never 0).
  int Start(const void* owner, PageRequest request, Policy policy, Done done);
  void Cancel(int id);
  // Drops every request of `owner` without calling them back.
  void CancelOwner(const void* owner);
  bool active() const { return !transfers_.empty(); }
  // Moves the transfers on without blocking and calls back those that ended.
  void Perform();

 private:
  struct Transfer;

  void Begin(Transfer* transfer);
  void Finish(int id, PageResponse response);

  void* multi_;
  std::map<int, std::unique_ptr<Transfer>> transfers_;
  int next_id_ = 1;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_NETWORK_PAGE_REQUESTS_H_
