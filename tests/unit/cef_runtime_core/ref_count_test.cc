// Reference counting of API objects and CefRefPtr.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "include/cef_base.h"

namespace {

// Follows objects from their first reference to their deletion, by hand with AddRef and Release
// and then through CefRefPtr. Counted adds one to its creator's integer when destroyed, so that
// integer must outlive the object. A new object has no reference until AddRef is called or a
// CefRefPtr takes it.
class Counted : public virtual CefBaseRefCounted {
 public:
  explicit Counted(int* deletions) : deletions_(deletions) {}
  ~Counted() override { ++*deletions_; }

 private:
  int* deletions_;
  IMPLEMENT_REFCOUNTING(Counted);
};

TEST(RefCountTest, ReleaseReportsDeletion) {
  int deletions = 0;
  Counted* obj = new Counted(&deletions);
  EXPECT_FALSE(obj->HasAtLeastOneRef());
  obj->AddRef();
  EXPECT_TRUE(obj->HasOneRef());
  obj->AddRef();
  EXPECT_FALSE(obj->HasOneRef());
  EXPECT_TRUE(obj->HasAtLeastOneRef());
  EXPECT_FALSE(obj->Release());
  EXPECT_TRUE(obj->HasOneRef());
  EXPECT_EQ(0, deletions);
  // Two references were added, so the first Release returned false and this one returns true. The
  // object is gone afterwards and must not be touched.
  EXPECT_TRUE(obj->Release());
  EXPECT_EQ(1, deletions);
}

TEST(RefCountTest, RefPtrCopiesMovesAndResets) {
  int deletions = 0;
  CefRefPtr<Counted> a = new Counted(&deletions);
  EXPECT_TRUE(a->HasOneRef());
  {
    CefRefPtr<Counted> b = a;
    EXPECT_FALSE(a->HasOneRef());
    // The move hands over b's reference without adding one, so the end of the block leaves only
    // a's.
    CefRefPtr<Counted> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a, c);
  }
  EXPECT_TRUE(a->HasOneRef());
  CefRefPtr<CefBaseRefCounted> base = a;
  a = nullptr;
  EXPECT_EQ(0, deletions);
  // The last reference is held through the base type, and the destructor of Counted must still
  // run.
  base = nullptr;
  EXPECT_EQ(1, deletions);
}

CefRefPtr<Counted> NothingAsNull() {
  return NULL;  // Framework code writes both NULL and nullptr.
}

CefRefPtr<Counted> NothingAsNullptr() {
  return nullptr;
}

TEST(RefCountTest, RefPtrTakesNullAndNullptr) {
  int deletions = 0;
  CefRefPtr<Counted> a = NULL;
  EXPECT_FALSE(a);
  EXPECT_TRUE(a == NULL);
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(nullptr == a);
  EXPECT_FALSE(NothingAsNull());
  EXPECT_FALSE(NothingAsNullptr());
  a = new Counted(&deletions);
  EXPECT_TRUE(a != NULL);
  a = NULL;
  EXPECT_EQ(1, deletions);
  CefRefPtr<Counted> b(new Counted(&deletions));
  b = nullptr;
  EXPECT_EQ(2, deletions);
}

TEST(RefCountTest, ConcurrentAddRefRelease) {
  int deletions = 0;
  CefRefPtr<Counted> obj = new Counted(&deletions);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The threads only read obj, whose own reference keeps the count above zero. A lost update
    // among the 40,000 copies would leave a wrong count or delete the object early.
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        CefRefPtr<Counted> copy = obj;
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_TRUE(obj->HasOneRef());
  EXPECT_EQ(0, deletions);
}

}  // namespace
