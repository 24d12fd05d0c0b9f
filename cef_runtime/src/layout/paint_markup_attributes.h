// Attributes the page bundle adds to the markup it hands the painter (see
// script/js/paint_markup.js): how a laid-out element leads back to its DOM
// element, and the live state of text controls.
#ifndef CEF_RUNTIME_SRC_LAYOUT_PAINT_MARKUP_ATTRIBUTES_H_
#define CEF_RUNTIME_SRC_LAYOUT_PAINT_MARKUP_ATTRIBUTES_H_

namespace cef_runtime {

// The element's index in the page's list of painted elements.
constexpr char kPaintedNodeAttribute[] = "data-qor-node";
// On the focused text control: "start,end" of its selection, in UTF-16
// code units of its value.
constexpr char kPaintedSelectionAttribute[] = "data-qor-selection";
// A textarea's live value (its content in the markup stays empty).
constexpr char kPaintedTextAreaValueAttribute[] = "data-qor-value";
// On a select whose option list is open: the highlighted option's index.
constexpr char kPaintedOpenListAttribute[] = "data-qor-open";

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_PAINT_MARKUP_ATTRIBUTES_H_
