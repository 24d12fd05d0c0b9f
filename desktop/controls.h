// Controls and view controllers: a push button that sends its action when
// clicked, a text field holding a string, and a controller that owns a view
// loaded from a named interface description.

#ifndef QOR_DESKTOP_CONTROLS_H_
#define QOR_DESKTOP_CONTROLS_H_

#include <functional>
#include <memory>
#include <string>

#include "desktop/view.h"

namespace desktop {

class Button : public View {
 public:
  explicit Button(const Rect& frame);

  // Called with the button when it is clicked.
  void setAction(std::function<void(Button*)> action) {
    action_ = std::move(action);
  }
  void performClick();
  int clickCount() const { return clicks_; }

  // Draws the bezel (a light grey fill of the bounds).
  void drawRect(const Rect& dirty_rect) override;
  // A press inside the button clicks it.
  void mouseDown(const Event& event) override;

 private:
  std::function<void(Button*)> action_;
  int clicks_ = 0;
};

class TextField : public View {
 public:
  explicit TextField(const Rect& frame) : View(frame) {}

  const std::string& stringValue() const { return value_; }
  void setStringValue(const std::string& value) { value_ = value; }
  bool acceptsFirstResponder() override { return true; }

 private:
  std::string value_;
};

class ViewController {
 public:
  ViewController(const std::string& nib_name, const std::string& bundle);
  virtual ~ViewController();

  const std::string& nibName() const { return nib_name_; }
  const std::string& nibBundle() const { return bundle_; }
  View* view() const { return view_; }
  // Takes |view| as the controller's own.
  void setView(std::unique_ptr<View> view) {
    owned_view_ = std::move(view);
    view_ = owned_view_.get();
  }
  // Uses |view|, which lives in a view tree that owns it.
  void setView(View* view) {
    owned_view_.reset();
    view_ = view;
  }
  // Called once the view is loaded.
  virtual void awakeFromNib() {}

 private:
  std::string nib_name_;
  std::string bundle_;
  std::unique_ptr<View> owned_view_;
  View* view_ = nullptr;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_CONTROLS_H_
