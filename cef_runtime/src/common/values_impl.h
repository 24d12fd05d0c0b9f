// Runtime-internal helpers of the value containers (include/cef_values.h).
#ifndef CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_
#define CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_values.h"

namespace cef_runtime {

// The stored form of one value (defined in values_impl.cc).
struct ValueNode;

// A reference to the data of |list| for the object that keeps |list| as the
// owner of that data (a process message): it reports IsOwned() true, so a
// container it is set into copies it, and it becomes invalid when |list|
// ends. Null when |list| is null or invalid.
CefRefPtr<CefListValue> MakeReference(const CefRefPtr<CefListValue>& list,
                                      bool read_only);
// MakeReference(list, true).
CefRefPtr<CefListValue> MakeReadOnly(const CefRefPtr<CefListValue>& list);
CefRefPtr<CefDictionaryValue> MakeReadOnly(
    CefRefPtr<CefDictionaryValue> dictionary);

// A read-only handle that takes over the tree of |list|, which must be a
// writable list that owns its tree (null otherwise). |list| keeps referring to
// the data but no longer ends its life.
CefRefPtr<CefListValue> TakeAsReadOnly(const CefRefPtr<CefListValue>& list);

// Receives the stored data of a tree in order, for serialisers: containers
// are bracketed by their start and end, a dictionary's values each follow
// their key. Returning false from any call stops the walk.
class ValueTreeVisitor {
 public:
  virtual ~ValueTreeVisitor() = default;
  virtual bool OnNull() = 0;
  virtual bool OnBool(bool value) = 0;
  virtual bool OnInt(int value) = 0;
  virtual bool OnDouble(double value) = 0;
  virtual bool OnString(const std::u16string& value) = 0;
  virtual bool OnBinary(const uint8_t* data, size_t size) = 0;
  virtual bool OnListStart(size_t size) = 0;
  virtual bool OnListEnd() = 0;
  virtual bool OnDictionaryStart(size_t size) = 0;
  virtual bool OnKey(const std::u16string& key) = 0;
  virtual bool OnDictionaryEnd() = 0;
};

// Walks |list|, its own start and end included, without a handle per value.
// False when |list| is null or invalid or the visitor stopped the walk.
bool VisitList(const CefRefPtr<CefListValue>& list, ValueTreeVisitor* visitor);

// Builds a new list tree value by value in the order a serialiser wrote it,
// without a handle per value: for decoders. The root list is open from the
// start; every value goes into the innermost open container, in a
// dictionary under the key set just before it.
class ListTreeBuilder {
 public:
  ListTreeBuilder();
  ~ListTreeBuilder();
  ListTreeBuilder(const ListTreeBuilder&) = delete;
  ListTreeBuilder& operator=(const ListTreeBuilder&) = delete;

  // Room for |size| values in the innermost open list.
  void Reserve(size_t size);
  void AddNull();
  void AddBool(bool value);
  void AddInt(int value);
  void AddDouble(double value);
  // False (and nothing added) when |utf8| is not well-formed UTF-8.
  bool AddString(const char* utf8, size_t size);
  void AddBinary(const uint8_t* data, size_t size);
  void StartList();
  void StartDictionary();
  enum class KeyResult { kOk, kIllFormed, kDuplicate };
  // The key of the next value in the innermost (dictionary) container.
  KeyResult SetKey(const char* utf8, size_t size);
  // Closes the innermost container other than the root.
  void End();
  // The root list as a new writable value; the builder is spent.
  CefRefPtr<CefListValue> Finish();

 private:
  // The container the next value goes into.
  ValueNode* Innermost() const;
  ValueNode* Add(CefValueType type);

  std::shared_ptr<ValueNode> root_;
  // Containers opened inside the root, innermost last.
  std::vector<ValueNode*> open_;
  std::u16string key_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_
