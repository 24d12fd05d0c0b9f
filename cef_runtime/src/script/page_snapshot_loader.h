// The page snapshot's loader: hands the runtime's V8 the page snapshot
// (page_snapshot.h) to start its isolate from, and readies each frame
// context made from it: the bundle's WeakMap and WeakSet entries put back,
// its exports kept as the context's snapshot data.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_SNAPSHOT_LOADER_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_SNAPSHOT_LOADER_H_

namespace cef_runtime {

// Makes the page snapshot the isolate's start. Before the runtime starts
// (V8Runtime::Get); false when it already started without it.
bool UsePageSnapshot();

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_SNAPSHOT_LOADER_H_
