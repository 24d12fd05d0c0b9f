/*
 * Describes the built-in page snapshot to V8Runtime, along with the callback that readies a
 * context made from it. The callback first restores the weak entries, then moves the exports into
 * the state's snapshot_data, where InstallPageScript looks for them.
 */
#include "script/page_snapshot_loader.h"

#include <v8.h>

#include "include/base/cef_logging.h"
#include "script/page_snapshot.h"
#include "v8/context_state.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

// Puts back in `context` the entries of the page bundle's WeakMaps and
// WeakSets that the snapshot keeps aside.
void PutBackWeakEntries(v8::Isolate* isolate, v8::Local<v8::Context> context) {
  v8::Local<v8::Function> put_back;
  if (!context
           ->GetDataFromSnapshotOnce<v8::Function>(
               kPageSnapshotPutBackWeakEntriesIndex)
           .ToLocal(&put_back)) {
    // A context without this function has nothing to restore.
    return;
  }
  v8::Context::Scope context_scope(context);
  // Keeps an exception from reaching the caller; the failure is logged and the exports are still
  // handed on.
  v8::TryCatch try_catch(isolate);
  if (put_back->Call(context, context->Global(), 0, nullptr).IsEmpty())
    LOG(ERROR) << "The page snapshot's weak entries could not be put back";
}

void ReadyPageContext(v8::Isolate* isolate,
                      v8::Local<v8::Context> context,
                      ContextState* state) {
  PutBackWeakEntries(isolate, context);
  v8::Local<v8::Value> exports;
  // If there are none, snapshot_data stays unset and the page script is run afresh.
  if (context->GetDataFromSnapshotOnce<v8::Value>(kPageSnapshotExportsIndex)
          .ToLocal(&exports)) {
    state->snapshot_data.Reset(isolate, exports);
  }
}

}  // namespace

bool UsePageSnapshot() {
  // Static because V8Runtime is handed its address.
  static const StartupSnapshot snapshot = {
      reinterpret_cast<const char*>(kPageSnapshotBlob), kPageSnapshotBlobSize,
      kPageSnapshotContextIndex, &ReadyPageContext};
  return V8Runtime::UseStartupSnapshot(&snapshot);
}

}  // namespace cef_runtime
