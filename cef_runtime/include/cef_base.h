// Reference counting for every API object: CefBaseRefCounted is the virtual
// base, CefRefCount the thread-safe counter, IMPLEMENT_REFCOUNTING the macro a
// concrete class uses to supply AddRef/Release/HasOneRef.
#ifndef CEF_INCLUDE_CEF_BASE_H_
#define CEF_INCLUDE_CEF_BASE_H_

#include <atomic>

#include "include/base/cef_build.h"
#include "include/base/cef_macros.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_types_wrappers.h"

class CefBaseRefCounted {
 public:
  // Adds one reference.
  virtual void AddRef() const = 0;
  // Drops one reference; returns true when that deleted the object.
  virtual bool Release() const = 0;
  // True when exactly one reference is held.
  virtual bool HasOneRef() const = 0;
  // True when at least one reference is held.
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  virtual ~CefBaseRefCounted() {}
};

// Atomic counter: AddRef adds, Release subtracts with a full barrier and
// reports when the count reached zero.
class CefRefCount {
 public:
  CefRefCount() : ref_count_(0) {}

  void AddRef() const { ref_count_.fetch_add(1, std::memory_order_relaxed); }
  bool Release() const {
    return ref_count_.fetch_sub(1, std::memory_order_seq_cst) == 1;
  }
  bool HasOneRef() const {
    return ref_count_.load(std::memory_order_seq_cst) == 1;
  }
  bool HasAtLeastOneRef() const {
    return ref_count_.load(std::memory_order_seq_cst) >= 1;
  }

 private:
  mutable std::atomic<int> ref_count_;
  DISALLOW_COPY_AND_ASSIGN(CefRefCount);
};

#define IMPLEMENT_REFCOUNTING(ClassName)          \
 public:                                          \
  void AddRef() const override {                  \
    ref_count_.AddRef();                          \
  }                                               \
  bool Release() const override {                 \
    if (ref_count_.Release()) {                   \
      delete static_cast<const ClassName*>(this); \
      return true;                                \
    }                                             \
    return false;                                 \
  }                                               \
  bool HasOneRef() const override {               \
    return ref_count_.HasOneRef();                \
  }                                               \
  bool HasAtLeastOneRef() const override {        \
    return ref_count_.HasAtLeastOneRef();         \
  }                                               \
                                                  \
 private:                                         \
  CefRefCount ref_count_

#endif  // CEF_INCLUDE_CEF_BASE_H_
