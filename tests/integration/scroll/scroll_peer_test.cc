// End to end through the real processes: qor-peer turns the wheel over a
// box until it passes the turn to the frame, and the view is written. Every
// scroll case also runs in the test's own process
// (tests/unit/cef_runtime_interaction/scroll_test.cc).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/peer_runner.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using qor_test::ConsoleLinesStartingWith;
using qor_test::PeerRun;
using qor_test::PngPicture;

// Runs `page` with `input` and writes the 400x300 view to `png`; the run
// ends 1.5 s after the load, time for every input and the scroll events
// after it.
PeerRun RunPage(const std::string& page,
                const std::vector<std::string>& input,
                const std::string& png) {
  return qor_test::RunPeerWithInput(qor_test::TestPage("scroll", page), input,
                                    qor_test::InputRunOptions{"400x300", png});
}

// Probes of boxes.html: inside the scrolling box (red at first, green once
// it scrolled 50 px or more), beside it, and in the wide box (blue at
// first, magenta once it scrolled 300 px across).
constexpr int kInBoxX = 60, kInBoxY = 40;
constexpr int kBesideX = 300, kBesideY = 40;
constexpr int kInWideX = 40, kInWideY = 170;

class ScrollPeerTest : public ::testing::Test {
 protected:
  std::string Png() { return dir_.path() + "/view.png"; }
  qor_test::TempDir dir_{"qor-scroll"};
};

TEST_F(ScrollPeerTest, AWheelOverABoxAtItsEndScrollsTheFrame) {
  // The box's content is 250 px in 100: a turn of 500 ends it at 150.
  const PeerRun run =
      RunPage("boxes.html",
              {"--wheel", "60,40,0,-500", "--wheel", "60,40,0,-100"}, Png());
  ASSERT_EQ(run.exit_status, 0) << run.Transcript();
  const std::vector<std::string> box =
      ConsoleLinesStartingWith(run, "box-scroll");
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.back(), "box-scroll 150");
  // At the document, bubbling to the window.
  EXPECT_EQ(ConsoleLinesStartingWith(run, "frame-scroll"),
            std::vector<std::string>{"frame-scroll 100 true"});
  EXPECT_EQ(ConsoleLinesStartingWith(run, "window-scroll"),
            std::vector<std::string>{"window-scroll 100"});
  PngPicture picture(Png());
  ASSERT_TRUE(picture.ok());
  // The box went up with the frame: its old place shows the page.
  EXPECT_EQ(picture.At(kInBoxX, kInBoxY), 0xffffffu);
}

}  // namespace
