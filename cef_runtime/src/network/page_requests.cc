/*
 * Runs a page's HTTP requests side by side on one curl multi handle without blocking. Start
 * registers a Transfer and Begin sets up its curl handle; the owner must then call Perform
 * repeatedly, since that is where data moves and results are delivered. Perform follows redirects
 * itself by sending the transfer through Begin again, so that method and policy are checked for
 * each hop. Finish removes the transfer and calls its callback, while cancelling removes it
 * without a call.
 */
#include "network/page_requests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace cef_runtime {

namespace {

// Set on each curl handle, and each redirect hop gets a new one, so the time starts again with
// every hop.
constexpr long kTimeoutSeconds = 60;
constexpr int kMaxRedirects = 10;
// Bound of a response body a page may receive.
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  if (body->size() + bytes > kMaxBodyBytes)
    return 0;  // Ends the transfer with an error.
  body->append(data, bytes);
  return bytes;
}

// Receives one header line per call, and must return the full size or curl ends the transfer.
size_t AppendHeader(char* data, size_t size, size_t count, void* target) {
  auto* headers = static_cast<std::string*>(target);
  const std::string line(data, size * count);
  // A new response (after a 100 Continue) starts the list afresh.
  if (line.rfind("HTTP/", 0) == 0)
    headers->clear();
  headers->append(line);
  return size * count;
}

// The unsigned char parameter matters: toupper is undefined for negative values, which bytes above
// 0x7f can be as plain char.
std::string UpperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Accepts the characters HTTP allows in a method name. A space or line break fails, so a method
// cannot spill over into the rest of the request line.
bool IsToken(const std::string& text) {
  if (text.empty())
    return false;
  for (unsigned char c : text) {
    if (!std::isalnum(c) &&
        std::string("!#$%&'*+-.^_`|~").find(c) == std::string::npos) {
      return false;
    }
  }
  return true;
}

// The status line's reason and the header lines, without the status line.
void SplitHeaders(const std::string& raw,
                  std::string* status_text,
                  std::string* headers) {
  // For "HTTP/1.1 404 Not Found", the text after the second space, "Not Found", is the reason;
  // without a second space it is empty.
  const size_t end = raw.find("\r\n");
  const std::string status_line = raw.substr(0, end);
  const size_t first = status_line.find(' ');
  const size_t second =
      first == std::string::npos ? first : status_line.find(' ', first + 1);
  *status_text = second == std::string::npos ? std::string()
                                             : status_line.substr(second + 1);
  *headers = end == std::string::npos ? std::string() : raw.substr(end + 2);
  // Strips the blank line that ends the header block and the last header's own line break.
  while (headers->size() >= 2 &&
         headers->compare(headers->size() - 2, 2, "\r\n") == 0) {
    headers->resize(headers->size() - 2);
  }
}

// Returns the first header of that name, ignoring case and leading blanks. A missing header and an
// empty one both give "".
std::string HeaderValue(const std::string& headers, const std::string& name) {
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    if (end == std::string::npos)
      end = headers.size();
    const std::string line = headers.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos &&
        UpperAscii(line.substr(0, colon)) == UpperAscii(name)) {
      const size_t value = line.find_first_not_of(" \t", colon + 1);
      return value == std::string::npos ? std::string() : line.substr(value);
    }
    start = end + 2;
  }
  return std::string();
}

}  // namespace

// One request over all its redirect hops. curl holds raw pointers to this object, its buffers and
// its request body, so it must stay at one address until the handle is gone; the map therefore
// owns it through a pointer.
struct PageRequests::Transfer {
  int id = 0;
  const void* owner = nullptr;
  PageRequest request;
  Policy policy;
  Done done;
  // Hops followed so far; -1 marks a request that could not begin, with the reason in `body`.
  int redirects = 0;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  std::string body;
  std::string raw_headers;

  ~Transfer() { Release(); }
  // Frees the handle before the header list it refers to. Clearing both pointers lets the next hop
  // reuse the transfer and makes a second call harmless. The handle must already be out of the
  // multi handle.
  void Release() {
    if (easy)
      curl_easy_cleanup(easy);
    if (header_list)
      curl_slist_free_all(header_list);
    easy = nullptr;
    header_list = nullptr;
  }
};

PageRequests::PageRequests() : multi_(curl_multi_init()) {}

// Handles are detached first, then freed with their transfers, and the multi handle goes last, the
// order libcurl asks for. Callbacks of unfinished requests are not called.
PageRequests::~PageRequests() {
  for (auto& transfer : transfers_) {
    if (transfer.second->easy)
      curl_multi_remove_handle(static_cast<CURLM*>(multi_),
                               transfer.second->easy);
  }
  transfers_.clear();
  if (multi_)
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// The caller gets the id before `done` can run, as results are delivered only from Perform(). The
// policy, however, is asked during this call.
int PageRequests::Start(const void* owner,
                        PageRequest request,
                        Policy policy,
                        Done done) {
  const int id = next_id_++;
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->owner = owner;
  transfer->request = std::move(request);
  transfer->request.method = UpperAscii(transfer->request.method);
  transfer->policy = std::move(policy);
  transfer->done = std::move(done);
  Transfer* started = transfer.get();
  transfers_[id] = std::move(transfer);
  Begin(started);
  return id;
}

// Sets up one hop, the first or a redirect's. Any earlier handle must have been removed from the
// multi handle, because it is freed here.
void PageRequests::Begin(Transfer* transfer) {
  const PageRequest& request = transfer->request;
  PageResponse refused;
  refused.url = request.url;
  if (!multi_) {
    refused.error = "the network is not available";
  } else if (!IsToken(request.method) || request.method == "CONNECT" ||
             request.method == "TRACE" || request.method == "TRACK") {
    refused.error = "the method " + request.method + " is not allowed";
  } else if (!transfer->policy(request.url)) {
    refused.error = "blocked: this page may not reach " + request.url;
  }
  if (!refused.error.empty()) {
    // Reported from Perform(), never from inside Start().
    transfer->Release();
    transfer->raw_headers.clear();
    transfer->body = refused.error;
    // Perform() looks for this mark at its start, so a redirect refused in the middle of a
    // Perform() is reported by the next one.
    transfer->redirects = -1;
    return;
  }
  transfer->Release();
  transfer->body.clear();
  transfer->raw_headers.clear();
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  if (!easy) {
    transfer->body = "curl_easy_init failed";
    transfer->redirects = -1;
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are left to Perform(); if curl followed them, the policy would not see the new
  // address.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &AppendHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->raw_headers);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  for (const std::string& header : request.headers)
    transfer->header_list =
        curl_slist_append(transfer->header_list, header.c_str());
  if (transfer->header_list)
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->header_list);
  if (request.method == "HEAD") {
    // Without this curl would wait for a body that a reply to HEAD does not have.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    // Replaces the method word while the body goes out as post data. The explicit size lets the
    // body contain zero bytes, and curl does not copy the data, so request.body must stay
    // unchanged during the transfer. A body given with GET or HEAD is not sent.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  }
  // Lets Perform() get from a finished curl handle back to its transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
}

// Drops the request without calling its callback; an unknown or finished id does nothing. The
// handle leaves the multi handle first because erasing the transfer frees it.
void PageRequests::Cancel(int id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end())
    return;
  if (it->second->easy)
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
  transfers_.erase(it);
}

void PageRequests::CancelOwner(const void* owner) {
  // Ids are collected first, as Cancel() erases from the map this loop walks.
  std::vector<int> ids;
  for (const auto& transfer : transfers_) {
    if (transfer.second->owner == owner)
      ids.push_back(transfer.first);
  }
  for (int id : ids)
    Cancel(id);
}

// Does the work that is ready now and returns. Callbacks run in here and may start or cancel
// requests, so both loops work on copied ids and look each one up again before use.
void PageRequests::Perform() {
  // Requests refused before they started end here.
  std::vector<int> refused;
  for (const auto& transfer : transfers_) {
    if (transfer.second->redirects < 0)
      refused.push_back(transfer.first);
  }
  for (int id : refused) {
    auto it = transfers_.find(id);
    if (it == transfers_.end())
      continue;
    PageResponse response;
    response.url = it->second->request.url;
    response.error = it->second->body;
    Finish(id, std::move(response));
  }
  if (!multi_ || transfers_.empty())
    return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  // All messages are read before any is handled, because removing a handle invalidates the message
  // that curl returned for it.
  std::vector<std::pair<int, CURLcode>> ended;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE)
      continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (transfer)
      ended.emplace_back(transfer->id, message->data.result);
  }
  for (const auto& end : ended) {
    auto it = transfers_.find(end.first);
    if (it == transfers_.end())
      continue;
    Transfer* transfer = it->second.get();
    // Needed before either path below, since Begin() and Finish() both free the handle.
    curl_multi_remove_handle(multi, transfer->easy);
    PageResponse response;
    response.url = transfer->request.url;
    if (end.second != CURLE_OK) {
      response.error = curl_easy_strerror(end.second);
      Finish(end.first, std::move(response));
      continue;
    }
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    SplitHeaders(transfer->raw_headers, &response.status_text,
                 &response.headers);
    const std::string location = HeaderValue(response.headers, "Location");
    // A 304 or a redirect status without a Location header goes to the page as an ordinary
    // response.
    if (status >= 300 && status < 400 && status != 304 && !location.empty()) {
      char* next = nullptr;
      CURLU* base = curl_url();
      if (curl_url_set(base, CURLUPART_URL, transfer->request.url.c_str(), 0) ==
              CURLUE_OK &&
          curl_url_set(base, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
          curl_url_get(base, CURLUPART_URL, &next, 0) == CURLUE_OK && next) {
        transfer->request.url = next;
        curl_free(next);
      } else {
        // An empty address marks a target that did not parse and is turned into an error below.
        transfer->request.url.clear();
      }
      curl_url_cleanup(base);
      // Counted before the test, so ten hops are followed and the eleventh fails.
      if (++transfer->redirects > kMaxRedirects ||
          transfer->request.url.empty()) {
        response.error = "too many or broken redirects";
        Finish(end.first, std::move(response));
        continue;
      }
      // A 303 turns any method into GET, a 301 or 302 only POST. Otherwise, as with 307 and 308,
      // method and body are sent again.
      if (status == 303 || ((status == 301 || status == 302) &&
                            transfer->request.method == "POST")) {
        transfer->request.method = "GET";
        transfer->request.body.clear();
      }
      Begin(transfer);
      continue;
    }
    // Error statuses such as 404 also arrive here: they are complete responses, and `error` stays
    // empty.
    response.status = static_cast<int>(status);
    response.body = std::move(transfer->body);
    Finish(end.first, std::move(response));
  }
}

void PageRequests::Finish(int id, PageResponse response) {
  auto it = transfers_.find(id);
  if (it == transfers_.end())
    return;
  // The callback is moved out and the transfer erased before the call, so the callback may start
  // or cancel requests, even with this id, without touching a transfer still in use.
  Done done = std::move(it->second->done);
  transfers_.erase(it);
  if (done)
    done(response);
}

}  // namespace cef_runtime
