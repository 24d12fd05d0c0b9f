// A renderer application running only the native bridge's render delegates,
// handing each renderer callback on to them the way the helper's renderer
// application does (WebKit initialised, context created, process message
// received), for tests and fuzzers that host the bridge in an in-process
// renderer:
//
//   cef_runtime::testing::RendererTestHost host(
//       qor_test::MakeBridgeRendererApp());
//   host.Start();  // the extension "v8/QOR_nativeClient" is registered
#ifndef QOR_TESTS_SUPPORT_BRIDGE_RENDERER_APP_H_
#define QOR_TESTS_SUPPORT_BRIDGE_RENDERER_APP_H_

#include "include/cef_app.h"

namespace qor_test {

CefRefPtr<CefApp> MakeBridgeRendererApp();

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_BRIDGE_RENDERER_APP_H_
