// The headless platform layer the UI classes stand on: autoresizing, hit
// testing and coordinate conversion of views, pixel formats, pasteboards
// and local event monitors.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/autoresizing.h"
#include "desktop/headless/headless_event_monitor.h"
#include "desktop/headless/headless_pasteboard.h"
#include "desktop/opengl_view.h"
#include "desktop/uniform_type.h"
#include "desktop/view.h"

namespace {

using desktop::MakeRect;
using desktop::Rect;
using desktop::Size;

// The change in size is divided equally among the parts the mask marks as flexible, separately for
// each axis. An axis with no flexible part keeps its position and length.
TEST(AutoresizingTest, SharesTheChangeAmongFlexibleParts) {
  const Rect child = MakeRect(10, 20, 100, 50);
  const Size old_size{200, 100};
  const Size new_size{260, 160};  // +60 each way
  // With the left margin and width both flexible, the 60 splits into 30 and 30: x becomes 40 and
  // the width 130. With three flexible parts down the y axis each takes 20, so y becomes 40 and
  // the height 70. A flexible right or top margin absorbs the change without moving the child.
  struct Case {
    uint32_t mask;
    Rect expected;
  } cases[] = {
      {desktop::NSViewNotSizable, child},
      {desktop::NSViewWidthSizable | desktop::NSViewHeightSizable,
       MakeRect(10, 20, 160, 110)},
      {desktop::NSViewMinXMargin, MakeRect(70, 20, 100, 50)},
      {desktop::NSViewMaxXMargin | desktop::NSViewMaxYMargin, child},
      {desktop::NSViewMinXMargin | desktop::NSViewWidthSizable,
       MakeRect(40, 20, 130, 50)},
      {desktop::NSViewMinYMargin | desktop::NSViewHeightSizable |
           desktop::NSViewMaxYMargin,
       MakeRect(10, 40, 100, 70)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::AutoresizedFrame(child, c.mask, old_size, new_size),
              c.expected)
        << c.mask;
  }
  // Shrinking never gives a negative size.
  EXPECT_EQ(desktop::AutoresizedFrame(child, desktop::NSViewWidthSizable,
                                      old_size, Size{0, 100})
                .size.width,
            0);
}

// The two children overlap from 30 to 59 on both axes, and the nested view covers 30 to 39 in root
// coordinates. This gives points with one, two and three candidates.
TEST(ViewTest, HitTestFindsTheTopmostDeepestView) {
  desktop::View root(MakeRect(0, 0, 100, 100));
  // The parent takes ownership through the unique_ptr; the returned raw pointer only identifies
  // the view and is valid while the parent holds it.
  desktop::View* below = root.addSubview(
      std::make_unique<desktop::View>(MakeRect(10, 10, 50, 50)));
  desktop::View* above = root.addSubview(
      std::make_unique<desktop::View>(MakeRect(30, 30, 50, 50)));
  desktop::View* nested = above->addSubview(
      std::make_unique<desktop::View>(MakeRect(0, 0, 10, 10)));
  EXPECT_EQ(root.hitTest({15, 15}), below);
  EXPECT_EQ(root.hitTest({35, 35}), nested);
  // This point is in both children. The one added later lies on top and wins.
  EXPECT_EQ(root.hitTest({45, 45}), above);
  EXPECT_EQ(root.hitTest({95, 5}), &root);
  // The far edges are exclusive, so (100, 100) is just outside a 100 by 100 view and nothing is
  // hit.
  EXPECT_EQ(root.hitTest({100, 100}), nullptr);
  // Window point (35, 38) lies at (5, 8) in |above|.
  EXPECT_EQ(above->convertPointFromView({35, 38}, nullptr),
            (desktop::Point{5, 8}));
  // The origins add up along the parents: (1, 2) + (0, 0) + (30, 30) = (31, 32).
  EXPECT_EQ(nested->convertPointToWindow({1, 2}), (desktop::Point{31, 32}));
}

TEST(OpenGLPixelFormatTest, AttributeListsMustBeCompleteAndKnown) {
  using desktop::OpenGLPixelFormat;
  // A list must end in 0, and the depth attribute consumes the entry after it as its value. So 24
  // is accepted there without being looked up as an attribute, while a list that stops right after
  // the depth attribute is incomplete. A lone 0 is a valid, empty list.
  struct Case {
    std::vector<uint32_t> attributes;
    bool valid;
  } cases[] = {
      {{desktop::NSOpenGLPFAWindow, desktop::NSOpenGLPFADoubleBuffer,
        desktop::NSOpenGLPFADepthSize, 32, 0},
       true},
      {{0}, true},
      {{desktop::NSOpenGLPFAWindow}, false},     // not terminated
      {{desktop::NSOpenGLPFADepthSize}, false},  // value missing
      {{desktop::NSOpenGLPFADepthSize, 24, 0}, true},
      {{9999, 0}, false},  // unknown attribute
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenGLPixelFormat::initWithAttributes(c.attributes) != nullptr,
              c.valid);
  }
}

// Supplies data only on request, by writing it back into the pasteboard during the callback, and
// counts the requests.
class CountingOwner : public desktop::PasteboardOwner {
 public:
  void pasteboardProvideDataForType(desktop::Pasteboard* pasteboard,
                                    const std::string& type) override {
    ++asked;
    pasteboard->setString("late " + type, type);
  }
  // Counts requests over all types together.
  int asked = 0;
};

TEST(HeadlessPasteboardTest, ProvidesLazilyAndRefusesUndeclaredTypes) {
  desktop::headless::HeadlessPasteboard pb;
  CountingOwner owner;
  pb.declareTypes({"a"}, &owner);
  // Type "a" is already declared; adding it again neither duplicates it nor changes the order.
  pb.addTypes({"b", "a"}, &owner);
  EXPECT_EQ(pb.types(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(pb.setString("x", "undeclared"));
  EXPECT_FALSE(pb.stringForType("undeclared").has_value());

  EXPECT_EQ(pb.stringForType("b"), "late b");
  EXPECT_EQ(pb.stringForType("b"), "late b");
  // The first read of "b" asked the owner and stored the answer, so the second needed no callback.
  // The earlier read of the undeclared type did not ask the owner either, or the count would be 2.
  EXPECT_EQ(owner.asked, 1);

  // A new declaration drops the old types and their data.
  pb.declareTypes({"c"}, nullptr);
  EXPECT_FALSE(pb.hasType("b"));
  // A type declared without an owner exists, but has no data until someone sets it.
  EXPECT_FALSE(pb.dataForType("c").has_value());
}

// A monitor returns the event to pass it on, or an empty optional to swallow it. Monitors run in
// the order they were added, and a swallowed event reaches none of the later ones.
TEST(HeadlessEventMonitorTest, MatchesByMaskAndStopsWhenSwallowed) {
  desktop::headless::HeadlessEventMonitor monitors;
  std::vector<std::string> seen;
  monitors.addLocalMonitorForEventsMatchingMask(
      desktop::NSScrollWheelMask, [&](const desktop::Event& e) {
        seen.push_back("wheel");
        return std::optional<desktop::Event>(e);
      });
  desktop::EventMonitorId key = monitors.addLocalMonitorForEventsMatchingMask(
      desktop::EventMaskFromType(desktop::NSKeyDown),
      [&](const desktop::Event&) {
        seen.push_back("key");
        return std::optional<desktop::Event>();
      });
  monitors.addLocalMonitorForEventsMatchingMask(
      desktop::EventMaskFromType(desktop::NSKeyDown),
      [&](const desktop::Event& e) {
        seen.push_back("after key");
        return std::optional<desktop::Event>(e);
      });

  EXPECT_TRUE(monitors.Dispatch(desktop::Event(desktop::NSScrollWheel)));
  // The second monitor swallows the key event, so Dispatch reports that nothing is left to deliver
  // and "after key" is not recorded.
  EXPECT_FALSE(monitors.Dispatch(desktop::Event(desktop::NSKeyDown)));
  EXPECT_EQ(seen, (std::vector<std::string>{"wheel", "key"}));

  monitors.removeMonitor(key);
  monitors.removeMonitor(12345);  // unknown: ignored
  EXPECT_EQ(monitors.count(), 2u);
  // With the swallowing monitor gone, the same event type now gets through to the last one.
  EXPECT_TRUE(monitors.Dispatch(desktop::Event(desktop::NSKeyDown)));
  EXPECT_EQ(seen.back(), "after key");
}

TEST(UniformTypeTest, PreferredIdentifiers) {
  using desktop::UTTypeCreatePreferredIdentifierForTag;
  EXPECT_EQ(UTTypeCreatePreferredIdentifierForTag(desktop::kUTTagClassMIMEType,
                                                  "text/plain"),
            "public.plain-text");
  // MIME types are matched without regard to case.
  EXPECT_EQ(UTTypeCreatePreferredIdentifierForTag(desktop::kUTTagClassMIMEType,
                                                  "IMAGE/PNG"),
            "public.png");
  EXPECT_EQ(UTTypeCreatePreferredIdentifierForTag(
                desktop::kUTTagClassFilenameExtension, "pdf"),
            "com.adobe.pdf");
  // An unknown MIME type is not an error: the identifier is built from a fixed prefix and the type
  // itself, so different unknown types stay distinct.
  EXPECT_EQ(UTTypeCreatePreferredIdentifierForTag(desktop::kUTTagClassMIMEType,
                                                  "application/x-qor"),
            "dyn.mime.application/x-qor");
  EXPECT_EQ(
      UTTypeCreatePreferredIdentifierForTag(desktop::kUTTagClassMIMEType, ""),
      "");
  EXPECT_EQ(UTTypeCreatePreferredIdentifierForTag("other", "text/plain"), "");
}

}  // namespace
