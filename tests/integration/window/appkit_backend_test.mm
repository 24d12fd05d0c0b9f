// The AppKit backend's services on a real display (run on the window
// tests' Xvfb): the native general and drag pasteboards, the input
// method's calls on the window's native view reaching the browser host,
// the download progress window, notifications, the locked-down
// presentation and a drag within a window reaching the host's drop calls.

#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/appkit/appkit_application.h"
#include "desktop/appkit/appkit_host_application.h"
#include "desktop/appkit/appkit_main_thread.h"
#include "desktop/appkit/appkit_notification_center.h"
#include "desktop/appkit/appkit_pasteboard.h"
#include "desktop/appkit/appkit_ui_services.h"
#include "desktop/appkit/appkit_window.h"
#include "include/cef_drag_data.h"
#include "tests/integration/window/appkit_test_loop.h"
#include "tests/unit/ui/ui_fakes.h"
#include "ui/browser_opengl_view.h"
#include "ui/osr_renderer.h"

namespace {

using window_test::Application;
using window_test::RunUntil;

class AppKitBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Application())
      GTEST_SKIP() << "no display";
    pool_ = [[NSAutoreleasePool alloc] init];
  }
  void TearDown() override { [pool_ drain]; }

  // The names of the top-level X windows, from the X server itself.
  static std::string XWindowList() {
    std::string out;
    FILE* pipe = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!pipe)
      return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
      out.append(buffer, n);
    pclose(pipe);
    return out;
  }

  NSAutoreleasePool* pool_ = nil;
};

TEST_F(AppKitBackendTest, GeneralPasteboardRoundTripsThroughTheNativeOne) {
  desktop::appkit::AppKitPasteboard pasteboard(desktop::NSGeneralPboard);
  pasteboard.declareTypes(
      {desktop::NSStringPboardType, desktop::NSURLPboardType,
       desktop::NSFilenamesPboardType},
      nullptr);
  ASSERT_TRUE(
      pasteboard.setString("Antwort \xc3\xa9", desktop::NSStringPboardType));
  ASSERT_TRUE(pasteboard.writeURL("https://example.org/item?id=7"));
  ASSERT_TRUE(pasteboard.setPropertyList(
      std::vector<std::string>{"/tmp/a.txt", "/tmp/b c.txt"},
      desktop::NSFilenamesPboardType));

  // What the pasteboard service holds, as any application reads it.
  NSPasteboard* native = [NSPasteboard generalPasteboard];
  EXPECT_STREQ([[native stringForType:NSStringPboardType] UTF8String],
               "Antwort \xc3\xa9");
  EXPECT_STREQ([[[NSURL URLFromPasteboard:native] absoluteString] UTF8String],
               "https://example.org/item?id=7");
  NSArray* files = [native propertyListForType:NSFilenamesPboardType];
  ASSERT_EQ([files count], 2u);
  EXPECT_STREQ([[files objectAtIndex:1] UTF8String], "/tmp/b c.txt");

  // And back through the desktop interface, with desktop type names.
  EXPECT_TRUE(pasteboard.hasType(desktop::NSURLPboardType));
  EXPECT_EQ(pasteboard.stringForType(desktop::NSStringPboardType),
            std::optional<std::string>("Antwort \xc3\xa9"));
  EXPECT_EQ(pasteboard.propertyListForType(desktop::NSFilenamesPboardType),
            desktop::PropertyList(
                std::vector<std::string>{"/tmp/a.txt", "/tmp/b c.txt"}));
  EXPECT_FALSE(pasteboard.setString("x", "undeclared.type"));
}

// Provides its types on demand and counts the requests.
class CountingOwner : public desktop::PasteboardOwner {
 public:
  std::vector<std::string> asked;
  void pasteboardProvideDataForType(desktop::Pasteboard* pasteboard,
                                    const std::string& type) override {
    asked.push_back(type);
    pasteboard->setString("promised text", type);
  }
};

TEST_F(AppKitBackendTest, DragPasteboardProvidesPromisedDataOnce) {
  desktop::appkit::AppKitUiServices services;
  desktop::Pasteboard* drag =
      services.pasteboardWithName(desktop::NSDragPboard);
  ASSERT_EQ(drag, services.pasteboardWithName(desktop::NSDragPboard));
  CountingOwner owner;
  drag->declareTypes({desktop::NSStringPboardType}, &owner);
  EXPECT_TRUE(owner.asked.empty()) << "nothing is asked before a read";
  EXPECT_EQ(drag->stringForType(desktop::NSStringPboardType),
            std::optional<std::string>("promised text"));
  EXPECT_EQ(drag->stringForType(desktop::NSStringPboardType),
            std::optional<std::string>("promised text"));
  EXPECT_EQ(owner.asked, std::vector<std::string>{desktop::NSStringPboardType});
  auto* native = static_cast<desktop::appkit::AppKitPasteboard*>(drag);
  EXPECT_STREQ([[static_cast<NSPasteboard*>(native->nativePasteboard()) name]
                   UTF8String],
               [NSDragPboard UTF8String]);
  drag->declareTypes({}, nullptr);
}

// A window showing the off-screen view of a browser whose host records,
// with the AppKit platform's windowing services (native pasteboards).
struct BrowserInWindow {
  BrowserInWindow() : scoped_services(&services), renderer(0xFF303030) {
    browser_window.browser = browser.get();
    window = std::make_unique<desktop::appkit::AppKitWindow>(
        desktop::Size{400, 300}, desktop::appkit::kWindowStyleTitled,
        "appkit backend test");
    desktop::View* content = window->setContentView(
        std::make_unique<desktop::View>(desktop::MakeRect(0, 0, 400, 300)));
    view = static_cast<client::BrowserOpenGLView*>(
        content->addSubview(client::BrowserOpenGLView::initWithFrame(
            desktop::MakeRect(0, 0, 400, 300), &browser_window, &renderer)));
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(view);
  }
  ~BrowserInWindow() { view->detach(); }

  ui_test::FakeBrowserHost& host() { return ui_test::RecordingHost(*browser); }

  desktop::appkit::AppKitUiServices services;
  desktop::ScopedUiServices scoped_services;
  CefRefPtr<qor_test::FakeBrowser> browser =
      ui_test::NewBrowserWithRecordingHost();
  ui_test::FakeBrowserWindow browser_window;
  client::OsrRenderer renderer;
  std::unique_ptr<desktop::appkit::AppKitWindow> window;
  client::BrowserOpenGLView* view = nullptr;
};

TEST_F(AppKitBackendTest, InputMethodCallsOnTheNativeViewReachTheHost) {
  BrowserInWindow shown;
  id view = static_cast<id>(shown.window->nativeContentView());
  ASSERT_TRUE([view conformsToProtocol:@protocol(NSTextInputClient)]);
  shown.host().calls.clear();

  [view setMarkedText:@"ka"
         selectedRange:NSMakeRange(2, 0)
      replacementRange:NSMakeRange(NSNotFound, 0)];
  EXPECT_TRUE([view hasMarkedText]);
  EXPECT_EQ([view markedRange].length, 2u);
  // The older two-argument selector GNUstep's input manager may send.
  [view setMarkedText:[[[NSAttributedString alloc] initWithString:@"\u304b"]
                          autorelease]
        selectedRange:NSMakeRange(1, 0)];
  [view insertText:@"\u304b" replacementRange:NSMakeRange(NSNotFound, 0)];
  EXPECT_FALSE([view hasMarkedText]);
  [view setMarkedText:@"n"
         selectedRange:NSMakeRange(1, 0)
      replacementRange:NSMakeRange(NSNotFound, 0)];
  [view unmarkText];
  // Without a key being handled, the one-argument insertText: commits too.
  [view insertText:@"!"];

  std::vector<std::string> texts;
  for (const ui_test::HostCall& call : shown.host().calls) {
    if (call.name.rfind("Ime", 0) == 0)
      texts.push_back(call.name + ":" + call.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "ImeSetComposition:ka", "ImeSetComposition:\xe3\x81\x8b",
                       "ImeCommitText:\xe3\x81\x8b", "ImeSetComposition:n",
                       "ImeFinishComposingText:", "ImeCommitText:!"}));
  const std::vector<ui_test::HostCall> set =
      shown.host().Named("ImeSetComposition");
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(set[0].selection_range, CefRange(2, 2));
}

TEST_F(AppKitBackendTest, DragWithinTheWindowReachesTheHostsDropCalls) {
  BrowserInWindow shown;
  NSWindow* window =
      [static_cast<NSView*>(shown.window->nativeContentView()) window];
  ASSERT_TRUE(RunUntil([] {
    return XWindowList().find("appkit backend test") != std::string::npos;
  }));
  // The content's top-left corner in X screen coordinates (y down).
  const NSRect content = [window contentRectForFrameRect:[window frame]];
  const double screen_height = [[NSScreen mainScreen] frame].size.height;
  const int x = static_cast<int>(content.origin.x) + 100;
  const int y =
      static_cast<int>(screen_height - content.origin.y - content.size.height) +
      100;
  char command[512];
  std::snprintf(command, sizeof(command),
                "xdotool mousemove %d %d mousedown 1 >/dev/null 2>&1", x, y);
  ASSERT_EQ(std::system(command), 0);
  // The pointer moves on and lets go while the drag's own loop runs.
  std::snprintf(command, sizeof(command),
                "(sleep 1; xdotool mousemove %d %d; sleep 0.3; "
                "xdotool mousemove %d %d; sleep 0.3; xdotool mouseup 1) "
                ">/dev/null 2>&1 &",
                x + 40, y + 30, x + 80, y + 60);
  ASSERT_EQ(std::system(command), 0);

  CefRefPtr<CefDragData> data = CefDragData::Create();
  data->SetFragmentText("dragged words");
  shown.host().calls.clear();
  EXPECT_TRUE(shown.view->startDragging(data, DRAG_OPERATION_COPY,
                                        desktop::Point{100, 100}));

  std::vector<std::string> names;
  for (const std::string& name : shown.host().Names()) {
    if (name.rfind("Drag", 0) == 0 && (names.empty() || names.back() != name))
      names.push_back(name);
  }
  ASSERT_GE(names.size(), 4u) << ::testing::PrintToString(names);
  EXPECT_EQ(names.front(), "DragTargetDragEnter");
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"DragTargetDrop", "DragSourceEndedAt",
                                      "DragSourceSystemDragEnded"}));
  const std::vector<ui_test::HostCall> enter =
      shown.host().Named("DragTargetDragEnter");
  ASSERT_EQ(enter.size(), 1u);
  ASSERT_TRUE(enter[0].drag_data);
  EXPECT_EQ(enter[0].drag_data->GetFragmentText().ToString(), "dragged words");
  const std::vector<ui_test::HostCall> drop =
      shown.host().Named("DragTargetDrop");
  ASSERT_EQ(drop.size(), 1u);
  // The view's own coordinates, measured from its top-left corner.
  EXPECT_NEAR(drop[0].mouse.x, 180, 2);
  EXPECT_NEAR(drop[0].mouse.y, 160, 2);
  const std::vector<ui_test::HostCall> ended =
      shown.host().Named("DragSourceEndedAt");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].ops, static_cast<uint32_t>(DRAG_OPERATION_COPY));
  EXPECT_FALSE(shown.view->currentDragData()) << "the drag is over";
}

TEST_F(AppKitBackendTest, ProgressWindowShowsItsValuesOnTheScreen) {
  desktop::appkit::AppKitHostApplication application("/Applications/QOR.app");
  desktop::appkit::AppKitProgressWindow& progress =
      application.progressWindow();
  application.DownloadProgressWindow().MakeKeyAndOrderFront();
  application.DownloadProgressAmount().SetStringValue("42%");
  application.DownloadProgressBar().SetDoubleValue(0.42);
  EXPECT_TRUE(RunUntil([&] { return progress.isVisible(); }));
  EXPECT_EQ(progress.stringValue(), "42%");
  EXPECT_DOUBLE_EQ(progress.doubleValue(), 0.42);
  application.DownloadProgressBar().SetDoubleValue(7.0);
  EXPECT_DOUBLE_EQ(progress.doubleValue(), 1.0) << "clamped to the range";
  EXPECT_TRUE(RunUntil([] {
    return XWindowList().find(desktop::appkit::kProgressWindowTitle) !=
           std::string::npos;
  })) << "the X server lists the progress window";

  application.DownloadProgressWindow().OrderOut();
  EXPECT_FALSE(progress.isVisible());
}

TEST_F(AppKitBackendTest, LockedDownPresentationIsApplied) {
  desktop::appkit::AppKitHostApplication application("/Applications/QOR.app");
  BrowserInWindow shown;
  [static_cast<NSView*>(shown.window->nativeContentView())
          .window makeMainWindow];
  application.SetPresentationOptions(desktop::kPresentationLockdown);
  application.SetMainWindowLevel(desktop::kLockdownWindowLevel);
  EXPECT_EQ(application.presentationOptions(), desktop::kPresentationLockdown);
  EXPECT_EQ(shown.window->level(), desktop::kLockdownWindowLevel);
  application.SetPresentationOptions(desktop::kPresentationDefault);
  application.SetMainWindowLevel(desktop::kNormalWindowLevel);
  EXPECT_EQ(application.presentationOptions(), desktop::kPresentationDefault);
  EXPECT_EQ(shown.window->level(), desktop::kNormalWindowLevel);
}

TEST_F(AppKitBackendTest, NotificationsArriveOnTheMainThreadInOrder) {
  auto main_thread = std::make_shared<desktop::appkit::AppKitMainThread>();
  desktop::appkit::AppKitNotificationCenter center(main_thread);
  std::vector<std::string> seen;
  const std::thread::id main_id = std::this_thread::get_id();
  bool on_main = true;
  center.AddObserver(
      "QORTestNote", [&](const std::string& name, const std::string& object,
                         const desktop::UserInfo& info) {
        on_main = on_main && std::this_thread::get_id() == main_id;
        seen.push_back("first " + name + " " + object + " " + info.at("k"));
      });
  const desktop::ObserverToken removed = center.AddObserver(
      "QORTestNote",
      [&](const std::string&, const std::string&, const desktop::UserInfo&) {
        seen.push_back("removed");
      });
  center.AddObserver("", [&](const std::string& name, const std::string&,
                             const desktop::UserInfo&) {
    if (name == "QORTestNote")
      seen.push_back("every");
  });
  center.RemoveObserver(removed);
  std::thread poster([&] {
    center.Post("QORTestNote", "obj", desktop::UserInfo{{"k", "v"}});
  });
  poster.join();
  EXPECT_TRUE(seen.empty()) << "delivery is never synchronous";
  EXPECT_TRUE(RunUntil([&] { return seen.size() >= 2; }));
  EXPECT_EQ(seen,
            (std::vector<std::string>{"first QORTestNote obj v", "every"}));
  EXPECT_TRUE(on_main);
}

}  // namespace
