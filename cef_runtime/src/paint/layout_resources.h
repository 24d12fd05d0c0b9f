// The stylesheets and pictures a frame's layout loads from the network:
// pages name them by http and https URLs (resolved against the document or
// stylesheet that names them), each is fetched once per frame painter and
// failures are remembered too, so that re-laying a page out does not fetch
// again. Local files are read by the layout container itself.
#ifndef CEF_RUNTIME_SRC_PAINT_LAYOUT_RESOURCES_H_
#define CEF_RUNTIME_SRC_PAINT_LAYOUT_RESOURCES_H_

#include <functional>
#include <memory>
#include <string>

#include "layout/layout_container.h"
#include "network/page_fetcher.h"
#include "paint/page_painter.h"

namespace cef_runtime {

using UrlFetch = std::function<FetchResult(const std::string& url)>;

// A fetcher for a layout container that takes http and https resources
// through `fetch` and keeps what it fetched (at most kMaxKeptResourceBytes).
LayoutContainer::ResourceFetcher NetworkResourceFetcher(UrlFetch fetch);

// A painter for one of the renderer's frames, its layout able to load
// network stylesheets and pictures.
std::unique_ptr<PagePainter> NewFramePagePainter();

// What one frame painter keeps of fetched resources before it starts over.
constexpr size_t kMaxKeptResourceBytes = 32 * 1024 * 1024;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAINT_LAYOUT_RESOURCES_H_
