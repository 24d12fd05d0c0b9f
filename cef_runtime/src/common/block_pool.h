// Per-thread free lists of fixed-size memory blocks for the small objects
// that every process message creates and drops by the dozen (value nodes and
// handles). Taking a block from a list is far cheaper than the general
// allocator. A block freed on another thread than the one that allocated it
// simply joins that thread's list. AddressSanitizer builds allocate every
// block plainly, so that use after free and leaks are reported as usual (a
// block kept on a list would look leaked to a mid-run leak check).
#ifndef CEF_RUNTIME_SRC_COMMON_BLOCK_POOL_H_
#define CEF_RUNTIME_SRC_COMMON_BLOCK_POOL_H_

#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CEF_RUNTIME_PLAIN_BLOCKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CEF_RUNTIME_PLAIN_BLOCKS 1
#endif

namespace cef_runtime {

template <size_t kSize>
class BlockPool {
 public:
  // Blocks kept per thread; more are returned to the general allocator.
  static constexpr size_t kMaxKept = 256;

  // Whether freed blocks are kept for reuse in this build.
  static constexpr bool kPooling =
#if defined(CEF_RUNTIME_PLAIN_BLOCKS)
      false;
#else
      true;
#endif

  static void* Allocate() {
    if (kPooling) {
      List& list = Local();
      if (Block* b = list.head) {
        list.head = b->next;
        --list.count;
        return b;
      }
    }
    return ::operator new(kSize);
  }

  static void Free(void* p) {
    if (kPooling) {
      List& list = Local();
      if (!list.closed && list.count < kMaxKept) {
        Block* b = static_cast<Block*>(p);
        b->next = list.head;
        list.head = b;
        ++list.count;
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  static_assert(kSize >= sizeof(void*), "a block holds the list link");
  struct Block {
    Block* next;
  };
  // Trivially destructible, so that it stays usable for objects freed late
  // in the thread's exit (after the reaper has run).
  struct List {
    Block* head;
    size_t count;
    bool closed;
  };
  // Returns the thread's blocks when the thread ends; later frees go
  // straight to the general allocator.
  struct Reaper {
    ~Reaper() {
      List& list = Local();
      list.closed = true;
      while (Block* b = list.head) {
        list.head = b->next;
        ::operator delete(b);
      }
      list.count = 0;
    }
  };
  static List& Local() {
    thread_local List list = {nullptr, 0, false};
    thread_local Reaper reaper;
    (void)reaper;
    return list;
  }
};

// A standard allocator that serves single objects from BlockPool, for
// std::allocate_shared.
template <typename T>
struct PooledAllocator {
  using value_type = T;
  PooledAllocator() = default;
  template <typename U>
  PooledAllocator(const PooledAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n == 1)
      return static_cast<T*>(BlockPool<sizeof(T)>::Allocate());
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n == 1)
      BlockPool<sizeof(T)>::Free(p);
    else
      ::operator delete(p);
  }
  template <typename U>
  bool operator==(const PooledAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const PooledAllocator<U>&) const {
    return false;
  }
};

// Class-level allocation from BlockPool: derive `final` classes from
// PooledObject<TheClass>.
template <typename T>
struct PooledObject {
  static void* operator new(size_t size) {
    return size == sizeof(T) ? BlockPool<sizeof(T)>::Allocate()
                             : ::operator new(size);
  }
  static void operator delete(void* p, size_t size) {
    if (size == sizeof(T))
      BlockPool<sizeof(T)>::Free(p);
    else
      ::operator delete(p);
  }
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_BLOCK_POOL_H_
