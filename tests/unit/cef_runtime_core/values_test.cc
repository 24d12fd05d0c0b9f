// Value containers: typed slots, CEF's conversion rules, references into
// containers and their invalidation, copies and deep equality.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/values_impl.h"
#include "include/cef_values.h"

namespace {

// One typed setter and what each getter must then report.
struct SlotCase {
  const char* name;
  // Takes the slot index so that the same case can write to slot 0 of one test's list and slot 1
  // of another's, and returns the setter's own result.
  std::function<bool(CefRefPtr<CefListValue>, size_t)> set;
  CefValueType type;
  // True just for the bool case: a nonzero int such as -42 still reads as false.
  bool as_bool;
  int as_int;
  // The one conversion between types in this table: an int also reads as a double, so -42 gives
  // -42.0. The other direction gives 0.
  double as_double;
  // UTF-8 bytes. The string case uses a non-ASCII character, so the text has to survive the way
  // through CefString and back.
  std::string as_string;
};

std::vector<SlotCase> SlotCases() {
  return {
      {"null", [](auto l, size_t i) { return l->SetNull(i); }, VTYPE_NULL,
       false, 0, 0, ""},
      {"bool", [](auto l, size_t i) { return l->SetBool(i, true); }, VTYPE_BOOL,
       true, 0, 0, ""},
      {"int", [](auto l, size_t i) { return l->SetInt(i, -42); }, VTYPE_INT,
       false, -42, -42.0, ""},
      {"double", [](auto l, size_t i) { return l->SetDouble(i, 2.5); },
       VTYPE_DOUBLE, false, 0, 2.5, ""},
      {"string", [](auto l, size_t i) { return l->SetString(i, "h\xC3\xA9"); },
       VTYPE_STRING, false, 0, 0, "h\xC3\xA9"},
      {"binary",
       [](auto l, size_t i) {
         // The nested object is created inside the lambda because storing it detaches it; one
         // object shared between calls would be empty the second time.
         return l->SetBinary(i, CefBinaryValue::Create("ab", 2));
       },
       VTYPE_BINARY, false, 0, 0, ""},
      {"dictionary",
       [](auto l, size_t i) {
         return l->SetDictionary(i, CefDictionaryValue::Create());
       },
       VTYPE_DICTIONARY, false, 0, 0, ""},
      {"list",
       [](auto l, size_t i) { return l->SetList(i, CefListValue::Create()); },
       VTYPE_LIST, false, 0, 0, ""},
  };
}

TEST(ListValueTest, EachTypeReadsBackWithConversionRules) {
  for (const SlotCase& c : SlotCases()) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefListValue> list = CefListValue::Create();
    ASSERT_TRUE(c.set(list, 0));
    EXPECT_EQ(1u, list->GetSize());
    EXPECT_EQ(c.type, list->GetType(0));
    EXPECT_EQ(c.as_bool, list->GetBool(0));
    EXPECT_EQ(c.as_int, list->GetInt(0));
    EXPECT_EQ(c.as_double, list->GetDouble(0));
    EXPECT_EQ(c.as_string, list->GetString(0).ToString());
    // The getters for nested data answer a wrong type with null, not with an empty object.
    EXPECT_EQ(c.type == VTYPE_BINARY, list->GetBinary(0) != nullptr);
    EXPECT_EQ(c.type == VTYPE_DICTIONARY, list->GetDictionary(0) != nullptr);
    EXPECT_EQ(c.type == VTYPE_LIST, list->GetList(0) != nullptr);
    CefRefPtr<CefValue> value = list->GetValue(0);
    ASSERT_TRUE(value);
    EXPECT_EQ(c.type, value->GetType());
  }
}

// Every type written over every other type in the same slot reads back as
// the later one; a reference to the earlier data is invalidated and a value
// read before keeps its own copy.
TEST(ListValueTest, OverwritingASlotWithEveryType) {
  // The eight cases are paired with each other and with themselves, which makes 64 overwrites,
  // including a type written over its own kind.
  for (const SlotCase& first : SlotCases()) {
    for (const SlotCase& then : SlotCases()) {
      SCOPED_TRACE(std::string(first.name) + " then " + then.name);
      CefRefPtr<CefListValue> list = CefListValue::Create();
      // The writes go to slot 1, so the checks on size and on slot 0 also catch one that disturbs
      // its neighbour.
      ASSERT_TRUE(list->SetSize(2));
      ASSERT_TRUE(first.set(list, 1));
      // Both reads have to come before the overwrite, since they stand for what a caller may still
      // be holding at that moment.
      CefRefPtr<CefValue> before = list->GetValue(1);
      // Null unless the first case stored binary data, hence the test before it is used below.
      CefRefPtr<CefBinaryValue> binary = list->GetBinary(1);
      ASSERT_TRUE(then.set(list, 1));
      EXPECT_EQ(2u, list->GetSize());
      EXPECT_EQ(VTYPE_NULL, list->GetType(0));
      EXPECT_EQ(then.type, list->GetType(1));
      EXPECT_EQ(then.as_bool, list->GetBool(1));
      EXPECT_EQ(then.as_int, list->GetInt(1));
      EXPECT_EQ(then.as_double, list->GetDouble(1));
      EXPECT_EQ(then.as_string, list->GetString(1).ToString());
      if (binary) {
        EXPECT_FALSE(binary->IsValid());
      }
      // For these three types the earlier value is a reference to data that the overwrite dropped,
      // so it has no content left to compare.
      if (first.type != VTYPE_BINARY && first.type != VTYPE_DICTIONARY &&
          first.type != VTYPE_LIST) {
        EXPECT_EQ(first.type, before->GetType());
        EXPECT_EQ(first.as_int, before->GetInt());
        EXPECT_EQ(first.as_string, before->GetString().ToString());
      }
      // Built without any overwrite, so equality shows that the earlier type leaves no trace in
      // the slot.
      CefRefPtr<CefListValue> expected = CefListValue::Create();
      expected->SetNull(0);
      ASSERT_TRUE(then.set(expected, 1));
      EXPECT_TRUE(list->IsEqual(expected));
    }
  }
}

TEST(DictionaryValueTest, OverwritingAKeyKeepsOneEntry) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  ASSERT_TRUE(dict->SetString("k", "long enough to need its own storage"));
  // Going from a string to an int and back makes the entry give up its string storage and set it
  // up again, while the key count stays at 1.
  ASSERT_TRUE(dict->SetInt("k", 3));
  EXPECT_EQ(1u, dict->GetSize());
  EXPECT_EQ(VTYPE_INT, dict->GetType("k"));
  EXPECT_EQ(3, dict->GetInt("k"));
  EXPECT_EQ("", dict->GetString("k").ToString());
  ASSERT_TRUE(dict->SetString("k", "x"));
  EXPECT_EQ("x", dict->GetString("k").ToString());
  EXPECT_EQ(0, dict->GetInt("k"));
}

TEST(ListValueTest, DoubleSlotReadsAsZeroInt) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetDouble(0, 3.9);
  // 3.9 is neither cut to 3 nor rounded to 4: asking for the wrong type gives 0.
  EXPECT_EQ(0, list->GetInt(0));
  EXPECT_DOUBLE_EQ(3.9, list->GetDouble(0));
}

TEST(ListValueTest, SizeChangesAndOutOfRange) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  EXPECT_EQ(0u, list->GetSize());
  // A slot that does not exist has the type VTYPE_INVALID, while one that exists without content
  // has VTYPE_NULL.
  EXPECT_EQ(VTYPE_INVALID, list->GetType(0));
  EXPECT_FALSE(list->GetValue(0));
  EXPECT_EQ(0, list->GetInt(7));

  ASSERT_TRUE(list->SetSize(3));
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(VTYPE_NULL, list->GetType(i));

  // Setting past the end grows the list with NULL slots.
  ASSERT_TRUE(list->SetInt(5, 7));
  EXPECT_EQ(6u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(4));
  EXPECT_EQ(7, list->GetInt(5));

  // Shrinking from 6 to 2 discards the 7 at index 5, so that index counts as missing again.
  ASSERT_TRUE(list->SetSize(2));
  EXPECT_EQ(2u, list->GetSize());
  EXPECT_EQ(VTYPE_INVALID, list->GetType(5));

  list->SetString(0, "a");
  list->SetString(1, "b");
  // With two elements, index 2 is one past the end and nothing is removed.
  EXPECT_FALSE(list->Remove(2));
  // Removing a slot closes the gap, so "b" moves from index 1 to index 0.
  ASSERT_TRUE(list->Remove(0));
  EXPECT_EQ(1u, list->GetSize());
  EXPECT_EQ("b", list->GetString(0).ToString());

  ASSERT_TRUE(list->Clear());
  EXPECT_EQ(0u, list->GetSize());
}

TEST(ListValueTest, AbsurdIndexIsRefused) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // The cast gives the largest size_t. The size needed for that index, index + 1, would wrap round
  // to 0, so the call has to be refused before the list grows.
  EXPECT_FALSE(list->SetInt(static_cast<size_t>(-1), 1));
  EXPECT_FALSE(list->SetList(static_cast<size_t>(-1), CefListValue::Create()));
  EXPECT_EQ(0u, list->GetSize());
}

TEST(ListValueTest, ChildReferencesSeeAndMakeChanges) {
  CefRefPtr<CefListValue> outer = CefListValue::Create();
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetInt(0, 1);
  EXPECT_FALSE(inner->IsOwned());
  ASSERT_TRUE(outer->SetList(0, inner));

  // The unowned list moved in; the object passed in is detached.
  EXPECT_FALSE(inner->IsValid());
  EXPECT_EQ(1, outer->GetList(0)->GetInt(0));

  // Two separate reads of the same slot. IsSame compares the data behind them, so a change through
  // one shows through the other.
  CefRefPtr<CefListValue> ref = outer->GetList(0);
  CefRefPtr<CefListValue> again = outer->GetList(0);
  EXPECT_TRUE(ref->IsOwned());
  EXPECT_TRUE(ref->IsSame(again));
  ref->SetString(1, "x");
  EXPECT_EQ("x", again->GetString(1).ToString());
  EXPECT_EQ(2u, outer->GetList(0)->GetSize());

  // Replacing the slot invalidates every reference to the old data.
  outer->SetInt(0, 9);
  EXPECT_FALSE(ref->IsValid());
  EXPECT_FALSE(again->IsValid());
  EXPECT_EQ(0u, ref->GetSize());
  // Writing through a dead reference fails and does not bring the old data back.
  EXPECT_FALSE(ref->SetInt(0, 1));
}

TEST(ListValueTest, OwnedValueIsCopiedNotMoved) {
  CefRefPtr<CefListValue> a = CefListValue::Create();
  CefRefPtr<CefListValue> b = CefListValue::Create();
  a->SetList(0, CefListValue::Create());
  // Read back from the container, because the object passed to SetList was detached by the store.
  CefRefPtr<CefListValue> in_a = a->GetList(0);
  in_a->SetInt(0, 5);
  ASSERT_TRUE(b->SetList(0, in_a));
  EXPECT_TRUE(in_a->IsValid());
  EXPECT_FALSE(b->GetList(0)->IsSame(in_a));
  // The copy was made while the element was 5, so b must not see this 6.
  in_a->SetInt(0, 6);
  EXPECT_EQ(5, b->GetList(0)->GetInt(0));
}

TEST(ListValueTest, SettingAContainerIntoItselfCopies) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  // An unowned list would normally be moved into its container, but here it is the container
  // itself. The copy is taken before slot 1 exists, so it holds just the 1 and its size is 1.
  ASSERT_TRUE(list->SetList(1, list));
  EXPECT_TRUE(list->IsValid());
  EXPECT_EQ(VTYPE_LIST, list->GetType(1));
  EXPECT_EQ(1, list->GetList(1)->GetInt(0));
  EXPECT_EQ(1u, list->GetList(1)->GetSize());

  // A child set into its own descendant is copied as well.
  CefRefPtr<CefListValue> child = list->GetList(1);
  // Moving the outer list into its own child would close a cycle. At this point the outer list is
  // [1, [1]], so the copy stored in the child again has a list at index 1.
  ASSERT_TRUE(child->SetList(1, list));
  EXPECT_EQ(VTYPE_LIST, child->GetList(1)->GetType(1));
}

TEST(ListValueTest, DestroyingOwnerInvalidatesReferences) {
  // Kept outside the block so that it is still there once the owner is gone.
  CefRefPtr<CefDictionaryValue> ref;
  {
    CefRefPtr<CefListValue> owner = CefListValue::Create();
    owner->SetDictionary(0, CefDictionaryValue::Create());
    ref = owner->GetDictionary(0);
    EXPECT_TRUE(ref->IsValid());
  }
  EXPECT_FALSE(ref->IsValid());
  EXPECT_FALSE(ref->SetInt("a", 1));
}

TEST(ListValueTest, CopyIsDeepAndEqual) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetString("k", "v");
  list->SetDictionary(1, dict);

  CefRefPtr<CefListValue> copy = list->Copy();
  EXPECT_FALSE(copy->IsOwned());
  EXPECT_TRUE(copy->IsEqual(list));
  EXPECT_FALSE(copy->IsSame(list));
  // The change is made one level down, where a shallow copy would write into the original's
  // dictionary as well.
  copy->GetDictionary(1)->SetString("k", "changed");
  EXPECT_EQ("v", list->GetDictionary(1)->GetString("k").ToString());
  // The two lists still have the same size and types, so only a comparison that goes into the
  // nested dictionary can tell them apart.
  EXPECT_FALSE(copy->IsEqual(list));
}

TEST(ValuesTest, EqualityIsDeepAndTyped) {
  struct Case {
    const char* name;
    // The pointer is passed by value but refers to the caller's list, so what the function stores
    // is there after the call.
    std::function<void(CefRefPtr<CefListValue>)> fill_a;
    std::function<void(CefRefPtr<CefListValue>)> fill_b;
    bool equal;
  };
  // Types count as well as values: an int 1 and a double 1.0 differ. So do a list with one null
  // slot and an empty list, whose sizes are 1 and 0.
  const Case cases[] = {
      {"empty", [](auto) {}, [](auto) {}, true},
      {"int vs double", [](auto l) { l->SetInt(0, 1); },
       [](auto l) { l->SetDouble(0, 1.0); }, false},
      {"strings", [](auto l) { l->SetString(0, "a"); },
       [](auto l) { l->SetString(0, "a"); }, true},
      {"null vs missing", [](auto l) { l->SetNull(0); }, [](auto) {}, false},
      {"binary",
       [](auto l) { l->SetBinary(0, CefBinaryValue::Create("xy", 2)); },
       [](auto l) { l->SetBinary(0, CefBinaryValue::Create("xy", 2)); }, true},
      {"binary differs",
       [](auto l) { l->SetBinary(0, CefBinaryValue::Create("xy", 2)); },
       [](auto l) { l->SetBinary(0, CefBinaryValue::Create("xz", 2)); }, false},
      {"nested",
       [](auto l) {
         auto d = CefDictionaryValue::Create();
         d->SetBool("b", true);
         l->SetDictionary(0, d);
       },
       [](auto l) {
         auto d = CefDictionaryValue::Create();
         d->SetBool("b", false);
         l->SetDictionary(0, d);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = CefListValue::Create();
    auto b = CefListValue::Create();
    c.fill_a(a);
    c.fill_b(b);
    EXPECT_EQ(c.equal, a->IsEqual(b));
    // Asked from both sides, because equality must not depend on which list is the receiver.
    EXPECT_EQ(c.equal, b->IsEqual(a));
  }
}

TEST(DictionaryValueTest, KeysTypesAndRemoval) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  EXPECT_FALSE(dict->HasKey("a"));
  EXPECT_EQ(VTYPE_INVALID, dict->GetType("a"));
  EXPECT_FALSE(dict->GetValue("a"));

  dict->SetInt("b", 2);
  dict->SetString("a", "x");
  dict->SetNull("c");
  dict->SetDouble("d", 1.5);
  EXPECT_EQ(4u, dict->GetSize());
  // A key set to null is present, unlike a key that was never set.
  EXPECT_TRUE(dict->HasKey("c"));
  EXPECT_EQ(VTYPE_NULL, dict->GetType("c"));

  // The list starts with an entry of its own to show that GetKeys replaces the content; appending
  // would give 5 keys, not 4.
  CefDictionaryValue::KeyList keys = {"stale"};
  ASSERT_TRUE(dict->GetKeys(keys));
  ASSERT_EQ(4u, keys.size());
  // Keys come back sorted and not in the order of insertion: "b" was set first, yet "a" leads and
  // "d" is last.
  EXPECT_EQ("a", keys[0].ToString());
  EXPECT_EQ("d", keys[3].ToString());

  // Wrong-type getters give the type's empty value.
  EXPECT_EQ(0, dict->GetInt("a"));
  EXPECT_EQ("", dict->GetString("b").ToString());
  EXPECT_EQ(2.0, dict->GetDouble("b"));
  EXPECT_EQ(0, dict->GetInt("d"));
  EXPECT_FALSE(dict->GetList("b"));

  // Overwriting changes the type.
  dict->SetBool("b", true);
  EXPECT_EQ(VTYPE_BOOL, dict->GetType("b"));

  EXPECT_TRUE(dict->Remove("a"));
  // The first call already took the key out, so the second finds nothing and says so.
  EXPECT_FALSE(dict->Remove("a"));
  EXPECT_EQ(3u, dict->GetSize());
  EXPECT_TRUE(dict->Clear());
  EXPECT_EQ(0u, dict->GetSize());
}

TEST(DictionaryValueTest, CopyCanDropEmptyChildren) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetDictionary("empty", CefDictionaryValue::Create());
  dict->SetList("empty_list", CefListValue::Create());
  CefRefPtr<CefDictionaryValue> nested = CefDictionaryValue::Create();
  // The nested dictionary is not empty itself, but its single entry is an empty list.
  nested->SetList("inner_empty", CefListValue::Create());
  dict->SetDictionary("nested", nested);
  dict->SetInt("n", 1);

  // Without pruning the four entries stay: "empty", "empty_list", "nested" and "n".
  EXPECT_EQ(4u, dict->Copy(false)->GetSize());
  // Pruning works from the inside out: dropping "inner_empty" leaves "nested" empty, so that goes
  // too, and just "n" remains.
  CefRefPtr<CefDictionaryValue> pruned = dict->Copy(true);
  CefDictionaryValue::KeyList keys;
  pruned->GetKeys(keys);
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ("n", keys[0].ToString());
}

TEST(DictionaryValueTest, RemovingInvalidatesChildReference) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetList("l", CefListValue::Create());
  CefRefPtr<CefListValue> ref = dict->GetList("l");
  // For a list this is a second kind of reference to the same data, so the removal has to
  // invalidate it along with the CefListValue.
  CefRefPtr<CefValue> value = dict->GetValue("l");
  EXPECT_EQ(VTYPE_LIST, value->GetType());
  ASSERT_TRUE(dict->Remove("l"));
  EXPECT_FALSE(ref->IsValid());
  EXPECT_FALSE(value->IsValid());
  EXPECT_EQ(VTYPE_INVALID, value->GetType());
}

TEST(ValueTest, SimpleValuesAreCopiedComplexReferenced) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  list->SetList(1, CefListValue::Create());

  CefRefPtr<CefValue> simple = list->GetValue(0);
  EXPECT_FALSE(simple->IsOwned());
  // Changes the value's own copy, which is why the list still has 1 at index 0.
  simple->SetInt(5);
  EXPECT_EQ(1, list->GetInt(0));

  CefRefPtr<CefValue> complex = list->GetValue(1);
  EXPECT_TRUE(complex->IsOwned());
  // Here the value refers to the stored list, so the new string is visible through the outer list
  // as well.
  complex->GetList()->SetString(0, "via value");
  EXPECT_EQ("via value", list->GetList(1)->GetString(0).ToString());
}

// Simple data set from one value into several containers stays independent
// in each of them, whichever side changes afterwards.
TEST(ValueTest, SimpleDataSetIntoContainersIsIndependentOfItsSource) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString("shared");
  CefRefPtr<CefListValue> list = CefListValue::Create();
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  ASSERT_TRUE(list->SetValue(0, value));
  ASSERT_TRUE(list->SetValue(1, value));
  // The source is itself a value read from a slot, so the same text has now gone through two
  // containers.
  ASSERT_TRUE(dict->SetValue("k", list->GetValue(0)));

  // Slot 0 and the source value are both changed, and neither change may reach slot 1 or the
  // dictionary, which were filled from the same string.
  list->SetString(0, "changed in place");
  value->SetInt(7);
  EXPECT_EQ("changed in place", list->GetString(0).ToString());
  EXPECT_EQ("shared", list->GetString(1).ToString());
  EXPECT_EQ("shared", dict->GetString("k").ToString());
  EXPECT_EQ(7, value->GetInt());

  // Read before its entry is overwritten, and it must keep the old string after the dictionary has
  // turned to a bool.
  CefRefPtr<CefValue> read = dict->GetValue("k");
  dict->SetBool("k", true);
  list->Remove(1);
  EXPECT_EQ(VTYPE_STRING, read->GetType());
  EXPECT_EQ("shared", read->GetString().ToString());
  EXPECT_TRUE(dict->GetBool("k"));
}

TEST(ValueTest, CreateSetAndStoreInContainers) {
  CefRefPtr<CefValue> value = CefValue::Create();
  // A new CefValue holds null, which counts as valid; VTYPE_INVALID is what a value reports after
  // losing its data.
  EXPECT_EQ(VTYPE_NULL, value->GetType());
  EXPECT_TRUE(value->IsValid());

  value->SetString("s");
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  ASSERT_TRUE(dict->SetValue("k", value));
  EXPECT_EQ("s", dict->GetString("k").ToString());

  CefRefPtr<CefListValue> payload = CefListValue::Create();
  payload->SetBool(0, true);
  // The value now refers to the payload itself, as the IsSame check shows; the data moves only
  // when the value is stored in the dictionary.
  value->SetList(payload);
  EXPECT_EQ(VTYPE_LIST, value->GetType());
  EXPECT_TRUE(value->GetList()->IsSame(payload));
  ASSERT_TRUE(dict->SetValue("l", value));
  EXPECT_TRUE(dict->GetList("l")->GetBool(0));

  // The value refers to the list inside the dictionary by now, and its copy gets data of its own
  // that is equal but not the same.
  CefRefPtr<CefValue> copy = value->Copy();
  EXPECT_TRUE(copy->IsEqual(value));
  EXPECT_FALSE(copy->IsSame(value));

  CefRefPtr<CefValue> a = CefValue::Create();
  CefRefPtr<CefValue> b = CefValue::Create();
  a->SetInt(3);
  b->SetDouble(3);
  // The numbers match but the types do not, and type decides. The two reads that follow show the
  // one-way conversion: an int reads as a double, a double reads as int 0.
  EXPECT_FALSE(a->IsEqual(b));
  EXPECT_EQ(0, b->GetInt());
  EXPECT_EQ(3.0, a->GetDouble());
}

TEST(BinaryValueTest, DataSizeAndOffsets) {
  const char data[] = "0123456789";
  // The array has 11 bytes with its closing zero; passing 10 keeps that one out of the value.
  CefRefPtr<CefBinaryValue> bin = CefBinaryValue::Create(data, 10);
  ASSERT_TRUE(bin);
  EXPECT_EQ(10u, bin->GetSize());
  char buf[4] = {};
  // Four bytes from offset 2 are the characters "2345".
  EXPECT_EQ(4u, bin->GetData(buf, sizeof(buf), 2));
  EXPECT_EQ(0, std::memcmp(buf, "2345", 4));
  // The read is cut at the end of the data: with 10 bytes and offset 8, just 2 are left. Offset 10
  // is the end itself and gives 0.
  EXPECT_EQ(2u, bin->GetData(buf, sizeof(buf), 8));
  EXPECT_EQ(0u, bin->GetData(buf, sizeof(buf), 10));
  EXPECT_EQ(0u, bin->GetData(nullptr, 4, 0));

  // A null pointer is accepted only with size 0, which makes an empty value; with size 3 there is
  // nothing to copy from and no object is created.
  EXPECT_FALSE(CefBinaryValue::Create(nullptr, 3));
  CefRefPtr<CefBinaryValue> empty = CefBinaryValue::Create(nullptr, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(0u, empty->GetSize());

  CefRefPtr<CefBinaryValue> copy = bin->Copy();
  EXPECT_TRUE(copy->IsEqual(bin));
  EXPECT_FALSE(copy->IsSame(bin));
}

TEST(ValuesTest, ReadOnlyViewRefusesChangesAndPropagates) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetList(0, CefListValue::Create());
  list->SetInt(1, 4);
  // The view reads the same data as the list, while the list itself stays writable.
  CefRefPtr<CefListValue> view = cef_runtime::MakeReadOnly(list);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->IsReadOnly());
  EXPECT_EQ(4, view->GetInt(1));
  EXPECT_FALSE(view->SetInt(1, 5));
  EXPECT_FALSE(view->SetSize(0));
  EXPECT_FALSE(view->Remove(0));
  // The restriction passes on to nested data, whether it is reached through GetList or through a
  // CefValue; otherwise a caller could change the content one level down.
  EXPECT_TRUE(view->GetList(0)->IsReadOnly());
  EXPECT_FALSE(view->GetList(0)->SetInt(0, 1));
  EXPECT_TRUE(view->GetValue(0)->IsReadOnly());
  EXPECT_FALSE(view->GetValue(0)->GetList()->SetInt(0, 1));
  // Simple data comes as a copy of its own.
  EXPECT_FALSE(view->GetValue(1)->IsReadOnly());
  // The refused SetInt through the view has left the original at 4.
  EXPECT_EQ(4, list->GetInt(1));
  // A copy of read-only data is writable.
  EXPECT_TRUE(view->Copy()->SetInt(1, 5));
}

}  // namespace
