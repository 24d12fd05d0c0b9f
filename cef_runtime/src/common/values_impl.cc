// Value containers. Data lives in a tree of nodes; every API object is a
// handle on one node. A handle created by Create() owns its tree until the
// tree moves into a container, which detaches the handle; handles read from a
// container refer to a node inside it. A node removed or replaced
// in its container, or a tree whose owner is gone, is marked invalid, so that
// handles on it report IsValid() false instead of touching stale data.
#include "common/values_impl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/block_pool.h"
#include "common/exact_cast.h"
#include "common/utf_conversion.h"

namespace cef_runtime {

// Implements the CEF value, binary, dictionary and list objects as light handles over shared tree
// nodes. Reads go from a handle to its node and fall back to a default when the handle is invalid
// or the type differs. Writes first check that the handle is writable, then find or add a slot and
// either rewrite its simple data in place or swap in another node. Complex data goes through
// AdoptInto, which moves a root tree or copies data owned elsewhere. ListTreeBuilder fills a tree
// directly without handles, and VisitList reports one to a visitor, depth first.
struct ValueNode;
using NodePtr = std::shared_ptr<ValueNode>;

// One struct serves all value types: |type| says which field carries the data, and the others stay
// at their defaults. Read-only state is not kept here but in each handle, so a read-only and a
// writable handle can share one node.
struct ValueNode {
  explicit ValueNode(CefValueType t) : type(t) {}

  CefValueType type;
  bool bool_value = false;
  int int_value = 0;
  double double_value = 0;
  std::u16string string_value;
  std::vector<uint8_t> binary;
  // Ordered by key, which DeepEqual relies on to walk two dictionaries in step, and which fixes
  // the order of GetKeys and of visits.
  std::map<std::u16string, NodePtr> dict;
  std::vector<NodePtr> list;
  // The container node holding this one; null for a root.
  ValueNode* parent = nullptr;
  // Cleared by Invalidate and not set again, so an invalidated handle stays invalid. It matters
  // for binary, dictionary and list nodes; the readers of simple data do not look at it.
  bool valid = true;
};

namespace {

using Node = ValueNode;

// The node and its reference count share one allocation, obtained through PooledAllocator. The new
// node is valid and has no parent; whoever stores it in a container must set the link.
NodePtr NewNode(CefValueType type) {
  return std::allocate_shared<Node>(PooledAllocator<Node>(), type);
}

// Marks the whole subtree, since handles may refer to nodes at any depth. Handles share ownership
// of their node, so it can outlive its container; |parent| is a raw pointer and has to be cleared
// here, or a later IsOwned() or ancestor walk would follow it to a freed node.
void Invalidate(Node* node) {
  node->valid = false;
  node->parent = nullptr;
  for (auto& entry : node->dict)
    Invalidate(entry.second.get());
  for (auto& child : node->list)
    Invalidate(child.get());
}

// Binary data of size zero does not count as empty here; the test is about dictionaries and lists
// without entries.
bool IsEmptyContainer(const Node& node) {
  return (node.type == VTYPE_DICTIONARY && node.dict.empty()) ||
         (node.type == VTYPE_LIST && node.list.empty());
}

// Builds an independent tree whose root has no parent. With |exclude_empty_children| the test runs
// on the finished copy of a child, so emptiness spreads upward: {a: {b: {}}} first loses b, then
// a, and gives {}. The root is returned even when empty.
NodePtr DeepCopy(const Node& from, bool exclude_empty_children) {
  auto copy = NewNode(from.type);
  copy->bool_value = from.bool_value;
  copy->int_value = from.int_value;
  copy->double_value = from.double_value;
  copy->string_value = from.string_value;
  copy->binary = from.binary;
  for (const auto& entry : from.dict) {
    NodePtr child = DeepCopy(*entry.second, exclude_empty_children);
    if (exclude_empty_children && IsEmptyContainer(*child))
      continue;
    child->parent = copy.get();
    copy->dict.emplace(entry.first, std::move(child));
  }
  for (const auto& item : from.list) {
    NodePtr child = DeepCopy(*item, exclude_empty_children);
    // Skipping an item closes the gap, so later indexes move down: [1, [], 2] is copied as [1, 2].
    if (exclude_empty_children && IsEmptyContainer(*child))
      continue;
    child->parent = copy.get();
    copy->list.push_back(std::move(child));
  }
  return copy;
}

// Types must match first, so INT 1 and DOUBLE 1.0 differ although both read as the same double.
// Doubles compare with ==, so a NaN is unequal even to itself.
bool DeepEqual(const Node& a, const Node& b) {
  if (a.type != b.type)
    return false;
  switch (a.type) {
    case VTYPE_BOOL:
      return a.bool_value == b.bool_value;
    case VTYPE_INT:
      return a.int_value == b.int_value;
    case VTYPE_DOUBLE:
      return a.double_value == b.double_value;
    case VTYPE_STRING:
      return a.string_value == b.string_value;
    case VTYPE_BINARY:
      return a.binary == b.binary;
    case VTYPE_DICTIONARY: {
      if (a.dict.size() != b.dict.size())
        return false;
      auto ia = a.dict.begin();
      auto ib = b.dict.begin();
      // Equal sizes were checked above, so testing |ia| alone also keeps |ib| in range. Both maps
      // are sorted, so equal dictionaries have equal keys at each step.
      for (; ia != a.dict.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !DeepEqual(*ia->second, *ib->second))
          return false;
      }
      return true;
    }
    case VTYPE_LIST: {
      if (a.list.size() != b.list.size())
        return false;
      for (size_t i = 0; i < a.list.size(); ++i) {
        if (!DeepEqual(*a.list[i], *b.list[i]))
          return false;
      }
      return true;
    }
    default:
      // Reached by null nodes, which carry no data to compare.
      return true;
  }
}

// True when |ancestor| is |node| or holds it (directly or deeper).
bool IsAncestorOrSelf(const Node* ancestor, const Node* node) {
  // Climbs the raw parent links up to the root, so the cost is the depth of |node| and not the
  // size of the tree.
  for (; node; node = node->parent) {
    if (node == ancestor)
      return true;
  }
  return false;
}

NodePtr NewBool(bool v) {
  auto n = NewNode(VTYPE_BOOL);
  n->bool_value = v;
  return n;
}
NodePtr NewInt(int v) {
  auto n = NewNode(VTYPE_INT);
  n->int_value = v;
  return n;
}
NodePtr NewDouble(double v) {
  auto n = NewNode(VTYPE_DOUBLE);
  n->double_value = v;
  return n;
}
NodePtr NewString(const CefString& v) {
  auto n = NewNode(VTYPE_STRING);
  n->string_value = v.utf16();
  return n;
}

// Simple types are the ones whose node may be shared between values and containers; binary,
// dictionary and list data is reached through handles instead.
bool IsSimpleType(CefValueType type) {
  return type == VTYPE_NULL || type == VTYPE_BOOL || type == VTYPE_INT ||
         type == VTYPE_DOUBLE || type == VTYPE_STRING;
}

bool ReadBool(const Node* n) {
  return n && n->type == VTYPE_BOOL && n->bool_value;
}
// Only an INT reads as int; a DOUBLE gives 0.
int ReadInt(const Node* n) {
  return n && n->type == VTYPE_INT ? n->int_value : 0;
}
// An INT also reads as double.
double ReadDouble(const Node* n) {
  if (!n)
    return 0;
  if (n->type == VTYPE_DOUBLE)
    return n->double_value;
  if (n->type == VTYPE_INT)
    return n->int_value;
  return 0;
}
CefString ReadString(const Node* n) {
  return n && n->type == VTYPE_STRING ? CefString(n->string_value)
                                      : CefString();
}

// A handle on one node of a tree (shared by the three complex kinds).
class NodeHandle {
 public:
  // |owns_root| makes the destructor invalidate the tree and lets AdoptInto move it, so at most
  // one handle per tree should have it. |read_only| limits this handle alone, not others on the
  // same node.
  NodeHandle(NodePtr node, bool owns_root, bool read_only)
      : node_(std::move(node)), owns_root_(owns_root), read_only_(read_only) {}
  // Other handles may still share nodes of this tree, so their memory can live on; marking them
  // invalid is what ends their use.
  ~NodeHandle() {
    if (owns_root_ && node_ && node_->valid)
      Invalidate(node_.get());
  }

  bool valid() const { return node_ && node_->valid; }
  bool writable() const { return valid() && !read_only_; }
  // A handle that does not own its tree refers to data that something else
  // owns: a container above it, or the object that holds the tree (a process
  // message's argument list).
  bool owned() const {
    // A handle fresh from Create() has no parent and owns its root, so this is false. One read
    // from a container has a parent, and one whose root was released no longer owns it, so both
    // give true.
    return valid() && (node_->parent != nullptr || !owns_root_);
  }
  bool read_only() const { return read_only_; }
  const NodePtr& node() const { return node_; }
  bool owns_root() const { return owns_root_; }
  // Hands the tree over to another handle: this one no longer invalidates it.
  void ReleaseRoot() { owns_root_ = false; }

  // The node to store in |container| for this handle's data. When this
  // handle owns a root that is not |container|'s ancestor, the node itself
  // moves into the container and this handle is detached from it (invalid
  // from then on); data owned by something else, or a container stored into
  // its own tree, is copied and this handle stays as it was. Null when the
  // handle is invalid.
  NodePtr AdoptInto(Node* container) {
    if (!valid())
      return nullptr;
    // Moving a tree into one of its own nodes would make a cycle of shared pointers: it would
    // never be freed, and Invalidate would recurse without end. The ancestor test sends that case
    // to the copy below.
    if (owns_root_ && !IsAncestorOrSelf(node_.get(), container)) {
      // After the move |node_| is null, which is what makes valid() false and turns the destructor
      // into a no-op, so the container's new data is not invalidated when this handle goes away.
      owns_root_ = false;
      return std::move(node_);
    }
    return DeepCopy(*node_, false);
  }

 private:
  NodePtr node_;
  bool owns_root_;
  bool read_only_;
};

class BinaryValueImpl;
class DictionaryValueImpl;
class ListValueImpl;

// Declared ahead because ValueImpl and StoreComplexValue need these conversions before the handle
// classes are complete. HandleOf gives null for an object of another implementation, so callers
// test the result.
NodeHandle* HandleOf(const CefRefPtr<CefBinaryValue>& value);
NodeHandle* HandleOf(const CefRefPtr<CefDictionaryValue>& value);
NodeHandle* HandleOf(const CefRefPtr<CefListValue>& value);

// The handles made by these three do not own a root: destroying one leaves the container's data
// valid. A null node or one of another type gives null.
CefRefPtr<CefBinaryValue> BinaryRef(const NodePtr& n, bool read_only);
CefRefPtr<CefDictionaryValue> DictionaryRef(const NodePtr& n, bool read_only);
CefRefPtr<CefListValue> ListRef(const NodePtr& n, bool read_only);

// CefValue: simple data held by value, complex data by a handle.
class ValueImpl final : public CefValue, public PooledObject<ValueImpl> {
 public:
  // Starts as VTYPE_NULL, which counts as valid; VTYPE_INVALID is kept for values whose complex
  // data has been invalidated.
  ValueImpl() : simple_(NewNode(VTYPE_NULL)) {}
  explicit ValueImpl(NodePtr simple) : simple_(std::move(simple)) {}

  // A value read from a container: complex data referenced (read-only when
  // the container is), simple data shared (a shared node is never changed in
  // place, so the value is a copy of what it read, however either side
  // changes later).
  static CefRefPtr<CefValue> FromNode(const NodePtr& n, bool read_only) {
    if (IsSimpleType(n->type))
      return new ValueImpl(n);
    // Starts out holding nothing, which would read as VTYPE_INVALID, until ReferTo installs the
    // handle that matches the node's type.
    CefRefPtr<ValueImpl> value = new ValueImpl(nullptr);
    value->ReferTo(n, read_only);
    return value.get();
  }

  // Makes this value refer to the complex data at |n|.
  void ReferTo(const NodePtr& n, bool read_only) {
    // Whatever the value held before is dropped through Hold. The new handle does not own a root,
    // so the value can be destroyed without touching the container. A node of simple type changes
    // nothing here.
    switch (n->type) {
      case VTYPE_BINARY:
        Hold(BinaryRef(n, read_only), nullptr, nullptr);
        break;
      case VTYPE_DICTIONARY:
        Hold(nullptr, DictionaryRef(n, read_only), nullptr);
        break;
      case VTYPE_LIST:
        Hold(nullptr, nullptr, ListRef(n, read_only));
        break;
      default:
        break;
    }
  }

  bool IsValid() override { return GetType() != VTYPE_INVALID; }
  bool IsOwned() override {
    if (binary_)
      return binary_->IsOwned();
    if (dictionary_)
      return dictionary_->IsOwned();
    if (list_)
      return list_->IsOwned();
    return false;
  }
  // Binary data is always read-only; a dictionary or list is read-only when
  // the held one is. Simple data is this value's own.
  bool IsReadOnly() override {
    if (binary_)
      return true;
    if (dictionary_)
      return dictionary_->IsReadOnly();
    if (list_)
      return list_->IsReadOnly();
    return false;
  }
  bool IsSame(CefRefPtr<CefValue> that) override {
    if (!that)
      return false;
    // Two distinct value objects with simple data are not the same even when they share a node;
    // beyond object identity, sameness means that both refer to one complex node.
    if (that.get() == this)
      return true;
    auto* other = ExactCast<ValueImpl>(that.get());
    if (!other)
      return false;
    if (binary_ && other->binary_)
      return binary_->IsSame(other->binary_);
    if (dictionary_ && other->dictionary_)
      return dictionary_->IsSame(other->dictionary_);
    if (list_ && other->list_)
      return list_->IsSame(other->list_);
    return false;
  }
  bool IsEqual(CefRefPtr<CefValue> that) override {
    if (!that)
      return false;
    CefValueType type = GetType();
    if (type != that->GetType())
      return false;
    // The types match here, so the handle that belongs to the type is set and valid and can be
    // used without a null test. Two invalid values compare equal, as do two null ones.
    switch (type) {
      case VTYPE_INVALID:
      case VTYPE_NULL:
        return true;
      case VTYPE_BOOL:
        return GetBool() == that->GetBool();
      case VTYPE_INT:
        return GetInt() == that->GetInt();
      case VTYPE_DOUBLE:
        return GetDouble() == that->GetDouble();
      case VTYPE_STRING:
        return GetString() == that->GetString();
      case VTYPE_BINARY:
        return binary_->IsEqual(that->GetBinary());
      case VTYPE_DICTIONARY:
        return dictionary_->IsEqual(that->GetDictionary());
      case VTYPE_LIST:
        return list_->IsEqual(that->GetList());
    }
    return false;
  }
  CefRefPtr<CefValue> Copy() override {
    // Complex data is copied into a fresh tree owned by the copy's handle, so later changes on
    // either side stay apart. When the held data is invalid, Hold receives no handle and the copy
    // becomes a plain null value.
    CefRefPtr<ValueImpl> copy = new ValueImpl(nullptr);
    if (binary_)
      copy->Hold(binary_->IsValid() ? binary_->Copy() : nullptr, nullptr,
                 nullptr);
    else if (dictionary_)
      copy->Hold(nullptr,
                 dictionary_->IsValid() ? dictionary_->Copy(false) : nullptr,
                 nullptr);
    else if (list_)
      copy->Hold(nullptr, nullptr, list_->IsValid() ? list_->Copy() : nullptr);
    else
      copy->simple_ = DeepCopy(*simple_, false);
    return copy.get();
  }

  // Validity is asked of the held handle on each call, so a value that refers into a container
  // turns to VTYPE_INVALID once its node is removed or replaced there.
  CefValueType GetType() override {
    if (binary_)
      return binary_->IsValid() ? VTYPE_BINARY : VTYPE_INVALID;
    if (dictionary_)
      return dictionary_->IsValid() ? VTYPE_DICTIONARY : VTYPE_INVALID;
    if (list_)
      return list_->IsValid() ? VTYPE_LIST : VTYPE_INVALID;
    return simple_ ? simple_->type : VTYPE_INVALID;
  }
  bool GetBool() override { return ReadBool(simple_.get()); }
  int GetInt() override { return ReadInt(simple_.get()); }
  double GetDouble() override { return ReadDouble(simple_.get()); }
  CefString GetString() override { return ReadString(simple_.get()); }
  // These three return the held handle itself and not a copy, so changes made through it show in
  // this value too. The result is null when the value holds another kind of data, and may be an
  // invalid handle.
  CefRefPtr<CefBinaryValue> GetBinary() override { return binary_; }
  CefRefPtr<CefDictionaryValue> GetDictionary() override { return dictionary_; }
  CefRefPtr<CefListValue> GetList() override { return list_; }

  // The node of simple data this value holds; null when it holds a handle.
  const NodePtr& simple_node() const { return simple_; }
  // Setting replaces what this value holds; it never changes data the value
  // referred to, so it works on values of read-only data too.
  bool SetNull() override { return SetSimple(NewNode(VTYPE_NULL)); }
  bool SetBool(bool value) override { return SetSimple(NewBool(value)); }
  bool SetInt(int value) override { return SetSimple(NewInt(value)); }
  bool SetDouble(double value) override { return SetSimple(NewDouble(value)); }
  bool SetString(const CefString& value) override {
    return SetSimple(NewString(value));
  }
  // Keeps a reference to the caller's handle without adopting its tree, so value and caller go on
  // sharing the data. Null is refused and leaves the current contents alone; the dictionary and
  // list setters work alike.
  bool SetBinary(CefRefPtr<CefBinaryValue> value) override {
    if (!value)
      return false;
    Hold(value, nullptr, nullptr);
    return true;
  }
  bool SetDictionary(CefRefPtr<CefDictionaryValue> value) override {
    if (!value)
      return false;
    Hold(nullptr, value, nullptr);
    return true;
  }
  bool SetList(CefRefPtr<CefListValue> value) override {
    if (!value)
      return false;
    Hold(nullptr, nullptr, value);
    return true;
  }

 private:
  bool SetSimple(NodePtr node) {
    // Hold must run first: it drops the handles but also puts a null node in |simple_|, which
    // would overwrite the new node if the order were reversed.
    Hold(nullptr, nullptr, nullptr);
    simple_ = std::move(node);
    return true;
  }
  // The one place that switches between kinds. It keeps the rule that either one handle or
  // |simple_| is set, which GetType, Copy and SimpleNodeOf rely on; callers pass at most one
  // non-null handle.
  void Hold(CefRefPtr<CefBinaryValue> binary,
            CefRefPtr<CefDictionaryValue> dictionary,
            CefRefPtr<CefListValue> list) {
    binary_ = binary;
    dictionary_ = dictionary;
    list_ = list;
    simple_ = (binary || dictionary || list) ? nullptr : NewNode(VTYPE_NULL);
  }

  NodePtr simple_;
  CefRefPtr<CefBinaryValue> binary_;
  CefRefPtr<CefDictionaryValue> dictionary_;
  CefRefPtr<CefListValue> list_;

  IMPLEMENT_REFCOUNTING(ValueImpl);
};

// No method changes the bytes after creation, so handles on the same node can share them freely; a
// different content needs a new node.
class BinaryValueImpl final : public CefBinaryValue, public NodeHandle {
 public:
  BinaryValueImpl(NodePtr node, bool owns_root, bool read_only)
      : NodeHandle(std::move(node), owns_root, read_only) {}

  bool IsValid() override { return valid(); }
  bool IsOwned() override { return owned(); }
  bool IsSame(CefRefPtr<CefBinaryValue> that) override {
    NodeHandle* other = HandleOf(that);
    // One validity test is enough: when both handles share a node, they share its |valid| flag.
    return other && valid() && other->node() == node();
  }
  bool IsEqual(CefRefPtr<CefBinaryValue> that) override {
    NodeHandle* other = HandleOf(that);
    return other && valid() && other->valid() &&
           DeepEqual(*node(), *other->node());
  }
  CefRefPtr<CefBinaryValue> Copy() override {
    if (!valid())
      return nullptr;
    // The copy owns its new root, so it can be moved into a container without a second copy.
    return new BinaryValueImpl(DeepCopy(*node(), false), true, false);
  }
  size_t GetSize() override { return valid() ? node()->binary.size() : 0; }
  size_t GetData(void* buffer,
                 size_t buffer_size,
                 size_t data_offset) override {
    if (!valid() || !buffer || data_offset >= node()->binary.size())
      return 0;
    // The offset was checked to be below the size, so the subtraction cannot wrap. With 10 bytes,
    // offset 8 and room for 4, min(4, 2) copies 2 bytes.
    size_t n = std::min(buffer_size, node()->binary.size() - data_offset);
    std::memcpy(buffer, node()->binary.data() + data_offset, n);
    return n;
  }

  IMPLEMENT_REFCOUNTING(BinaryValueImpl);
};

// Stores the complex data of |value| with |store|, which takes the data's
// handle and returns the stored node (null when refused). A value of ours
// then refers to the stored data, so that changes made through it change the
// container.
template <typename StoreFn>
bool StoreComplexValue(const CefRefPtr<CefValue>& value, StoreFn store) {
  // These references keep the handle object alive while the raw |handle| pointer into it is in
  // use.
  CefRefPtr<CefBinaryValue> binary;
  CefRefPtr<CefDictionaryValue> dictionary;
  CefRefPtr<CefListValue> list;
  NodeHandle* handle = nullptr;
  switch (value->GetType()) {
    case VTYPE_BINARY:
      binary = value->GetBinary();
      handle = HandleOf(binary);
      break;
    case VTYPE_DICTIONARY:
      dictionary = value->GetDictionary();
      handle = HandleOf(dictionary);
      break;
    case VTYPE_LIST:
      list = value->GetList();
      handle = HandleOf(list);
      break;
    default:
      break;
  }
  if (!handle)
    return false;
  const NodePtr* stored = store(handle);
  if (!stored)
    return false;
  // A moved tree leaves the value's old handle without a node, so the value would read as invalid
  // unless it is pointed at the stored node now. The caller holding the old handle directly still
  // sees it detached.
  if (auto* impl = ExactCast<ValueImpl>(value.get()))
    impl->ReferTo(*stored, false);
  return true;
}

// The simple-data node of |value| when it is one of ours, to be shared
// instead of copied.
const NodePtr* SimpleNodeOf(const CefRefPtr<CefValue>& value) {
  // The pointer leads into the value object, so it holds only until that value is set again.
  // Sharing raises the node's use count, which keeps WriteSimple from changing it in place later.
  auto* impl = ExactCast<ValueImpl>(value.get());
  return impl && impl->simple_node() ? &impl->simple_node() : nullptr;
}

// Shared setter logic of lists and dictionaries: |slot| is the stored node
// for one key or index. A simple-data node may be held by several
// containers and values at once; its parent link is then meaningless, and
// only container nodes' links are ever followed.
void Replace(Node* container, NodePtr* slot, NodePtr value) {
  // The equality test covers a value written back to the slot it was read from, where invalidating
  // the old node would mark the one being stored. Otherwise the old subtree is invalidated before
  // the slot lets go of it, while it is still reachable.
  if (*slot && *slot != value)
    Invalidate(slot->get());
  value->parent = container;
  *slot = std::move(value);
}

// Stores simple data of |type| (filled in by |fill|) in |slot|. A slot that
// already holds simple data nothing else shares is rewritten in place, which
// spares an allocation per value when a list is sized first and then filled.
template <typename Fill>
void WriteSimple(Node* container, NodePtr* slot, CefValueType type, Fill fill) {
  // A use count of 1 means the slot alone holds the node. After GetValue on this slot the count is
  // at least 2 while that value lives, so a new node is made and the value keeps what it read. A
  // slot just added is empty and also takes the new-node path.
  if (*slot && slot->use_count() == 1 && IsSimpleType((*slot)->type)) {
    Node* n = slot->get();
    // All simple fields are reset, so a reused node looks like a fresh one of the new type and
    // does not keep, say, an old string after becoming an INT.
    n->type = type;
    n->bool_value = false;
    n->int_value = 0;
    n->double_value = 0;
    n->string_value.clear();
    fill(n);
    return;
  }
  auto n = NewNode(type);
  fill(n.get());
  Replace(container, slot, std::move(n));
}

// Reads go through Find; writes check writable() and end in Replace or WriteSimple. The handle's
// read-only flag is passed on to the values and handles it gives out, so read-only access extends
// down the tree.
class DictionaryValueImpl final : public CefDictionaryValue, public NodeHandle {
 public:
  DictionaryValueImpl(NodePtr node, bool owns_root, bool read_only)
      : NodeHandle(std::move(node), owns_root, read_only) {}

  bool IsValid() override { return valid(); }
  bool IsOwned() override { return owned(); }
  bool IsReadOnly() override { return read_only(); }
  bool IsSame(CefRefPtr<CefDictionaryValue> that) override {
    NodeHandle* other = HandleOf(that);
    return other && valid() && other->node() == node();
  }
  bool IsEqual(CefRefPtr<CefDictionaryValue> that) override {
    NodeHandle* other = HandleOf(that);
    return other && valid() && other->valid() &&
           DeepEqual(*node(), *other->node());
  }
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override {
    if (!valid())
      return nullptr;
    // The copy is writable even when this handle is read-only, since it shares no node with the
    // original.
    return new DictionaryValueImpl(DeepCopy(*node(), exclude_empty_children),
                                   true, false);
  }

  size_t GetSize() override { return valid() ? node()->dict.size() : 0; }
  bool Clear() override {
    if (!writable())
      return false;
    // Handles given out earlier keep their nodes alive past clear(), and afterwards nothing here
    // leads to those nodes, so they have to be invalidated first.
    for (auto& entry : node()->dict)
      Invalidate(entry.second.get());
    node()->dict.clear();
    return true;
  }
  bool HasKey(const CefString& key) override { return Find(key) != nullptr; }
  bool GetKeys(KeyList& keys) override {
    // Cleared before the validity test, so a failed call leaves no stale keys behind. On success
    // the keys come in map order, not in the order they were set.
    keys.clear();
    if (!valid())
      return false;
    for (const auto& entry : node()->dict)
      keys.push_back(CefString(entry.first));
    return true;
  }
  bool Remove(const CefString& key) override {
    if (!writable())
      return false;
    auto it = node()->dict.find(key.utf16());
    if (it == node()->dict.end())
      return false;
    // The node is reached through the map entry, so this has to come before erase().
    Invalidate(it->second.get());
    node()->dict.erase(it);
    return true;
  }

  // A missing key and an invalid handle both give VTYPE_INVALID, while a stored null gives
  // VTYPE_NULL, so the two cases can be told apart.
  CefValueType GetType(const CefString& key) override {
    const NodePtr* n = Find(key);
    return n ? (*n)->type : VTYPE_INVALID;
  }
  CefRefPtr<CefValue> GetValue(const CefString& key) override {
    const NodePtr* n = Find(key);
    return n ? ValueImpl::FromNode(*n, read_only()) : nullptr;
  }
  bool GetBool(const CefString& key) override { return ReadBool(Get(key)); }
  int GetInt(const CefString& key) override { return ReadInt(Get(key)); }
  double GetDouble(const CefString& key) override {
    return ReadDouble(Get(key));
  }
  CefString GetString(const CefString& key) override {
    return ReadString(Get(key));
  }
  CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) override {
    const NodePtr* n = Find(key);
    return n ? BinaryRef(*n, read_only()) : nullptr;
  }
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) override {
    const NodePtr* n = Find(key);
    return n ? DictionaryRef(*n, read_only()) : nullptr;
  }
  CefRefPtr<CefListValue> GetList(const CefString& key) override {
    const NodePtr* n = Find(key);
    return n ? ListRef(*n, read_only()) : nullptr;
  }

  bool SetValue(const CefString& key, CefRefPtr<CefValue> value) override {
    if (!value)
      return false;
    // Simple data in one of our own values is shared without a new node. What reaches the switch
    // is our complex values and values of other implementations, whose simple data is read through
    // the public getters.
    if (const NodePtr* simple = SimpleNodeOf(value))
      return Store(key, *simple);
    switch (value->GetType()) {
      case VTYPE_NULL:
        return SetNull(key);
      case VTYPE_BOOL:
        return SetBool(key, value->GetBool());
      case VTYPE_INT:
        return SetInt(key, value->GetInt());
      case VTYPE_DOUBLE:
        return SetDouble(key, value->GetDouble());
      case VTYPE_STRING:
        return SetString(key, value->GetString());
      case VTYPE_BINARY:
      case VTYPE_DICTIONARY:
      case VTYPE_LIST:
        return StoreComplexValue(value, [&](NodeHandle* handle) {
          // StoreHandle reports just success, so the entry is looked up again to get the node that
          // was really stored, which may be a copy.
          return StoreHandle(key, handle) ? Find(key) : nullptr;
        });
      default:
        return false;
    }
  }
  bool SetNull(const CefString& key) override {
    return StoreSimple(key, VTYPE_NULL, [](Node*) {});
  }
  bool SetBool(const CefString& key, bool value) override {
    return StoreSimple(key, VTYPE_BOOL,
                       [value](Node* n) { n->bool_value = value; });
  }
  bool SetInt(const CefString& key, int value) override {
    return StoreSimple(key, VTYPE_INT,
                       [value](Node* n) { n->int_value = value; });
  }
  bool SetDouble(const CefString& key, double value) override {
    return StoreSimple(key, VTYPE_DOUBLE,
                       [value](Node* n) { n->double_value = value; });
  }
  bool SetString(const CefString& key, const CefString& value) override {
    return StoreSimple(key, VTYPE_STRING,
                       [&value](Node* n) { n->string_value = value.utf16(); });
  }
  bool SetBinary(const CefString& key,
                 CefRefPtr<CefBinaryValue> value) override {
    return StoreHandle(key, HandleOf(value));
  }
  bool SetDictionary(const CefString& key,
                     CefRefPtr<CefDictionaryValue> value) override {
    return StoreHandle(key, HandleOf(value));
  }
  bool SetList(const CefString& key, CefRefPtr<CefListValue> value) override {
    return StoreHandle(key, HandleOf(value));
  }

 private:
  // The pointer leads into the map and stays good until that entry is erased. Stored entries are
  // non-null, so callers dereference them without a further test.
  const NodePtr* Find(const CefString& key) {
    if (!valid())
      return nullptr;
    auto it = node()->dict.find(key.utf16());
    return it == node()->dict.end() ? nullptr : &it->second;
  }
  const Node* Get(const CefString& key) {
    const NodePtr* n = Find(key);
    return n ? n->get() : nullptr;
  }
  bool Store(const CefString& key, NodePtr value) {
    // Both tests come before operator[], which would otherwise add an empty entry for a refused
    // write, and readers would then dereference a null node.
    if (!writable() || !value)
      return false;
    Replace(node().get(), &node()->dict[key.utf16()], std::move(value));
    return true;
  }
  template <typename Fill>
  bool StoreSimple(const CefString& key, CefValueType type, Fill fill) {
    if (!writable())
      return false;
    WriteSimple(node().get(), &node()->dict[key.utf16()], type, fill);
    return true;
  }
  bool StoreHandle(const CefString& key, NodeHandle* handle) {
    // Must be checked before AdoptInto, which may take the tree away from the caller's handle: a
    // refused store would otherwise detach that handle and lose its data. An invalid handle adopts
    // to null, which Store refuses.
    if (!writable() || !handle)
      return false;
    return Store(key, handle->AdoptInto(node().get()));
  }

  IMPLEMENT_REFCOUNTING(DictionaryValueImpl);
};

// Works like the dictionary, with slots found by index. Writing past the end grows the list and
// fills any gap with null nodes, while reading past the end gives the default or null.
class ListValueImpl final : public CefListValue,
                            public NodeHandle,
                            public PooledObject<ListValueImpl> {
 public:
  ListValueImpl(NodePtr node, bool owns_root, bool read_only)
      : NodeHandle(std::move(node), owns_root, read_only) {}

  bool IsValid() override { return valid(); }
  bool IsOwned() override { return owned(); }
  bool IsReadOnly() override { return read_only(); }
  bool IsSame(CefRefPtr<CefListValue> that) override {
    NodeHandle* other = HandleOf(that);
    return other && valid() && other->node() == node();
  }
  bool IsEqual(CefRefPtr<CefListValue> that) override {
    NodeHandle* other = HandleOf(that);
    return other && valid() && other->valid() &&
           DeepEqual(*node(), *other->node());
  }
  CefRefPtr<CefListValue> Copy() override {
    if (!valid())
      return nullptr;
    return new ListValueImpl(DeepCopy(*node(), false), true, false);
  }

  bool SetSize(size_t size) override {
    if (!writable())
      return false;
    auto& list = node()->list;
    // Dropped items are invalidated one by one from the back, so handles on them notice; going
    // from 5 to 3 invalidates items 4 and 3.
    while (list.size() > size) {
      Invalidate(list.back().get());
      list.pop_back();
    }
    // Sizing in one step (as a decoder does) allocates the slots once; growth
    // by one slot keeps the vector's own doubling.
    if (size > list.capacity() && size - list.size() > 1)
      list.reserve(size);
    // New slots get a real null node instead of an empty pointer, because readers, copies and
    // visits dereference every slot.
    while (list.size() < size) {
      auto slot = NewNode(VTYPE_NULL);
      slot->parent = node().get();
      list.push_back(std::move(slot));
    }
    return true;
  }
  size_t GetSize() override { return valid() ? node()->list.size() : 0; }
  bool Clear() override { return SetSize(0); }
  bool Remove(size_t index) override {
    if (!writable() || index >= node()->list.size())
      return false;
    // Later items move down by one index, but handles refer to nodes and not to positions, so
    // handles on those items remain valid and keep their data.
    Invalidate(node()->list[index].get());
    node()->list.erase(node()->list.begin() + index);
    return true;
  }

  CefValueType GetType(size_t index) override {
    const NodePtr* n = Find(index);
    return n ? (*n)->type : VTYPE_INVALID;
  }
  CefRefPtr<CefValue> GetValue(size_t index) override {
    const NodePtr* n = Find(index);
    return n ? ValueImpl::FromNode(*n, read_only()) : nullptr;
  }
  bool GetBool(size_t index) override { return ReadBool(Get(index)); }
  int GetInt(size_t index) override { return ReadInt(Get(index)); }
  double GetDouble(size_t index) override { return ReadDouble(Get(index)); }
  CefString GetString(size_t index) override { return ReadString(Get(index)); }
  CefRefPtr<CefBinaryValue> GetBinary(size_t index) override {
    const NodePtr* n = Find(index);
    return n ? BinaryRef(*n, read_only()) : nullptr;
  }
  CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) override {
    const NodePtr* n = Find(index);
    return n ? DictionaryRef(*n, read_only()) : nullptr;
  }
  CefRefPtr<CefListValue> GetList(size_t index) override {
    const NodePtr* n = Find(index);
    return n ? ListRef(*n, read_only()) : nullptr;
  }

  bool SetValue(size_t index, CefRefPtr<CefValue> value) override {
    if (!value)
      return false;
    if (const NodePtr* simple = SimpleNodeOf(value))
      return Store(index, *simple);
    switch (value->GetType()) {
      case VTYPE_NULL:
        return SetNull(index);
      case VTYPE_BOOL:
        return SetBool(index, value->GetBool());
      case VTYPE_INT:
        return SetInt(index, value->GetInt());
      case VTYPE_DOUBLE:
        return SetDouble(index, value->GetDouble());
      case VTYPE_STRING:
        return SetString(index, value->GetString());
      case VTYPE_BINARY:
      case VTYPE_DICTIONARY:
      case VTYPE_LIST:
        return StoreComplexValue(value, [&](NodeHandle* handle) {
          // Looked up after the store because the list may have grown and moved its slots; the
          // index is in range by then.
          return StoreHandle(index, handle) ? Find(index) : nullptr;
        });
      default:
        return false;
    }
  }
  bool SetNull(size_t index) override {
    return StoreSimple(index, VTYPE_NULL, [](Node*) {});
  }
  bool SetBool(size_t index, bool value) override {
    return StoreSimple(index, VTYPE_BOOL,
                       [value](Node* n) { n->bool_value = value; });
  }
  bool SetInt(size_t index, int value) override {
    return StoreSimple(index, VTYPE_INT,
                       [value](Node* n) { n->int_value = value; });
  }
  bool SetDouble(size_t index, double value) override {
    return StoreSimple(index, VTYPE_DOUBLE,
                       [value](Node* n) { n->double_value = value; });
  }
  bool SetString(size_t index, const CefString& value) override {
    return StoreSimple(index, VTYPE_STRING,
                       [&value](Node* n) { n->string_value = value.utf16(); });
  }
  bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) override {
    return StoreHandle(index, HandleOf(value));
  }
  bool SetDictionary(size_t index,
                     CefRefPtr<CefDictionaryValue> value) override {
    return StoreHandle(index, HandleOf(value));
  }
  bool SetList(size_t index, CefRefPtr<CefListValue> value) override {
    return StoreHandle(index, HandleOf(value));
  }

 private:
  // Indexes far beyond the end are refused rather than allocated.
  static constexpr size_t kMaxGrowth = 1 << 20;
  static constexpr size_t kInitialCapacity = 8;

  // The pointer leads into the vector, so it is good only until the list grows or an item is
  // erased; use it at once.
  const NodePtr* Find(size_t index) {
    if (!valid() || index >= node()->list.size())
      return nullptr;
    return &node()->list[index];
  }
  const Node* Get(size_t index) {
    const NodePtr* n = Find(index);
    return n ? n->get() : nullptr;
  }
  // The slot for |index|; a slot past the end is added empty (after null
  // slots for any gap) for the caller to fill. Null when the index is
  // refused.
  NodePtr* Slot(size_t index) {
    // Callers check writable() first. With size 2 and index 5 the gap is 3: SetSize(5) adds null
    // nodes at 2, 3 and 4, and the empty slot added at the end is number 5. A gap of exactly
    // kMaxGrowth is still accepted.
    auto& list = node()->list;
    if (index < list.size())
      return &list[index];
    if (index - list.size() > kMaxGrowth)
      return nullptr;
    if (index > list.size())
      SetSize(index);
    // Lists filled one slot at a time (as messages are) start with room for
    // a few slots instead of growing 1, 2, 4.
    if (list.capacity() == 0)
      list.reserve(kInitialCapacity);
    list.emplace_back();
    return &list.back();
  }
  bool Store(size_t index, NodePtr value) {
    // A null |value| is refused before Slot runs, since Slot may append an empty pointer that must
    // be filled straight away.
    if (!writable() || !value)
      return false;
    NodePtr* slot = Slot(index);
    if (!slot)
      return false;
    Replace(node().get(), slot, std::move(value));
    return true;
  }
  template <typename Fill>
  bool StoreSimple(size_t index, CefValueType type, Fill fill) {
    if (!writable())
      return false;
    NodePtr* slot = Slot(index);
    if (!slot)
      return false;
    WriteSimple(node().get(), slot, type, fill);
    return true;
  }
  bool StoreHandle(size_t index, NodeHandle* handle) {
    if (!writable() || !handle)
      return false;
    // Slot makes the same test, but only after AdoptInto would have run. Refusing here keeps the
    // caller's handle attached to its tree when the index is too far out.
    if (index >= node()->list.size() &&
        index - node()->list.size() > kMaxGrowth)
      return false;
    return Store(index, handle->AdoptInto(node().get()));
  }

  IMPLEMENT_REFCOUNTING(ListValueImpl);
};

NodeHandle* HandleOf(const CefRefPtr<CefBinaryValue>& value) {
  return ExactCast<BinaryValueImpl>(value.get());
}
NodeHandle* HandleOf(const CefRefPtr<CefDictionaryValue>& value) {
  return ExactCast<DictionaryValueImpl>(value.get());
}
NodeHandle* HandleOf(const CefRefPtr<CefListValue>& value) {
  return ExactCast<ListValueImpl>(value.get());
}

CefRefPtr<CefBinaryValue> BinaryRef(const NodePtr& n, bool read_only) {
  if (!n || n->type != VTYPE_BINARY)
    return nullptr;
  return new BinaryValueImpl(n, false, read_only);
}
CefRefPtr<CefDictionaryValue> DictionaryRef(const NodePtr& n, bool read_only) {
  if (!n || n->type != VTYPE_DICTIONARY)
    return nullptr;
  return new DictionaryValueImpl(n, false, read_only);
}
CefRefPtr<CefListValue> ListRef(const NodePtr& n, bool read_only) {
  if (!n || n->type != VTYPE_LIST)
    return nullptr;
  return new ListValueImpl(n, false, read_only);
}

}  // namespace

CefRefPtr<CefListValue> MakeReference(const CefRefPtr<CefListValue>& list,
                                      bool read_only) {
  // The new handle shares the node and does not own it, so it turns invalid with the original
  // tree. Its access follows |read_only| and not the access of |list|, so a caller wanting to keep
  // a list read-only has to pass true.
  NodeHandle* handle = HandleOf(list);
  if (!handle || !handle->valid())
    return nullptr;
  return ListRef(handle->node(), read_only);
}

CefRefPtr<CefListValue> MakeReadOnly(const CefRefPtr<CefListValue>& list) {
  return MakeReference(list, true);
}

CefRefPtr<CefListValue> TakeAsReadOnly(const CefRefPtr<CefListValue>& list) {
  NodeHandle* handle = HandleOf(list);
  // Only a writable handle that owns its root can give the tree away; a list inside a container, a
  // read-only one or a detached one gives null.
  if (!handle || !handle->writable() || !handle->owns_root())
    return nullptr;
  // Ownership passes without copying: after this the new handle is the one whose end invalidates
  // the tree. The old handle still shares the node, stays valid until then and now reports
  // IsOwned() as true.
  handle->ReleaseRoot();
  return new ListValueImpl(handle->node(), true, true);
}

CefRefPtr<CefDictionaryValue> MakeReadOnly(
    CefRefPtr<CefDictionaryValue> dictionary) {
  NodeHandle* handle = HandleOf(dictionary);
  if (!handle || !handle->valid())
    return nullptr;
  return DictionaryRef(handle->node(), true);
}

namespace {

// Stops at the first callback that returns false, without sending the end calls of containers
// still open. For the list [true, {a: 5}] the calls are OnListStart(2), OnBool,
// OnDictionaryStart(1), OnKey, OnInt, OnDictionaryEnd, OnListEnd.
bool VisitNode(const Node& n, ValueTreeVisitor* v) {
  switch (n.type) {
    case VTYPE_NULL:
      return v->OnNull();
    case VTYPE_BOOL:
      return v->OnBool(n.bool_value);
    case VTYPE_INT:
      return v->OnInt(n.int_value);
    case VTYPE_DOUBLE:
      return v->OnDouble(n.double_value);
    case VTYPE_STRING:
      return v->OnString(n.string_value);
    case VTYPE_BINARY:
      return v->OnBinary(n.binary.data(), n.binary.size());
    case VTYPE_DICTIONARY:
      if (!v->OnDictionaryStart(n.dict.size()))
        return false;
      for (const auto& entry : n.dict) {
        if (!v->OnKey(entry.first) || !VisitNode(*entry.second, v))
          return false;
      }
      return v->OnDictionaryEnd();
    case VTYPE_LIST:
      if (!v->OnListStart(n.list.size()))
        return false;
      for (const auto& item : n.list) {
        if (!VisitNode(*item, v))
          return false;
      }
      return v->OnListEnd();
    default:
      return false;
  }
}

}  // namespace

bool VisitList(const CefRefPtr<CefListValue>& list, ValueTreeVisitor* visitor) {
  NodeHandle* handle = HandleOf(list);
  if (!handle || !handle->valid() || !visitor)
    return false;
  // The list itself is reported too, so its items arrive between an outer OnListStart and
  // OnListEnd.
  return VisitNode(*handle->node(), visitor);
}

// The root list exists from the start and is not on |open_|, so the first Add call puts its value
// straight into it.
ListTreeBuilder::ListTreeBuilder() : root_(NewNode(VTYPE_LIST)) {}
ListTreeBuilder::~ListTreeBuilder() = default;

ValueNode* ListTreeBuilder::Innermost() const {
  // The raw pointers in |open_| stay good because each node is owned by its container, up to
  // |root_|; a growing list moves its pointers, not the nodes themselves.
  return open_.empty() ? root_.get() : open_.back();
}

ValueNode* ListTreeBuilder::Add(CefValueType type) {
  Node* container = Innermost();
  auto n = NewNode(type);
  // Taken before the node is moved into its container, after which |n| is empty. The returned
  // pointer lets the caller fill in the data.
  Node* added = n.get();
  // Links and slots are written directly instead of through Replace, since no handle can refer to
  // this tree before Finish.
  n->parent = container;
  if (container->type == VTYPE_LIST)
    container->list.push_back(std::move(n));
  else
    container->dict[std::move(key_)] = std::move(n);
  // The key serves one value, so SetKey has to come before each value added to a dictionary.
  // Clearing also gives the string a definite state after the move.
  key_.clear();
  return added;
}

void ListTreeBuilder::Reserve(size_t size) {
  Node* container = Innermost();
  // The size counts further items, so it is added to what the list already has. A std::map cannot
  // reserve room, so for a dictionary this does nothing.
  if (container->type == VTYPE_LIST)
    container->list.reserve(container->list.size() + size);
}

void ListTreeBuilder::AddNull() {
  Add(VTYPE_NULL);
}
void ListTreeBuilder::AddBool(bool value) {
  Add(VTYPE_BOOL)->bool_value = value;
}
void ListTreeBuilder::AddInt(int value) {
  Add(VTYPE_INT)->int_value = value;
}
void ListTreeBuilder::AddDouble(double value) {
  Add(VTYPE_DOUBLE)->double_value = value;
}
bool ListTreeBuilder::AddString(const char* utf8, size_t size) {
  std::u16string text;
  // Converted before Add, so ill-formed text is refused without leaving a half-made node in the
  // tree.
  if (!Utf8ToUtf16(utf8, size, &text))
    return false;
  Add(VTYPE_STRING)->string_value = std::move(text);
  return true;
}
void ListTreeBuilder::AddBinary(const uint8_t* data, size_t size) {
  Node* n = Add(VTYPE_BINARY);
  // With size zero the data pointer is not used, and the node keeps its empty vector.
  if (size)
    n->binary.assign(data, data + size);
}
void ListTreeBuilder::StartList() {
  // The new list is attached to its container first and then becomes the innermost one, so values
  // added next go inside it until the matching End().
  open_.push_back(Add(VTYPE_LIST));
}
void ListTreeBuilder::StartDictionary() {
  open_.push_back(Add(VTYPE_DICTIONARY));
}
ListTreeBuilder::KeyResult ListTreeBuilder::SetKey(const char* utf8,
                                                   size_t size) {
  // Overwrites |key_| even when the result is a failure, so a caller that goes on must set a good
  // key before adding a value.
  if (!Utf8ToUtf16(utf8, size, &key_))
    return KeyResult::kIllFormed;
  // Add would replace the earlier entry under the same key, so a repeat is reported here, before
  // the value is added.
  if (Innermost()->dict.count(key_))
    return KeyResult::kDuplicate;
  return KeyResult::kOk;
}
void ListTreeBuilder::End() {
  // An extra End() is ignored, so the root list cannot be closed.
  if (!open_.empty())
    open_.pop_back();
}
CefRefPtr<CefListValue> ListTreeBuilder::Finish() {
  // Containers still open are already attached to the tree, so they are kept with the items they
  // have. The root then moves into an owning, writable handle, which leaves the builder without a
  // tree: nothing may be added after this.
  open_.clear();
  return new ListValueImpl(std::move(root_), true, false);
}

}  // namespace cef_runtime

CefRefPtr<CefValue> CefValue::Create() {
  return new cef_runtime::ValueImpl();
}

CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data,
                                                 size_t data_size) {
  // Null data is accepted only with size zero, which gives a valid, empty binary value.
  if (!data && data_size != 0)
    return nullptr;
  auto node = cef_runtime::NewNode(VTYPE_BINARY);
  // The bytes are copied into the node, so the caller's buffer need not outlive this call.
  if (data_size)
    node->binary.assign(static_cast<const uint8_t*>(data),
                        static_cast<const uint8_t*>(data) + data_size);
  return new cef_runtime::BinaryValueImpl(std::move(node), true, false);
}

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
  // The handle owns a root without a parent, so the first container it is stored in takes the tree
  // over without copying, and this handle becomes invalid.
  return new cef_runtime::DictionaryValueImpl(
      cef_runtime::NewNode(VTYPE_DICTIONARY), true, false);
}

CefRefPtr<CefListValue> CefListValue::Create() {
  return new cef_runtime::ListValueImpl(cef_runtime::NewNode(VTYPE_LIST), true,
                                        false);
}
