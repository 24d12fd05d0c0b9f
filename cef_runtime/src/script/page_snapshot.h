// The page snapshot: a V8 startup snapshot, made at build time by
// qor-page-snapshot (page_snapshot_main.cc), whose one added context has the
// page bundle already evaluated, its exports kept as the context's snapshot
// data. The runtime's isolate starts from it (page_snapshot_loader.h hands
// it over) and every frame's context is made from that context, so no
// frame pays for the DOM library's set-up; each frame still gets its own
// copy of everything.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_SNAPSHOT_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_SNAPSHOT_H_

#include <cstddef>

namespace cef_runtime {

// Index of the page context among the snapshot's added contexts, and of
// the bundle's exports among that context's data.
constexpr size_t kPageSnapshotContextIndex = 0;
constexpr size_t kPageSnapshotExportsIndex = 0;
// Index among that context's data of the function that puts back the
// entries of the bundle's WeakMaps and WeakSets, which the snapshot keeps
// aside (see EvaluatePageBundle); a context made from the snapshot calls
// it before anything else runs there.
constexpr size_t kPageSnapshotPutBackWeakEntriesIndex = 1;

// The blob (generated at build time).
extern const unsigned char kPageSnapshotBlob[];
extern const int kPageSnapshotBlobSize;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_SNAPSHOT_H_
