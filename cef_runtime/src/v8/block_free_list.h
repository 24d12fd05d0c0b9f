// A per-thread free list of fixed-size blocks for classes whose objects are
// made and freed at a high rate (V8 value wrappers and object data). V8
// values belong to the renderer's main thread (weak callbacks run there too),
// so each thread keeps its own list and no lock is needed.
#ifndef CEF_RUNTIME_SRC_V8_BLOCK_FREE_LIST_H_
#define CEF_RUNTIME_SRC_V8_BLOCK_FREE_LIST_H_

#include <cstddef>
#include <new>

namespace cef_runtime {

// Serves class T's operator new/delete: blocks of sizeof(T) are kept (up to
// kMaxBlocks per thread) and reused instead of going back to the heap.
template <typename T, size_t kMaxBlocks = 4096>
class BlockFreeList {
 public:
  static void* Allocate(size_t size) {
    if (size == sizeof(T) && head_) {
      Block* block = head_;
      head_ = block->next;
      --count_;
      return block;
    }
    return ::operator new(size);
  }

  static void Free(void* memory) {
    if (count_ < kMaxBlocks) {
      Block* block = static_cast<Block*>(memory);
      block->next = head_;
      head_ = block;
      ++count_;
      return;
    }
    ::operator delete(memory);
  }

 private:
  struct Block {
    Block* next;
  };
  static_assert(sizeof(T) >= sizeof(Block), "blocks must hold a link");

  static thread_local Block* head_;
  static thread_local size_t count_;
};

template <typename T, size_t kMaxBlocks>
thread_local typename BlockFreeList<T, kMaxBlocks>::Block*
    BlockFreeList<T, kMaxBlocks>::head_ = nullptr;
template <typename T, size_t kMaxBlocks>
thread_local size_t BlockFreeList<T, kMaxBlocks>::count_ = 0;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_BLOCK_FREE_LIST_H_
