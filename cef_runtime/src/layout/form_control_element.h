// Elements whose content the layout engine leaves to its embedder: text
// fields and textareas (value, selection and caret), checkboxes, radios,
// selects and push buttons get their value and state drawn inside the box
// the stylesheet gives them, and sub-frames show only their own box.
#ifndef CEF_RUNTIME_SRC_LAYOUT_FORM_CONTROL_ELEMENT_H_
#define CEF_RUNTIME_SRC_LAYOUT_FORM_CONTROL_ELEMENT_H_

#include <litehtml.h>

#include <memory>
#include <optional>
#include <string>

#include "layout/text_control_painter.h"

namespace cef_runtime {

class LayoutContainer;

class FormControlElement : public litehtml::html_tag {
 public:
  enum class Kind {
    kTextField,
    kTextArea,
    kCheckbox,
    kRadio,
    kPushButton,
    kSelect,
    kFrame
  };

  // The element for `tag_name`, or nullptr when the engine's own fits.
  static std::shared_ptr<litehtml::element> Create(
      const std::string& tag_name,
      const std::shared_ptr<litehtml::document>& doc,
      LayoutContainer* container);

  FormControlElement(const std::shared_ptr<litehtml::document>& doc,
                     LayoutContainer* container,
                     bool is_frame);

  // For a text field or textarea: the UTF-16 offset into its value of the
  // character boundary nearest the document point (x, y), as its text is
  // painted now; -1 for other elements.
  long TextOffsetAt(int x, int y);
  // Sets (or, without a value, removes) an attribute of the control's live
  // state (value, selection, checked); the box stays as laid out.
  void SetStateAttribute(const std::string& name,
                         const std::optional<std::string>& value);

  void draw(litehtml::uint_ptr hdc,
            int x,
            int y,
            const litehtml::position* clip) override;
  void draw_children(litehtml::uint_ptr hdc,
                     int x,
                     int y,
                     const litehtml::position* clip,
                     litehtml::draw_flag flag,
                     int zindex) override;

 private:
  Kind kind() const;
  std::string SelectedOptionText() const;
  // The text a text field or textarea shows; false when it shows only its
  // placeholder or the page gave no value. *password: shown as bullets.
  bool TextContent(TextControlContent* content, bool* password) const;
  void DrawTextControl(litehtml::uint_ptr hdc,
                       const litehtml::position& box,
                       bool multiline,
                       litehtml::web_color color);
  void DrawTextInBox(litehtml::uint_ptr hdc,
                     const litehtml::position& box,
                     const std::string& text,
                     litehtml::web_color color,
                     bool centered);

  LayoutContainer* container_;
  bool is_frame_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_FORM_CONTROL_ELEMENT_H_
