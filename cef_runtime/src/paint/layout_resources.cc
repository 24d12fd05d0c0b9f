/*
 * Serves a frame's layout the stylesheets and pictures it names by http or https. The returned
 * closure resolves the URL, looks it up among the results already kept, successes and failures
 * alike, and calls the fetch function on a miss.
 */
#include "paint/layout_resources.h"

#include <map>
#include <utility>

namespace cef_runtime {
namespace {

struct Fetched {
  bool ok = false;
  std::string body;
  std::string final_url;
};

bool IsNetworkUrl(const std::string& url) {
  const std::string scheme = UrlScheme(url);
  return scheme == "http" || scheme == "https";
}

}  // namespace

LayoutContainer::ResourceFetcher NetworkResourceFetcher(UrlFetch fetch) {
  // Held by shared pointers because a std::function may be copied: the copies then fill one cache
  // and agree on its byte count.
  auto kept = std::make_shared<std::map<std::string, Fetched>>();
  auto kept_bytes = std::make_shared<size_t>(0);
  return [fetch = std::move(fetch), kept, kept_bytes](
             const std::string& url, const std::string& base, std::string* body,
             std::string* final_url) {
    const std::string resolved = ResolveUrl(base, url);
    // Only the network: local files are the container's, and other schemes
    // (data:, about:, javascript:) are never fetched for the layout.
    if (resolved.empty() || !IsNetworkUrl(resolved))
      return false;
    auto found = kept->find(resolved);
    if (found == kept->end()) {
      FetchResult result = fetch(resolved);
      Fetched fetched;
      // A redirect may not lead the layout off the network.
      fetched.ok =
          result.ok &&
          IsNetworkUrl(result.final_url.empty() ? resolved : result.final_url);
      if (fetched.ok) {
        fetched.body = std::move(result.body);
        fetched.final_url =
            result.final_url.empty() ? resolved : result.final_url;
      }
      // The whole cache is dropped rather than single entries: with 30 MiB kept, a 5 MiB body
      // passes the 32 MiB limit, and the count restarts at 5 MiB. The size must be added before
      // the body is moved into the map.
      if (*kept_bytes + fetched.body.size() > kMaxKeptResourceBytes) {
        kept->clear();
        *kept_bytes = 0;
      }
      *kept_bytes += fetched.body.size();
      found = kept->emplace(resolved, std::move(fetched)).first;
    }
    if (!found->second.ok)
      return false;
    *body = found->second.body;
    *final_url = found->second.final_url;
    return true;
  };
}

std::unique_ptr<PagePainter> NewFramePagePainter() {
  auto painter = std::make_unique<PagePainter>();
  painter->container().set_resource_fetcher(NetworkResourceFetcher(FetchUrl));
  return painter;
}

}  // namespace cef_runtime
