// The user agent stylesheet every page is laid out with: display types,
// margins and fonts of HTML elements, and the boxes of form controls and
// sub-frames, which the layout engine leaves to its embedder.
#ifndef CEF_RUNTIME_SRC_STYLE_MASTER_STYLESHEET_H_
#define CEF_RUNTIME_SRC_STYLE_MASTER_STYLESHEET_H_

namespace cef_runtime {

extern const char kMasterStylesheet[];

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_STYLE_MASTER_STYLESHEET_H_
