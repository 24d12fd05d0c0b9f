#include "common/block_pool.h"

#include <memory>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace cef_runtime {
namespace {

struct Small {
  char bytes[48];
};
using Pool = BlockPool<sizeof(Small)>;

TEST(BlockPoolTest, FreedBlocksAreReusedOnTheSameThread) {
  if (!Pool::kPooling)
    GTEST_SKIP() << "plain allocation in sanitizer builds";
  void* a = Pool::Allocate();
  Pool::Free(a);
  EXPECT_EQ(a, Pool::Allocate());
  Pool::Free(a);
}

// More frees than the pool keeps, frees of blocks another thread allocated,
// and a thread ending with blocks in its pool: every block stays usable and
// none is handed out twice.
TEST(BlockPoolTest, BlocksCrossThreadsAndOverflowTheKeptCount) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < Pool::kMaxKept * 2; ++i)
    blocks.push_back(Pool::Allocate());
  std::thread other([&blocks]() {
    for (void* b : blocks)
      Pool::Free(b);
    std::vector<void*> again;
    for (size_t i = 0; i < 16; ++i)
      again.push_back(Pool::Allocate());
    for (void* b : again)
      Pool::Free(b);
  });
  other.join();

  std::vector<void*> mine;
  for (size_t i = 0; i < 8; ++i) {
    mine.push_back(Pool::Allocate());
    static_cast<Small*>(mine.back())->bytes[0] = static_cast<char>(i);
  }
  for (size_t i = 0; i < mine.size(); ++i) {
    for (size_t j = i + 1; j < mine.size(); ++j)
      EXPECT_NE(mine[i], mine[j]);
    EXPECT_EQ(static_cast<char>(i), static_cast<Small*>(mine[i])->bytes[0]);
  }
  for (void* b : mine)
    Pool::Free(b);
}

TEST(BlockPoolTest, AllocatorServesSharedObjectsAndArrays) {
  PooledAllocator<Small> alloc;
  auto shared = std::allocate_shared<Small>(alloc);
  shared->bytes[47] = 'z';
  EXPECT_EQ('z', shared->bytes[47]);
  Small* many = alloc.allocate(3);
  many[2].bytes[0] = 'y';
  alloc.deallocate(many, 3);
}

}  // namespace
}  // namespace cef_runtime
