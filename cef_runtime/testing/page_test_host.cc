/*
 * Runs a RendererProcess and plays the browser's side of its ipc channel. The public calls become
 * control envelopes that wait in the channel until RunUntil, Settle or a call built on them gives
 * the renderer a pass of its loop. After a pass, Drain sorts what came back: most of it is
 * recorded for the test to read, while painted views and started drags are also answered as a
 * browser would. LoadUrl has to come before the other calls, since its first use creates the
 * browser they address.
 */
#include "testing/page_test_host.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/process_message_impl.h"
#include "include/cef_dom.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_v8.h"
#include "ipc/channel.h"
#include "ipc/control_messages.h"
#include "ipc/screen_metrics.h"
#include "ipc/shared_pixels.h"
#include "renderer/renderer_process.h"

namespace cef_runtime {
namespace testing {

namespace {

// Steady, so a change of the system time cannot stretch or cut a timeout.
typedef std::chrono::steady_clock Clock;

// The application the renderer calls when the test gives none: it hears
// the focus changes.
class FocusRecorder : public CefApp, public CefRenderProcessHandler {
 public:
  explicit FocusRecorder(std::vector<FocusChange>* changes)
      : changes_(changes) {}
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> /*browser*/,
                            CefRefPtr<CefFrame> /*frame*/,
                            CefRefPtr<CefDOMNode> node) override {
    // A null node means that no node has the focus; it is recorded as not editable.
    changes_->push_back(
        FocusChange{node != nullptr, node && node->IsEditable()});
  }

 private:
  // Borrowed from the PageTestHost, not owned.
  std::vector<FocusChange>* changes_;
  IMPLEMENT_REFCOUNTING(FocusRecorder);
};

// "/tmp/a.txt" gives "a.txt"; a path without a slash comes back whole, and one that ends in a
// slash gives an empty name.
std::string FileNameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Never negative, so the result can be used as a wait; a rest below one millisecond is cut to 0.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - Clock::now())
                        .count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// The colour as 0xRRGGBB, without alpha. A point outside the picture gives 0, the same as black.
uint32_t PagePicture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height)
    return 0;
  // Rows follow each other without padding, four bytes a pixel in the order blue, green, red,
  // alpha. The cast makes the product a size_t, so it cannot overflow int.
  const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  return (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

// Counts pixels with a brightness below 128 of 255. The weights add up to 1000: pure red gives 255
// * 299 / 1000 = 76 and is dark, pure green gives 149 and is not. Points outside the picture read
// as 0 and count as dark.
int PagePicture::DarkPixels(int x, int y, int w, int h) const {
  int dark = 0;
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      const uint32_t c = At(px, py);
      const int luma = (((c >> 16) & 0xff) * 299 + ((c >> 8) & 0xff) * 587 +
                        (c & 0xff) * 114) /
                       1000;
      if (luma < 128)
        ++dark;
    }
  }
  return dark;
}

// The browser's side of the protocol and its state. Results a test can read go straight into the
// vectors of the owning PageTestHost; what is kept here serves the waiting, painting and drag
// logic.
class PageTestHost::Impl {
 public:
  Impl(PageTestHost* owner, const Options& options)
      : owner_(owner), options_(options) {
    // Both ends stay in this process: the renderer's end moves into process_, and the two sides
    // take turns in Pass.
    std::unique_ptr<ipc::Channel> renderer_end;
    ipc::Channel::CreatePair(&browser_end_, &renderer_end);
    CefRefPtr<CefApp> app = options.app;
    // The recorder is what fills focus_changes_, so focus_reports() depends on the test giving no
    // app of its own.
    if (!app)
      app = new FocusRecorder(&owner->focus_changes_);
    process_.reset(new RendererProcess(std::move(renderer_end), app));
  }

  ~Impl() {
    // The renderer ends before the page files it may have loaded are deleted.
    process_.reset();
    for (const std::string& file : files_)
      std::remove(file.c_str());
  }

  // --- Sending, as the browser does ----------------------------------------

  void SendControl(const std::string& name, CefRefPtr<CefListValue> args) {
    ipc::Envelope envelope;
    envelope.kind = ipc::EnvelopeKind::kControl;
    envelope.browser_id = kBrowserId;
    envelope.name = name;
    envelope.args = args ? args : CefListValue::Create();
    browser_end_->Send(envelope);
    // Makes the next Pass poll instead of wait, and keeps Settle from taking that pass for a quiet
    // one.
    pending_input_ = true;
  }

  // An input event is one control message whose list holds the kind and a dictionary of that
  // kind's parameters.
  void SendInput(const char* kind, CefRefPtr<CefDictionaryValue> params) {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(ipc::kInputKind, kind);
    args->SetDictionary(ipc::kInputParams, params);
    SendControl(ipc::kInput, args);
  }

  // Until SetScreen gives a width above 0, the screen is as large as the view the options asked
  // for. A later Resize does not change it, as that writes width_ and height_ and not options_.
  CefRefPtr<CefDictionaryValue> ScreenArgs() const {
    ipc::ScreenMetrics screen;
    screen.scale = scale_;
    screen.width = screen.available_width = options_.width;
    screen.height = screen.available_height = options_.height;
    if (screen_width_ > 0) {
      screen.width = screen.available_width = screen_width_;
      screen.height = screen.available_height = screen_height_;
    }
    CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
    ipc::WriteScreenMetrics(screen, dictionary);
    return dictionary;
  }

  static CefRefPtr<CefDictionaryValue> MouseParams(int x,
                                                   int y,
                                                   uint32_t modifiers) {
    CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
    p->SetInt(ipc::kInputKeyX, x);
    p->SetInt(ipc::kInputKeyY, y);
    p->SetInt(ipc::kInputKeyModifiers, static_cast<int>(modifiers));
    // The view stands at the screen's origin.
    p->SetInt(ipc::kInputKeyScreenX, x);
    p->SetInt(ipc::kInputKeyScreenY, y);
    return p;
  }

  // Press and release share one message kind and differ in `up`. `count` is the place in a series
  // of clicks: 2 for the second press of a double click.
  void MouseClick(int x,
                  int y,
                  int button,
                  bool up,
                  int count,
                  uint32_t modifiers) {
    CefRefPtr<CefDictionaryValue> p = MouseParams(x, y, modifiers);
    p->SetInt(ipc::kInputKeyButton, button);
    p->SetBool(ipc::kInputKeyMouseUp, up);
    p->SetInt(ipc::kInputKeyClickCount, count);
    SendInput(ipc::kInputKindMouseClick, p);
  }

  // Leaving the view is a move with the leave flag set, not a kind of its own.
  void MouseMove(int x, int y, uint32_t modifiers, bool leave) {
    CefRefPtr<CefDictionaryValue> p = MouseParams(x, y, modifiers);
    p->SetBool(ipc::kInputKeyMouseLeave, leave);
    SendInput(ipc::kInputKindMouseMove, p);
  }

  void DragEnter(const DragContent& content, int x, int y, int operations) {
    CefRefPtr<CefDictionaryValue> p = MouseParams(x, y, 0);
    p->SetInt(ipc::kInputKeyOperation, operations);
    // The flags follow from which fields are filled, so one drag can be several things at once,
    // such as a link that also carries text.
    p->SetBool("is_link", !content.url.empty());
    p->SetBool("is_fragment", !content.text.empty() || !content.html.empty());
    p->SetBool("is_file", !content.files.empty());
    p->SetString(ipc::kInputKeyDragUrl, content.url);
    p->SetString(ipc::kInputKeyDragUrlTitle, content.url_title);
    p->SetString(ipc::kInputKeyDragText, content.text);
    p->SetString(ipc::kInputKeyDragHtml, content.html);
    // The renderer gets the bare names of the files, not their paths.
    CefRefPtr<CefListValue> names = CefListValue::Create();
    for (const std::string& path : content.files)
      names->SetString(names->GetSize(), FileNameOfPath(path));
    p->SetList(ipc::kInputKeyDragFileNames, names);
    SendInput(ipc::kInputKindDragEnter, p);
  }

  void DragOver(int x, int y, int operations) {
    CefRefPtr<CefDictionaryValue> p = MouseParams(x, y, 0);
    p->SetInt(ipc::kInputKeyOperation, operations);
    SendInput(ipc::kInputKindDragOver, p);
  }

  void DragSourceEndedAt(int x, int y, int operation) {
    CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
    p->SetInt(ipc::kInputKeyX, x);
    p->SetInt(ipc::kInputKeyY, y);
    p->SetInt(ipc::kInputKeyOperation, operation);
    SendInput(ipc::kInputKindDragSourceEnded, p);
  }

  // --- Running ---------------------------------------------------------

  // One pass of the renderer's loop waiting at most `max_wait_ms`, then
  // what it sent is taken in. False once the renderer ended.
  bool Pass(int max_wait_ms) {
    // Input already sent needs handling now, so the pass does not sleep for it.
    if (!process_->RunOnce(pending_input_ ? 0 : max_wait_ms))
      return false;
    // Cleared before Drain, which may send answers itself (a shown view, the steps of a carried
    // drag); those set the flag again and get a pass of their own.
    pending_input_ = false;
    // What the pass queued leaves now rather than with the next pass.
    process_->FlushOutgoing();
    Drain();
    return true;
  }

  // Runs passes until `condition` holds. False when the time is up or the renderer ended. A
  // condition that holds from the start costs no pass.
  bool RunUntil(const std::function<bool()>& condition, int timeout_ms) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeout_ms);
    if (condition())
      return true;
    for (;;) {
      const int delay = process_->NextWakeDelay();
      const int remaining = RemainingMs(deadline);
      // Without a planned wake (a negative delay) the wait is 20 ms, so the condition is looked at
      // regularly. The time left caps it: a delay of 50 with 7 ms left waits 7.
      const int wait = std::min(delay < 0 ? 20 : delay, remaining);
      if (!Pass(wait))
        return false;
      if (condition())
        return true;
      // `remaining` was taken before the pass, so a pass still runs at the deadline and its effect
      // is checked; a timeout of 0 gives exactly one pass.
      if (remaining == 0)
        return false;
    }
  }

  // Runs passes until the renderer has nothing to do soon: one pass without input or messages in
  // either direction, and no wake due within `quiet_ms`. False on timeout or when the renderer
  // ended.
  bool Settle(int quiet_ms, int timeout_ms) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      // Read before the pass, which clears the flag; a pass that had input to handle does not
      // count as quiet.
      const bool had_input = pending_input_;
      const size_t received_before = received_;
      const int delay = process_->NextWakeDelay();
      // With no wake planned there is nothing to sleep for, so the pass only polls.
      const int wait = delay < 0 ? 0 : std::min(delay, RemainingMs(deadline));
      if (!Pass(wait))
        return false;
      const int next = process_->NextWakeDelay();
      const bool quiet =
          !had_input && received_ == received_before && !pending_input_;
      // With quiet_ms at 50, a wake due in 30 ms keeps the loop going, while one due in 200 ms
      // lets it end.
      if (quiet && (next < 0 || next > quiet_ms))
        return true;
      if (RemainingMs(deadline) == 0)
        return false;
    }
  }

  // --- Receiving, as the browser does ------------------------------------

  void Drain() {
    std::vector<ipc::Envelope> incoming;
    browser_end_->ReadAvailable(&incoming);
    for (const ipc::Envelope& envelope : incoming) {
      // Counts process messages and control messages alike, since Settle takes either as a sign of
      // activity.
      ++received_;
      if (envelope.kind == ipc::EnvelopeKind::kProcessMessage) {
        owner_->process_messages_.push_back(
            CreateReceivedProcessMessage(envelope.name, envelope.args));
        continue;
      }
      Handle(envelope);
    }
  }

  // Takes one control message from the renderer. Names without a branch here are ignored.
  void Handle(const ipc::Envelope& envelope) {
    const std::string& name = envelope.name;
    CefRefPtr<CefListValue> a = envelope.args;
    if (name == ipc::kConsole) {
      owner_->console_.push_back(a->GetString(ipc::kConsoleMessage));
    } else if (name == ipc::kCursorChanged) {
      owner_->cursors_.push_back(a->GetInt(ipc::kCursorChangedType));
    } else if (name == ipc::kDragStatus) {
      DragStatus(a->GetInt(ipc::kDragStatusOperation));
    } else if (name == ipc::kStartDragging) {
      StartDragging(a);
    } else if (name == ipc::kImeRangeChanged) {
      ImeRange range;
      range.from = a->GetInt(ipc::kImeRangeFrom);
      range.to = a->GetInt(ipc::kImeRangeTo);
      // The bounds are optional; without a list the rectangle count keeps its default.
      if (a->GetType(ipc::kImeRangeBounds) == VTYPE_LIST)
        range.rectangles =
            static_cast<int>(a->GetList(ipc::kImeRangeBounds)->GetSize());
      owner_->ime_ranges_.push_back(range);
    } else if (name == ipc::kLoadStart) {
      // Loads of subframes are left out, here and at the load's end.
      if (a->GetBool(ipc::kLoadStartIsMain))
        owner_->main_frame_loads_.push_back(a->GetString(ipc::kLoadStartUrl));
    } else if (name == ipc::kLoadEnd) {
      // The status and the loading flag come in separate messages; LoadUrl waits for both.
      if (a->GetBool(ipc::kLoadEndIsMain))
        main_status_ = a->GetInt(ipc::kLoadEndHttpStatus);
    } else if (name == ipc::kLoadingState) {
      loading_ = a->GetBool(ipc::kLoadingStateIsLoading);
    } else if (name == ipc::kViewPainted) {
      ViewPainted(a);
    } else if (name == ipc::kViewChanged) {
      // The browser asks for a paint in time; the test paints when it
      // wants a picture.
    }
  }

  // Takes in a picture, which comes either in a shared memory block or as bytes within the
  // message, and acknowledges a shared one.
  void ViewPainted(CefRefPtr<CefListValue> a) {
    const int width = a->GetInt(ipc::kViewPaintedWidth);
    const int height = a->GetInt(ipc::kViewPaintedHeight);
    // Four bytes a pixel: 800 by 600 makes 1,920,000.
    const size_t size = static_cast<size_t>(width) * height * 4;
    // The descriptor of a new block travels beside the message and has to be taken before the
    // pixels are read below. Later paints without this flag use the same block.
    if (a->GetBool(ipc::kViewPaintedNewBlock)) {
      const int descriptor = browser_end_->TakeDescriptor();
      block_ = descriptor >= 0
                   ? ipc::SharedPixels::MapReadOnly(descriptor, size)
                   : nullptr;
    }
    PagePicture picture;
    picture.width = width;
    picture.height = height;
    if (a->GetBool(ipc::kViewPaintedShared)) {
      // The block may be larger than the picture; only the first `size` bytes belong to it.
      if (block_ && block_->size() >= size)
        picture.bgra.assign(block_->data(), block_->data() + size);
      // Read: the renderer may paint into the block again.
      SendControl(ipc::kViewShown, nullptr);
    } else if (a->GetType(ipc::kViewPaintedPixels) == VTYPE_BINARY) {
      CefRefPtr<CefBinaryValue> pixels = a->GetBinary(ipc::kViewPaintedPixels);
      picture.bgra.resize(pixels->GetSize());
      if (!picture.bgra.empty())
        pixels->GetData(picture.bgra.data(), picture.bgra.size(), 0);
    }
    // Keeps the rule At() relies on, that bgra holds width * height * 4 bytes. Missing, short or
    // overlong pixels leave an empty picture instead.
    if (picture.bgra.size() != size)
      picture = PagePicture();
    // A paint the renderer made unasked is acknowledged above but must not pass for the answer
    // Paint() waits for.
    if (!a->GetBool(ipc::kViewPaintedUnasked)) {
      answered_ = true;
      last_picture_ = std::move(picture);
    }
  }

  // The page started a drag: the window system carries a pointer drag
  // waiting for it to its end point.
  void StartDragging(CefRefPtr<CefListValue> a) {
    DragStart start;
    // Without a data dictionary the drag is recorded with empty content.
    if (a->GetType(ipc::kStartDraggingData) == VTYPE_DICTIONARY) {
      CefRefPtr<CefDictionaryValue> data =
          a->GetDictionary(ipc::kStartDraggingData);
      start.content.text = data->GetString(ipc::kInputKeyDragText);
      start.content.html = data->GetString(ipc::kInputKeyDragHtml);
      start.content.url = data->GetString(ipc::kInputKeyDragUrl);
      start.content.url_title = data->GetString(ipc::kInputKeyDragUrlTitle);
    }
    start.operations = a->GetInt(ipc::kStartDraggingOperations);
    start.x = a->GetInt(ipc::kStartDraggingX);
    start.y = a->GetInt(ipc::kStartDraggingY);
    owner_->drag_starts_.push_back(start);
    // Only one drag is carried at a time, and only when DragWithPointer left one waiting. A test
    // that drives the drag itself gets the record and this closing message.
    if (pending_drags_.empty() || carrying_) {
      // Not carried: the drag ends at once.
      SendInput(ipc::kInputKindDragSourceSystemEnded,
                CefDictionaryValue::Create());
      return;
    }
    // The press whose half-way move started this drag (the first one
    // waiting when none matches); the presses before it never became drags.
    size_t started = 0;
    for (size_t i = 0; i < pending_drags_.size(); ++i) {
      if (pending_drags_[i].half_x == start.x &&
          pending_drags_[i].half_y == start.y) {
        started = i;
        break;
      }
    }
    // Copied out first, as the erase below removes the entry.
    carried_x_ = pending_drags_[started].end_x;
    carried_y_ = pending_drags_[started].end_y;
    // Drops the matched entry and those before it: with three waiting and a match at index 1, only
    // the last one stays.
    pending_drags_.erase(pending_drags_.begin(),
                         pending_drags_.begin() + started + 1);
    carrying_ = true;
    // DragEnter and DragOver each bring one status answer; DragStatus acts on the second, which
    // speaks for the end point.
    answers_awaited_ = 2;
    DragEnter(start.content, start.x, start.y, start.operations);
    DragOver(carried_x_, carried_y_, start.operations);
  }

  // Records the operation the page would accept and, for a carried drag, finishes it with a drop
  // or a leave.
  void DragStatus(int operation) {
    owner_->drag_operations_.push_back(operation);
    // The order matters: without a carried drag the counter is not touched. With one it goes from
    // 2 to 1 on the first answer, which returns here, and to 0 on the second.
    if (!carrying_ || --answers_awaited_ > 0)
      return;
    carrying_ = false;
    // The page accepts nothing at the end point, so the drag leaves instead of dropping.
    if (operation == 0) {
      SendInput(ipc::kInputKindDragLeave, CefDictionaryValue::Create());
    } else {
      SendInput(ipc::kInputKindDrop, MouseParams(carried_x_, carried_y_, 0));
    }
    // The source hears of the end after the target had its drop or leave, and the system's end
    // comes last.
    DragSourceEndedAt(carried_x_, carried_y_, operation);
    SendInput(ipc::kInputKindDragSourceSystemEnded,
              CefDictionaryValue::Create());
  }

  // The id every envelope carries and under which the host looks up its browser.
  static constexpr int kBrowserId = 1;

  PageTestHost* owner_;
  Options options_;
  std::unique_ptr<ipc::Channel> browser_end_;
  std::unique_ptr<RendererProcess> process_;
  // Set by the first LoadUrl, which creates the browser; later ones navigate it.
  bool created_ = false;
  // Input sent that the renderer has not had a pass for yet.
  bool pending_input_ = false;
  // Envelopes received so far; Settle compares it before and after a pass.
  size_t received_ = 0;
  // The status of the last main frame load, 0 while none has come in.
  int main_status_ = 0;
  bool loading_ = false;
  double scale_ = 1.0;
  int screen_width_ = 0;
  int screen_height_ = 0;
  // The size of the view, as last given to Resize and sent with each paint request; the screen's
  // size is kept apart.
  int width_ = 0;
  int height_ = 0;
  // Kept between paints, as a paint names a new block only when it changes.
  std::unique_ptr<ipc::SharedPixels> block_;
  bool answered_ = false;
  PagePicture last_picture_;
  // Temporary pages made by LoadMarkup, deleted with this object.
  std::vector<std::string> files_;

  // A pointer drag already sent, waiting for the page to start it. The half-way point identifies
  // it, the end point is where it is carried to.
  struct PendingDrag {
    int half_x, half_y, end_x, end_y;
  };
  std::vector<PendingDrag> pending_drags_;
  bool carrying_ = false;
  int answers_awaited_ = 0;
  int carried_x_ = 0;
  int carried_y_ = 0;
};

PageTestHost::PageTestHost() : PageTestHost(Options()) {}

// Sends nothing yet; the values wait for the first LoadUrl.
PageTestHost::PageTestHost(const Options& options)
    : impl_(new Impl(this, options)) {
  impl_->scale_ = options.device_scale;
  impl_->width_ = options.width;
  impl_->height_ = options.height;
}

PageTestHost::~PageTestHost() = default;

bool PageTestHost::LoadUrl(const std::string& url) {
  // Reset before the request goes out, so the result of an earlier load cannot end the wait below.
  impl_->main_status_ = 0;
  impl_->loading_ = true;
  if (!impl_->created_) {
    impl_->created_ = true;
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(ipc::kCreateBrowserUrl, url);
    args->SetDictionary(ipc::kCreateBrowserScreen, impl_->ScreenArgs());
    impl_->SendControl(ipc::kCreateBrowser, args);
    // The create message carries the screen but not the view's size, so that follows as a resize.
    Resize(impl_->width_, impl_->height_);
  } else {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(ipc::kLoadUrlUrl, url);
    impl_->SendControl(ipc::kLoadUrl, args);
  }
  // Waits up to ten seconds for a status and the end of loading, in whichever order they come.
  const bool ended = RunUntil(
      [this] { return !impl_->loading_ && impl_->main_status_ != 0; }, 10000);
  // Any positive status counts as loaded, so an HTTP 404 page does too.
  if (!ended || impl_->main_status_ <= 0)
    return false;
  // The browser paints the loaded page.
  return Paint().ok();
}

bool PageTestHost::LoadFile(const std::string& path) {
  return LoadUrl("file://" + path);
}

bool PageTestHost::LoadMarkup(const std::string& html) {
  char name[] = "/tmp/qor-page-XXXXXX.html";
  // The 5 is the length of ".html", which mkstemps leaves in place while it fills in the X's. It
  // also creates the file, so the name is taken.
  const int fd = mkstemps(name, 5);
  if (fd < 0)
    return false;
  close(fd);
  // Noted before the load, so the file is deleted later even if loading fails.
  impl_->files_.push_back(name);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the renderer reads it.
  std::ofstream(name, std::ios::binary) << html;
  return LoadFile(name);
}

void PageTestHost::MouseMove(int x, int y, uint32_t modifiers) {
  impl_->MouseMove(x, y, modifiers, false);
}

void PageTestHost::MouseLeave(int x, int y) {
  impl_->MouseMove(x, y, 0, true);
}

void PageTestHost::MouseDown(int x,
                             int y,
                             int click_count,
                             uint32_t modifiers,
                             int button) {
  impl_->MouseClick(x, y, button, false, click_count, modifiers);
}

void PageTestHost::MouseUp(int x,
                           int y,
                           int click_count,
                           uint32_t modifiers,
                           int button) {
  impl_->MouseClick(x, y, button, true, click_count, modifiers);
}

// A count of 2 sends press 1, release 1, press 2, release 2, as a real double click does; 0 sends
// nothing.
void PageTestHost::Click(int x, int y, int click_count, uint32_t modifiers) {
  for (int count = 1; count <= click_count; ++count) {
    MouseDown(x, y, count, modifiers);
    MouseUp(x, y, count, modifiers);
  }
}

void PageTestHost::Wheel(int x,
                         int y,
                         int delta_x,
                         int delta_y,
                         uint32_t modifiers) {
  CefRefPtr<CefDictionaryValue> p = Impl::MouseParams(x, y, modifiers);
  p->SetInt(ipc::kInputKeyDeltaX, delta_x);
  p->SetInt(ipc::kInputKeyDeltaY, delta_y);
  impl_->SendInput(ipc::kInputKindMouseWheel, p);
}

void PageTestHost::KeyEvent(int type,
                            int windows_key_code,
                            uint16_t character,
                            uint32_t modifiers) {
  CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
  p->SetInt(ipc::kInputKeyKeyType, type);
  p->SetInt(ipc::kInputKeyModifiers, static_cast<int>(modifiers));
  p->SetInt(ipc::kInputKeyWindowsKeyCode, windows_key_code);
  p->SetInt(ipc::kInputKeyNativeKeyCode, 0);
  p->SetBool(ipc::kInputKeyIsSystemKey, false);
  // The same character is given with and without modifiers; callers pass what the key should
  // yield.
  p->SetInt(ipc::kInputKeyCharacter, character);
  p->SetInt(ipc::kInputKeyUnmodifiedCharacter, character);
  p->SetBool(ipc::kInputKeyFocusOnEditableField, false);
  impl_->SendInput(ipc::kInputKindKey, p);
}

// Sends a whole keystroke: key down, one character event per UTF-16 unit, key up. With character
// 0, as for an arrow key, there is no character event.
void PageTestHost::Key(int windows_key_code,
                       uint32_t character,
                       uint32_t modifiers) {
  // A character above U+FFFF becomes two units: U+1F600 gives D83D and DE00, so two character
  // events. Key down and key up carry just the first.
  const std::u16string units =
      character == 0
          ? std::u16string()
          : CefString(std::wstring(1, static_cast<wchar_t>(character)))
                .ToString16();
  KeyEvent(KEYEVENT_RAWKEYDOWN, windows_key_code, units.empty() ? 0 : units[0],
           modifiers);
  for (char16_t unit : units)
    KeyEvent(KEYEVENT_CHAR, windows_key_code, unit, modifiers);
  KeyEvent(KEYEVENT_KEYUP, windows_key_code, units.empty() ? 0 : units[0],
           modifiers);
}

void PageTestHost::ImeSetComposition(const std::string& utf8,
                                     int selection_from,
                                     int selection_to,
                                     int replacement_from,
                                     int replacement_to) {
  // Counted in UTF-16 units, not bytes: "é" is two bytes in UTF-8 but has length 1.
  const int length = static_cast<int>(CefString(utf8).ToString16().size());
  CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
  p->SetString(ipc::kInputKeyImeText, utf8);
  CefRefPtr<CefListValue> marks = CefListValue::Create();
  // One underline spans the whole composition.
  CefRefPtr<CefDictionaryValue> mark = CefDictionaryValue::Create();
  mark->SetInt("from", 0);
  mark->SetInt("to", length);
  mark->SetInt("color", static_cast<int>(0xff000000u));
  mark->SetInt("background_color", 0);
  mark->SetBool("thick", false);
  marks->SetDictionary(0, mark);
  p->SetList(ipc::kInputKeyImeUnderlines, marks);
  p->SetInt(ipc::kInputKeyImeReplacementFrom, replacement_from);
  p->SetInt(ipc::kInputKeyImeReplacementTo, replacement_to);
  p->SetInt(ipc::kInputKeyImeSelectionFrom, selection_from);
  p->SetInt(ipc::kInputKeyImeSelectionTo, selection_to);
  impl_->SendInput(ipc::kInputKindImeSetComposition, p);
}

void PageTestHost::ImeCommitText(const std::string& utf8,
                                 int replacement_from,
                                 int replacement_to,
                                 int relative_cursor) {
  CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
  p->SetString(ipc::kInputKeyImeText, utf8);
  p->SetInt(ipc::kInputKeyImeReplacementFrom, replacement_from);
  p->SetInt(ipc::kInputKeyImeReplacementTo, replacement_to);
  p->SetInt(ipc::kInputKeyImeRelativeCursor, relative_cursor);
  impl_->SendInput(ipc::kInputKindImeCommitText, p);
}

void PageTestHost::ImeFinishComposing(bool keep_selection) {
  CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
  p->SetBool(ipc::kInputKeyImeKeepSelection, keep_selection);
  impl_->SendInput(ipc::kInputKindImeFinishComposing, p);
}

void PageTestHost::ImeCancelComposition() {
  impl_->SendInput(ipc::kInputKindImeCancelComposition,
                   CefDictionaryValue::Create());
}

void PageTestHost::DragEnter(const DragContent& content,
                             int x,
                             int y,
                             int operations) {
  impl_->DragEnter(content, x, y, operations);
}

void PageTestHost::DragOver(int x, int y, int operations) {
  impl_->DragOver(x, y, operations);
}

void PageTestHost::DragLeave() {
  impl_->SendInput(ipc::kInputKindDragLeave, CefDictionaryValue::Create());
}

void PageTestHost::Drop(int x, int y) {
  impl_->SendInput(ipc::kInputKindDrop, Impl::MouseParams(x, y, 0));
}

void PageTestHost::DragSourceEndedAt(int x, int y, int operation) {
  impl_->DragSourceEndedAt(x, y, operation);
}

void PageTestHost::DragSourceSystemEnded() {
  impl_->SendInput(ipc::kInputKindDragSourceSystemEnded,
                   CefDictionaryValue::Create());
}

// Queues a complete press, move and release at once. Once the page reports a drag from the
// half-way point, StartDragging carries it to the end point.
void PageTestHost::DragWithPointer(int x, int y, int to_x, int to_y) {
  MouseMove(x, y);
  MouseDown(x, y);
  const uint32_t held = EVENTFLAG_LEFT_MOUSE_BUTTON;
  // Whole-number halves: from (10, 20) to (110, 61) the half-way point is (60, 40). The drag's
  // reported start is compared with exactly these values.
  const int half_x = (x + to_x) / 2, half_y = (y + to_y) / 2;
  MouseMove(half_x, half_y, held);
  MouseMove(to_x, to_y, held);
  MouseUp(to_x, to_y, 1, held);
  // Adding the entry after the sends is early enough, since messages from the renderer are taken
  // in only during a pass.
  impl_->pending_drags_.push_back(
      Impl::PendingDrag{half_x, half_y, to_x, to_y});
}

// The size is also kept for Paint, which sends it with its request.
void PageTestHost::Resize(int width, int height) {
  impl_->width_ = width;
  impl_->height_ = height;
  CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
  p->SetInt(ipc::kInputKeyWidth, width);
  p->SetInt(ipc::kInputKeyHeight, height);
  impl_->SendInput(ipc::kInputKindResize, p);
}

void PageTestHost::SetScreen(double device_scale, int width, int height) {
  // Stored before sending, because ScreenArgs reads these fields. A width of 0 goes back to the
  // size from the options; the view's size stays as it is.
  impl_->scale_ = device_scale;
  impl_->screen_width_ = width;
  impl_->screen_height_ = height;
  impl_->SendInput(ipc::kInputKindScreenInfo, impl_->ScreenArgs());
}

void PageTestHost::SetFocus(bool focus) {
  CefRefPtr<CefDictionaryValue> p = CefDictionaryValue::Create();
  p->SetBool(ipc::kInputKeySetFocus, focus);
  impl_->SendInput(ipc::kInputKindFocus, p);
}

PagePicture PageTestHost::Paint() {
  // Cleared first, so an earlier picture cannot be returned as the answer to this request.
  impl_->answered_ = false;
  impl_->last_picture_ = PagePicture();
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kPaintViewWidth, impl_->width_);
  args->SetInt(ipc::kPaintViewHeight, impl_->height_);
  args->SetInt(ipc::kPaintViewScrollY, 0);
  args->SetInt(ipc::kPaintViewFrameIntervalMs, 16);
  args->SetDictionary(ipc::kPaintViewScreen, impl_->ScreenArgs());
  impl_->SendControl(ipc::kPaintView, args);
  // If no answer comes in time, the picture returned is the empty one set above.
  RunUntil([this] { return impl_->answered_; });
  return impl_->last_picture_;
}

bool PageTestHost::RunUntil(const std::function<bool()>& condition,
                            int timeout_ms) {
  return impl_->RunUntil(condition, timeout_ms);
}

bool PageTestHost::Settle(int quiet_ms, int timeout_ms) {
  return impl_->Settle(quiet_ms, timeout_ms);
}

// Lines already recorded count too, and the whole line has to match.
bool PageTestHost::WaitForConsoleLine(const std::string& line, int timeout_ms) {
  // An index that lives across calls of the condition, so each line is compared once; it also
  // stays valid when the vector grows.
  size_t checked = 0;
  return RunUntil(
      [&] {
        for (; checked < console_.size(); ++checked) {
          if (console_[checked] == line)
            return true;
        }
        return false;
      },
      timeout_ms);
}

CefRefPtr<CefBrowser> PageTestHost::browser() {
  RendererBrowser* browser =
      impl_->process_->host()->FindBrowser(Impl::kBrowserId);
  return browser;
}

CefRefPtr<CefFrame> PageTestHost::main_frame() {
  RendererBrowser* browser =
      impl_->process_->host()->FindBrowser(Impl::kBrowserId);
  return browser ? CefRefPtr<CefFrame>(browser->main_frame()) : nullptr;
}

// The script's result as text. Failures come back as text too, starting with "exception: ".
std::string PageTestHost::Eval(const std::string& script) {
  CefRefPtr<CefFrame> frame = main_frame();
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  // Enter is tried last, so this return has no context to leave.
  if (!context || !context->Enter())
    return "exception: no context";
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  std::string text;
  if (!context->Eval(script, "test://eval", 1, result, exception)) {
    text = "exception: " +
           (exception ? exception->GetMessage().ToString() : std::string());
  } else if (result && result->IsString()) {
    text = result->GetStringValue().ToString();
  } else {
    // Other values go through the page's own String function: 42 gives "42" and undefined gives
    // "undefined". A conversion that yields no string ends as "exception: no string".
    CefRefPtr<CefV8Value> to_string = context->GetGlobal()->GetValue("String");
    CefRefPtr<CefV8Value> converted =
        to_string ? to_string->ExecuteFunction(nullptr, {result}) : nullptr;
    text = converted && converted->IsString()
               ? converted->GetStringValue().ToString()
               : "exception: no string";
  }
  // Each path after a successful Enter comes through here, which keeps Enter and Exit paired.
  context->Exit();
  return text;
}

std::vector<std::string> PageTestHost::ConsoleLinesStartingWith(
    const std::string& prefix) const {
  return ConsoleLinesStartingWithAny({prefix});
}

std::vector<std::string> PageTestHost::ConsoleLinesStartingWithAny(
    const std::vector<std::string>& prefixes) const {
  std::vector<std::string> lines;
  for (const std::string& line : console_) {
    for (const std::string& prefix : prefixes) {
      // A line shorter than the prefix compares as different; an empty prefix matches every line.
      if (line.compare(0, prefix.size(), prefix) == 0) {
        lines.push_back(line);
        // A line that matches several prefixes is listed once. The result keeps the console's
        // order.
        break;
      }
    }
  }
  return lines;
}

// The rest of the first line that starts with the name and a space: for "total", the line "total
// 3" gives "3", while "totals 3" does not match.
std::string PageTestHost::NamedLine(const std::string& name) const {
  const std::string prefix = name + " ";
  for (const std::string& line : console_) {
    if (line.compare(0, prefix.size(), prefix) == 0)
      return line.substr(prefix.size());
  }
  return "(no line)";
}

// Reduces the focus changes to switches of editability, starting from not editable: false, true,
// true, false is reported as true, false.
std::vector<bool> PageTestHost::focus_reports() const {
  std::vector<bool> reports;
  bool editable = false;
  for (const FocusChange& change : focus_changes_) {
    if (change.editable == editable)
      continue;
    editable = change.editable;
    reports.push_back(editable);
  }
  return reports;
}

}  // namespace testing
}  // namespace cef_runtime
