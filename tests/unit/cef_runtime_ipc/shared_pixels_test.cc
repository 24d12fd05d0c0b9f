// SharedPixels and descriptor passing over a Channel: a block written on
// one side is read on the other after its descriptor crossed the socket
// with a frame; blocks that are too small or could shrink are refused, and
// descriptors a peer floods with are bounded.
#include "ipc/shared_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "gtest/gtest.h"
#include "ipc/channel.h"
#include "tests/unit/cef_runtime_ipc/read_envelopes.h"

namespace cef_runtime {
namespace ipc {
namespace {

Envelope Painted(int value) {
  Envelope e;
  e.kind = EnvelopeKind::kControl;
  e.browser_id = 1;
  e.name = "painted";
  e.args = CefListValue::Create();
  e.args->SetInt(0, value);
  return e;
}

TEST(SharedPixelsTest, ABlockSentWithAFrameShowsWhatTheSenderWrote) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  const size_t size = 64 * 48 * 4;
  std::unique_ptr<SharedPixels> block = SharedPixels::Create(size);
  ASSERT_TRUE(block);
  std::memset(block->data(), 0x5a, size);
  ASSERT_TRUE(a->Send(Painted(1)));
  ASSERT_TRUE(a->SendWithDescriptor(Painted(2), block->fd()));
  std::vector<Envelope> got = ReadEnvelopes(b.get(), 2);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(2, got[1].args->GetInt(0));
  std::unique_ptr<SharedPixels> mapped =
      SharedPixels::MapReadOnly(b->TakeDescriptor(), size);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(-1, b->TakeDescriptor());
  EXPECT_EQ(0x5a, mapped->data()[0]);
  EXPECT_EQ(0x5a, mapped->data()[size - 1]);
  // Later writes show through the same mapping.
  block->data()[10] = 0x11;
  EXPECT_EQ(0x11, mapped->data()[10]);
}

TEST(SharedPixelsTest, ABlockSmallerThanTheFrameIsRefused) {
  std::unique_ptr<SharedPixels> block = SharedPixels::Create(1024);
  ASSERT_TRUE(block);
  EXPECT_FALSE(SharedPixels::MapReadOnly(dup(block->fd()), 4096));
  EXPECT_TRUE(SharedPixels::MapReadOnly(dup(block->fd()), 1024));
  EXPECT_FALSE(SharedPixels::MapReadOnly(-1, 1024));
  EXPECT_FALSE(SharedPixels::Create(0));
}

TEST(SharedPixelsTest, ABlockThatCouldShrinkIsRefused) {
  const int fd = memfd_create("unsealed", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ftruncate(fd, 4096));
  EXPECT_FALSE(SharedPixels::MapReadOnly(fd, 4096));
}

TEST(SharedPixelsTest, DescriptorsAPeerFloodsWithAreBounded) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  std::unique_ptr<SharedPixels> block = SharedPixels::Create(4096);
  ASSERT_TRUE(block);
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(a->SendWithDescriptor(Painted(i), block->fd()));
  std::vector<Envelope> got = ReadEnvelopes(b.get(), 100);
  EXPECT_EQ(100u, got.size());
  int held = 0;
  for (int fd = b->TakeDescriptor(); fd >= 0; fd = b->TakeDescriptor()) {
    ++held;
    close(fd);
  }
  EXPECT_GT(held, 0);
  EXPECT_LE(held, 16);
}

}  // namespace
}  // namespace ipc
}  // namespace cef_runtime
