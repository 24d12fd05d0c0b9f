// A page loaded into a renderer in the test's own process, driven as the
// browser process drives it: the host plays the browser's end of the
// channel, so every input reaches the renderer through the same control
// messages and entry points as from a real browser (pointer, wheel, keys,
// input method, drag target and source, resize, screen), and the renderer's
// own loop runs the page's timers, animation frames, tasks and microtasks.
// What the renderer tells the browser is kept for the test: console lines,
// cursors, drag starts and drag cursors, input method ranges, paints; focus
// changes are read from OnFocusedNodeChanged. Waiting is for a condition
// (RunUntil, Settle), never for a fixed time.
//
//   cef_runtime::testing::PageTestHost page;           // 1280 x 800 view
//   ASSERT_TRUE(page.LoadFile(qor_test::TestPage("input", "form.html")));
//   page.Click(100, 35);                              // sent, not yet run
//   page.Key(0x41, 'a');                              // key code, character
//   page.Key(0x08, 0x08);                             // Backspace
//   ASSERT_TRUE(page.WaitForConsoleLine("input: name="));
//   ASSERT_TRUE(page.Settle());                       // nothing more due
//   EXPECT_EQ(page.Eval("document.activeElement.id"), "name");
//   EXPECT_EQ(page.focus_reports(), std::vector<bool>{true});
//   const cef_runtime::testing::PagePicture view = page.Paint();
//   EXPECT_EQ(view.At(5, 5), 0xffffffu);
#ifndef CEF_RUNTIME_TESTING_PAGE_TEST_HOST_H_
#define CEF_RUNTIME_TESTING_PAGE_TEST_HOST_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"

namespace cef_runtime {
namespace testing {

// The view as the renderer painted it for the browser.
struct PagePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // premultiplied, width * 4 bytes a row

  bool ok() const { return width > 0 && height > 0; }
  // The pixel at x, y as 0xRRGGBB (0 outside the picture).
  uint32_t At(int x, int y) const;
  // Number of pixels in the rectangle darker than mid grey.
  int DarkPixels(int x, int y, int w, int h) const;
};

// What a drag that enters the view carries (DragEnter).
struct DragContent {
  std::string text;
  std::string html;
  std::string url;
  std::string url_title;
  // Paths of dragged files: the page learns only their names, as from the
  // browser.
  std::vector<std::string> files;
};

// A drag the page started (what StartDragging would be given).
struct DragStart {
  DragContent content;
  int operations = 0;  // cef_drag_operations_mask_t
  int x = 0;
  int y = 0;
};

// A composition range report (OnImeCompositionRangeChanged).
struct ImeRange {
  int from = 0;
  int to = 0;
  int rectangles = 0;
};

// A focus change the application heard (OnFocusedNodeChanged).
struct FocusChange {
  bool has_node = false;
  bool editable = false;
};

class PageTestHost {
 public:
  struct Options {
    int width = 1280;
    int height = 800;
    double device_scale = 1.0;
    // Gets the renderer callbacks when given; the host then hears no focus
    // changes of its own.
    CefRefPtr<CefApp> app;
  };

  PageTestHost();
  explicit PageTestHost(const Options& options);
  ~PageTestHost();
  PageTestHost(const PageTestHost&) = delete;
  PageTestHost& operator=(const PageTestHost&) = delete;

  // --- Loading -----------------------------------------------------------
  // Loads `url` in the browser's main frame (making the browser first) and
  // runs until the load ended; the view is then sized and painted once, as
  // a browser does after a load. False when the load failed or timed out.
  bool LoadUrl(const std::string& url);
  bool LoadFile(const std::string& path);
  // Loads `html` from a file of its own (removed with the host).
  bool LoadMarkup(const std::string& html);

  // Input is sent as the browser sends it and handled when the renderer
  // runs next (RunUntil, Settle, Paint, Eval does not run it).
  // --- Pointer -----------------------------------------------------------
  // cef_event_flags_t modifiers; buttons are cef_mouse_button_type_t.
  void MouseMove(int x, int y, uint32_t modifiers = 0);
  void MouseLeave(int x, int y);
  void MouseDown(int x,
                 int y,
                 int click_count = 1,
                 uint32_t modifiers = 0,
                 int button = MBT_LEFT);
  void MouseUp(int x,
               int y,
               int click_count = 1,
               uint32_t modifiers = 0,
               int button = MBT_LEFT);
  // A press and release for each click of a double or triple click, each
  // counting the clicks so far.
  void Click(int x, int y, int click_count = 1, uint32_t modifiers = 0);
  void Wheel(int x, int y, int delta_x, int delta_y, uint32_t modifiers = 0);

  // --- Keys --------------------------------------------------------------
  // One key event (cef_key_event_type_t).
  void KeyEvent(int type,
                int windows_key_code,
                uint16_t character,
                uint32_t modifiers = 0);
  // A key as a keyboard gives it: down, its character (when it types one;
  // two events for a character beyond the basic plane) and up.
  void Key(int windows_key_code,
           uint32_t character = 0,
           uint32_t modifiers = 0);

  // --- Input method ------------------------------------------------------
  // Ranges are UTF-16 code units; -1, -1 for none. The composition is
  // underlined whole.
  void ImeSetComposition(const std::string& utf8,
                         int selection_from,
                         int selection_to,
                         int replacement_from = -1,
                         int replacement_to = -1);
  void ImeCommitText(const std::string& utf8,
                     int replacement_from = -1,
                     int replacement_to = -1,
                     int relative_cursor = 0);
  void ImeFinishComposing(bool keep_selection = false);
  void ImeCancelComposition();

  // --- Drag and drop -----------------------------------------------------
  // The drag target calls (operations: cef_drag_operations_mask_t).
  void DragEnter(const DragContent& content, int x, int y, int operations);
  void DragOver(int x, int y, int operations);
  void DragLeave();
  void Drop(int x, int y);
  // The drag source calls: where the page's own drag ended.
  void DragSourceEndedAt(int x, int y, int operation);
  void DragSourceSystemEnded();
  // A drag with the left button as a window system carries it: pressed at
  // x, y, moved half way and to to_x, to_y and released; when the page
  // started a drag, it enters the view where it started, moves to the end
  // and is dropped there if the page accepts it (left otherwise), and the
  // source hears where and how it ended. Runs until the page settled.
  void DragWithPointer(int x, int y, int to_x, int to_y);

  // --- The view ----------------------------------------------------------
  void Resize(int width, int height);
  void SetScreen(double device_scale, int width, int height);
  void SetFocus(bool focus);
  // Asks for a paint of the view (at its size) and runs until the answer;
  // an empty picture when none came.
  PagePicture Paint();

  // --- Running -----------------------------------------------------------
  // Runs the renderer until `condition` holds (checked after each pass of
  // its loop) or `timeout_ms` passed; whether it held.
  bool RunUntil(const std::function<bool()>& condition, int timeout_ms = 5000);
  // Runs until the renderer has nothing due within `quiet_ms` (timers,
  // tasks, frame messages, requests) and nothing more came from it; false
  // when that did not happen within `timeout_ms`.
  bool Settle(int quiet_ms = 100, int timeout_ms = 5000);
  // Runs until a console line equal to `line` has come.
  bool WaitForConsoleLine(const std::string& line, int timeout_ms = 5000);

  // --- Reading -----------------------------------------------------------
  // Evaluates `script` in the main frame; the result as String() gives it,
  // or "exception: MESSAGE".
  std::string Eval(const std::string& script);
  CefRefPtr<CefBrowser> browser();
  CefRefPtr<CefFrame> main_frame();
  // Console lines of every frame, oldest first.
  const std::vector<std::string>& console_lines() const { return console_; }
  std::vector<std::string> ConsoleLinesStartingWith(
      const std::string& prefix) const;
  std::vector<std::string> ConsoleLinesStartingWithAny(
      const std::vector<std::string>& prefixes) const;
  // What follows "NAME " in the first console line that starts so;
  // "(no line)" when none does.
  std::string NamedLine(const std::string& name) const;
  // OnFocusedNodeChanged, each call (only without an application given).
  const std::vector<FocusChange>& focus_changes() const {
    return focus_changes_;
  }
  // The editable state as an application reports it: one entry per change
  // of whether the focused node is editable, starting from not editable.
  std::vector<bool> focus_reports() const;
  // cef_cursor_type_t of each cursor change.
  const std::vector<int>& cursors() const { return cursors_; }
  const std::vector<DragStart>& drag_starts() const { return drag_starts_; }
  // The page's answer to each drag enter and move (UpdateDragCursor).
  const std::vector<int>& drag_operations() const { return drag_operations_; }
  const std::vector<ImeRange>& ime_ranges() const { return ime_ranges_; }
  // Process messages the renderer sent to the browser.
  const std::vector<CefRefPtr<CefProcessMessage>>& process_messages() const {
    return process_messages_;
  }
  // URLs whose loads started in the main frame, in order.
  const std::vector<std::string>& main_frame_loads() const {
    return main_frame_loads_;
  }

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  friend class Impl;

  std::vector<std::string> console_;
  std::vector<FocusChange> focus_changes_;
  std::vector<int> cursors_;
  std::vector<DragStart> drag_starts_;
  std::vector<int> drag_operations_;
  std::vector<ImeRange> ime_ranges_;
  std::vector<CefRefPtr<CefProcessMessage>> process_messages_;
  std::vector<std::string> main_frame_loads_;
};

}  // namespace testing
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_TESTING_PAGE_TEST_HOST_H_
