// Who owns the data of binary, dictionary and list values: objects moved into
// a container are detached, owned ones are copied, references read from a
// container follow its data until it drops it, and a CefValue keeps
// referring to what it holds wherever that is stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/values_impl.h"
#include "include/cef_values.h"

namespace {

// The state of the object a case is about, after the case's steps.
struct Observed {
  // False once the data has moved to another object or its container has dropped it.
  bool valid;
  // True while the data lives inside a container. An object fresh from Create is not owned, even
  // when a CefValue refers to it.
  bool owned;
  bool read_only;
  // Whatever else the case checks: the stored data, or the changes made
  // through one object as seen through the other.
  bool data_as_expected;
};

// The data flag is worked out by the caller beforehand, so the three state calls see the object
// after the case's reads and writes.
Observed Observe(const CefRefPtr<CefDictionaryValue>& d, bool data) {
  return {d->IsValid(), d->IsOwned(), d->IsReadOnly(), data};
}
Observed Observe(const CefRefPtr<CefListValue>& l, bool data) {
  return {l->IsValid(), l->IsOwned(), l->IsReadOnly(), data};
}
// The read-only flag is fixed at false here, so a case that observes a binary value tells nothing
// about it.
Observed Observe(const CefRefPtr<CefBinaryValue>& b, bool data) {
  return {b->IsValid(), b->IsOwned(), false, data};
}
Observed Observe(const CefRefPtr<CefValue>& v, bool data) {
  return {v->IsValid(), v->IsOwned(), v->IsReadOnly(), data};
}

// The result is unowned, so storing it in a container moves the data instead of copying it. Cases
// that need a copy first read the object back from a container.
CefRefPtr<CefDictionaryValue> DictionaryWith(const char* key, int value) {
  CefRefPtr<CefDictionaryValue> d = CefDictionaryValue::Create();
  d->SetInt(key, value);
  return d;
}
CefRefPtr<CefListValue> ListWith(int value) {
  CefRefPtr<CefListValue> l = CefListValue::Create();
  l->SetInt(0, value);
  return l;
}

struct OwnershipCase {
  const char* name;
  // Builds its own containers on each call and captures nothing, so the cases do not depend on
  // their order.
  std::function<Observed()> run;
  // Written in the table as valid, owned, read_only, data_as_expected, in the order of the fields
  // of Observed.
  Observed expected;
};

std::vector<OwnershipCase> OwnershipCases() {
  return {
      {"dictionary set into a dictionary is detached",
       [] {
         auto parent = CefDictionaryValue::Create();
         auto child = DictionaryWith("a", 1);
         bool stored = parent->SetDictionary("k", child);
         // A detached object reads as empty and refuses changes.
         bool data = stored && parent->GetDictionary("k")->GetInt("a") == 1 &&
                     child->GetSize() == 0 && child->GetInt("a") == 0 &&
                     !child->SetInt("b", 2) && !child->HasKey("a");
         return Observe(child, data);
       },
       {false, false, false, true}},
      {"list set into a list is detached",
       [] {
         auto parent = CefListValue::Create();
         auto child = ListWith(7);
         // Storing at index 3 of an empty list makes its size 4, with slots 0 to 2 as padding.
         bool stored = parent->SetList(3, child);
         bool data = stored && parent->GetSize() == 4 &&
                     parent->GetList(3)->GetInt(0) == 7 &&
                     child->GetSize() == 0 && !child->SetInt(1, 1);
         return Observe(child, data);
       },
       {false, false, false, true}},
      {"binary set into a dictionary is detached",
       [] {
         auto parent = CefDictionaryValue::Create();
         // The length of 3 leaves out the literal's closing zero byte.
         auto bytes = CefBinaryValue::Create("xyz", 3);
         bool stored = parent->SetBinary("b", bytes);
         char buffer[3] = {};
         bool data = stored && parent->GetBinary("b")->GetSize() == 3 &&
                     bytes->GetSize() == 0 &&
                     bytes->GetData(buffer, sizeof(buffer), 0) == 0;
         return Observe(bytes, data);
       },
       {false, false, false, true}},
      {"a store that is refused leaves the object as it was",
       [] {
         auto owner = CefListValue::Create();
         auto view = cef_runtime::MakeReadOnly(owner);
         auto child = DictionaryWith("a", 1);
         auto list = CefListValue::Create();
         // Two different refusals, a read-only target and an index no list can hold, are tried on
         // the same child. If the first one detached it, the value 1 could not be read back below.
         bool refused = !view->SetDictionary(0, child) &&
                        !list->SetDictionary(static_cast<size_t>(-1), child);
         bool data = refused && view->IsValid() && child->GetInt("a") == 1 &&
                     owner->GetSize() == 0 && list->GetSize() == 0;
         return Observe(child, data);
       },
       {true, false, false, true}},
      {"owned dictionary set elsewhere is copied and stays",
       [] {
         auto first = CefDictionaryValue::Create();
         first->SetDictionary("k", DictionaryWith("a", 1));
         // This reference is owned by the first container, so the second one may not take its data
         // away and has to copy it.
         auto in_first = first->GetDictionary("k");
         auto second = CefListValue::Create();
         bool stored = second->SetDictionary(0, in_first);
         // Changing the source after the store tells a copy from shared data: the second container
         // keeps 1 while the first shows 2.
         in_first->SetInt("a", 2);
         bool data = stored && !second->GetDictionary(0)->IsSame(in_first) &&
                     second->GetDictionary(0)->GetInt("a") == 1 &&
                     first->GetDictionary("k")->GetInt("a") == 2;
         return Observe(in_first, data);
       },
       {true, true, false, true}},
      {"reference read from a list writes through",
       [] {
         auto parent = CefListValue::Create();
         parent->SetList(0, ListWith(1));
         auto ref = parent->GetList(0);
         // The inner list has one element, so writing to index 1 also makes it grow through the
         // reference.
         ref->SetString(1, "added");
         bool data = ref->IsSame(parent->GetList(0)) &&
                     parent->GetList(0)->GetString(1) == "added";
         return Observe(ref, data);
       },
       {true, true, false, true}},
      {"children read before a move follow the data into the container",
       [] {
         auto child = CefDictionaryValue::Create();
         child->SetList("l", ListWith(1));
         // Taken while the child is still unowned, to show that the move hands over the same
         // nested data and does not rebuild it.
         auto grandchild = child->GetList("l");
         auto parent = CefListValue::Create();
         parent->SetDictionary(0, child);
         // Written after the move through the older reference, so the 5 must turn up when read
         // through the parent.
         grandchild->SetInt(0, 5);
         bool data = !child->IsValid() &&
                     parent->GetDictionary(0)->GetList("l")->GetInt(0) == 5;
         return Observe(grandchild, data);
       },
       {true, true, false, true}},
      {"removing a key invalidates its reference",
       [] {
         auto parent = CefDictionaryValue::Create();
         parent->SetList("l", ListWith(1));
         auto ref = parent->GetList("l");
         // The operands run from left to right, so the key is already gone when the reference is
         // read and written.
         bool data = parent->Remove("l") && ref->GetSize() == 0 &&
                     !ref->SetInt(0, 1) && parent->GetSize() == 0;
         return Observe(ref, data);
       },
       {false, false, false, true}},
      {"replacing an index invalidates its reference",
       [] {
         auto parent = CefListValue::Create();
         parent->SetDictionary(0, DictionaryWith("a", 1));
         auto ref = parent->GetDictionary(0);
         // The new dictionary has the same key with another value. The old reference has to read
         // 0, not 2, which shows that it does not switch over to the slot's new content.
         parent->SetDictionary(0, DictionaryWith("a", 2));
         bool data = ref->GetInt("a") == 0 &&
                     parent->GetDictionary(0)->GetInt("a") == 2;
         return Observe(ref, data);
       },
       {false, false, false, true}},
      {"clearing a dictionary invalidates its references",
       [] {
         auto parent = CefDictionaryValue::Create();
         parent->SetBinary("b", CefBinaryValue::Create("a", 1));
         auto ref = parent->GetBinary("b");
         bool data = parent->Clear() && ref->GetSize() == 0;
         return Observe(ref, data);
       },
       {false, false, false, true}},
      {"shrinking a list invalidates the dropped references only",
       [] {
         auto parent = CefListValue::Create();
         parent->SetList(0, ListWith(1));
         parent->SetList(1, ListWith(2));
         auto kept = parent->GetList(0);
         auto dropped = parent->GetList(1);
         // Size 1 keeps index 0 and drops index 1, so one reference stays usable while the other
         // one turns empty.
         bool data = parent->SetSize(1) && kept->IsValid() &&
                     kept->GetInt(0) == 1 && dropped->GetSize() == 0;
         return Observe(dropped, data);
       },
       {false, false, false, true}},
      {"destroying the owner invalidates its references",
       [] {
         // Declared outside the block so that it outlives the parent, whose last reference goes
         // away at the closing brace.
         CefRefPtr<CefListValue> ref;
         {
           auto parent = CefDictionaryValue::Create();
           parent->SetList("l", ListWith(1));
           ref = parent->GetList("l");
         }
         return Observe(ref, ref->GetSize() == 0);
       },
       {false, false, false, true}},
      {"a CefValue keeps a reference to the dictionary it is given",
       [] {
         auto dictionary = DictionaryWith("a", 1);
         auto value = CefValue::Create();
         // Unlike storing in a container, this neither moves nor copies: the dictionary stays
         // valid and unowned, and a later change to it shows through the value.
         bool set = value->SetDictionary(dictionary);
         dictionary->SetInt("a", 2);
         bool data = set && dictionary->IsValid() && !dictionary->IsOwned() &&
                     value->GetDictionary()->IsSame(dictionary) &&
                     value->GetDictionary()->GetInt("a") == 2;
         return Observe(value, data);
       },
       {true, false, false, true}},
      {"a CefValue stored with SetValue refers to the stored data",
       [] {
         auto list = ListWith(1);
         auto value = CefValue::Create();
         value->SetList(list);
         auto parent = CefDictionaryValue::Create();
         // The list object is detached by the move, but the value passed to SetValue is pointed at
         // the stored data.
         bool stored = parent->SetValue("l", value);
         // Adds a second element through the value, which the parent then shows at index 1.
         value->GetList()->SetInt(1, 2);
         bool data = stored && !list->IsValid() &&
                     value->GetList()->IsSame(parent->GetList("l")) &&
                     parent->GetList("l")->GetInt(1) == 2;
         return Observe(value, data);
       },
       {true, true, false, true}},
      {"a CefValue of owned data stored elsewhere refers to the copy",
       [] {
         auto first = CefListValue::Create();
         first->SetList(0, ListWith(1));
         auto value = first->GetValue(0);
         auto second = CefListValue::Create();
         // The data already belongs to the first list, so the second one gets a copy, and from
         // here on the value refers to that copy.
         bool stored = second->SetValue(0, value);
         // The 9 therefore lands in the second list, while the first still holds 1.
         value->GetList()->SetInt(0, 9);
         bool data = stored && second->GetList(0)->GetInt(0) == 9 &&
                     first->GetList(0)->GetInt(0) == 1;
         return Observe(value, data);
       },
       {true, true, false, true}},
      {"a CefValue whose dictionary moved elsewhere is invalid",
       [] {
         auto value = CefValue::Create();
         value->SetDictionary(DictionaryWith("a", 1));
         auto parent = CefListValue::Create();
         // The dictionary itself is passed, not the value, so nothing points the value at the new
         // place and it is left without data. Compare the SetValue cases above, where the value
         // follows.
         bool stored = parent->SetDictionary(0, value->GetDictionary());
         bool data = stored && value->GetType() == VTYPE_INVALID &&
                     parent->GetDictionary(0)->GetInt("a") == 1;
         return Observe(value, data);
       },
       {false, false, false, true}},
      {"a CefValue holding binary data is read-only",
       [] {
         auto value = CefValue::Create();
         value->SetBinary(CefBinaryValue::Create("ab", 2));
         // A binary value offers no way to change its bytes, so the value reports read-only
         // although nothing owns it.
         return Observe(value, value->GetBinary()->GetSize() == 2);
       },
       {true, false, true, true}},
      {"a copy of a referenced value is unowned, writable and equal",
       [] {
         auto parent = CefListValue::Create();
         parent->SetDictionary(0, DictionaryWith("a", 1));
         // Reading a nested dictionary through the read-only view gives a value that is owned by
         // the parent and read-only too.
         auto value = cef_runtime::MakeReadOnly(parent)->GetValue(0);
         // The copy drops both properties. Setting 2 in it works and leaves the parent's 1 alone.
         auto copy = value->Copy();
         bool data = value->IsReadOnly() && value->IsOwned() &&
                     copy->IsEqual(value) && !copy->IsSame(value) &&
                     copy->GetDictionary()->SetInt("a", 2) &&
                     parent->GetDictionary(0)->GetInt("a") == 1;
         return Observe(copy, data);
       },
       {true, false, false, true}},
      {"a CefValue of read-only data can be set to other data",
       [] {
         auto parent = CefListValue::Create();
         parent->SetList(0, ListWith(1));
         auto value = cef_runtime::MakeReadOnly(parent)->GetValue(0);
         // Read-only protects the data, not the value that refers to it. SetString gives the value
         // new content of its own, after which it is neither owned nor read-only, and the parent's
         // list is unchanged.
         bool data = value->IsReadOnly() && value->SetString("other") &&
                     value->GetString() == "other" &&
                     parent->GetList(0)->GetInt(0) == 1;
         return Observe(value, data);
       },
       {true, false, false, true}},
      {"simple data read from a read-only list is a writable copy",
       [] {
         auto parent = ListWith(1);
         // An int is handed out as a copy, so the view's read-only state does not carry over as it
         // does for nested containers.
         auto value = cef_runtime::MakeReadOnly(parent)->GetValue(0);
         bool data =
             value->SetInt(2) && value->GetInt() == 2 && parent->GetInt(0) == 1;
         return Observe(value, data);
       },
       {true, false, false, true}},
  };
}

TEST(ValueOwnershipTest, AsCefDocumentsIt) {
  // The temporary vector lives until the loop ends, so the reference to each case stays good.
  for (const OwnershipCase& c : OwnershipCases()) {
    SCOPED_TRACE(c.name);
    const Observed got = c.run();
    // The four parts are checked separately and without stopping, so one run shows every part that
    // differs.
    EXPECT_EQ(c.expected.valid, got.valid);
    EXPECT_EQ(c.expected.owned, got.owned);
    EXPECT_EQ(c.expected.read_only, got.read_only);
    EXPECT_EQ(c.expected.data_as_expected, got.data_as_expected);
  }
}

}  // namespace
