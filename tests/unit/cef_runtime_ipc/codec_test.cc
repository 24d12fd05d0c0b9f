// Envelope codec: round trips of every value type and nesting, and a table
// of malformed payloads that must be refused without crashing.
#include "ipc/codec.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace cef_runtime {
namespace ipc {
namespace {

// Envelopes are checked in two ways: built through the value classes, encoded and decoded again,
// or written byte by byte with Bytes to reach forms the encoder does not produce. AllTypesList and
// NestedList supply the values, and Encode and Decode wrap the codec calls. DepthOf measures
// nesting without the codec, so the limit tests do not rely on the code they test. Name, frame and
// depth limits come from the codec's constants, while the limit on the number of values is
// repeated here as a literal.
CefRefPtr<CefListValue> AllTypesList() {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // The round-trip test reads slots 3, 9, 10, 11 and 13 by number, so new values belong at the
  // end.
  list->SetNull(0);
  list->SetBool(1, true);
  list->SetBool(2, false);
  list->SetInt(3, std::numeric_limits<int>::min());
  list->SetInt(4, std::numeric_limits<int>::max());
  list->SetDouble(5, -0.5);
  list->SetDouble(6, 1e300);
  list->SetDouble(7, std::numeric_limits<double>::infinity());
  list->SetString(8, "");
  // The explicit length keeps the zero byte and the letter behind it; a plain literal would stop
  // after the first letter.
  list->SetString(9, std::string("a\0b", 3));
  list->SetString(10, u8"Gr\u00fc\u00dfe \u2603 \U0001F600");
  const unsigned char bytes[] = {0, 1, 2, 255, 128};
  list->SetBinary(11, CefBinaryValue::Create(bytes, sizeof(bytes)));
  list->SetBinary(12, CefBinaryValue::Create(bytes, 0));
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetNull("null");
  dict->SetBool("bool", true);
  dict->SetInt("int", -7);
  dict->SetDouble("double", 3.25);
  dict->SetString("string", "text");
  dict->SetBinary("binary", CefBinaryValue::Create(bytes, 3));
  dict->SetDictionary("empty", CefDictionaryValue::Create());
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetInt(0, 1);
  inner->SetString(1, "x");
  dict->SetList("list", inner);
  // An empty key is a valid key and must come back like the others.
  dict->SetString("", "empty key");
  list->SetDictionary(13, dict);
  list->SetList(14, CefListValue::Create());
  return list;
}

// Argument list whose containers nest `depth` levels (the argument list is
// level 1), alternating lists and dictionaries.
CefRefPtr<CefListValue> NestedList(int depth) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, depth);
  CefRefPtr<CefDictionaryValue> dict;
  // Works from the innermost list outwards. Odd levels become lists and even ones dictionaries, so
  // level 1 is a list, as an argument list must be. Depth 3 gives list, dictionary, list; depth 4
  // gives list, dictionary, list, list, because the innermost container is a list whatever its
  // level.
  for (int level = depth - 1; level >= 1; --level) {
    if (level % 2 == 1) {
      CefRefPtr<CefListValue> outer = CefListValue::Create();
      // dict is null here only in the first pass of an even depth, when the innermost list is
      // wrapped directly.
      if (dict)
        outer->SetDictionary(0, dict);
      else
        outer->SetList(0, list);
      list = outer;
      dict = nullptr;
    } else {
      CefRefPtr<CefDictionaryValue> outer = CefDictionaryValue::Create();
      outer->SetList("inner", list);
      dict = outer;
    }
  }
  return list;
}

int DepthOf(CefRefPtr<CefListValue> list);
// Calls itself and DepthOf, which calls back, hence the declaration above. Plain values add
// nothing and an empty container counts as 1, so a dictionary holding one empty list has depth 2.
int DepthOfDict(CefRefPtr<CefDictionaryValue> dict) {
  int deepest = 0;
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  for (const CefString& k : keys) {
    if (dict->GetType(k) == VTYPE_LIST)
      deepest = std::max(deepest, DepthOf(dict->GetList(k)));
    if (dict->GetType(k) == VTYPE_DICTIONARY)
      deepest = std::max(deepest, DepthOfDict(dict->GetDictionary(k)));
  }
  return 1 + deepest;
}
int DepthOf(CefRefPtr<CefListValue> list) {
  int deepest = 0;
  for (size_t i = 0; i < list->GetSize(); ++i) {
    if (list->GetType(i) == VTYPE_LIST)
      deepest = std::max(deepest, DepthOf(list->GetList(i)));
    if (list->GetType(i) == VTYPE_DICTIONARY)
      deepest = std::max(deepest, DepthOfDict(list->GetDictionary(i)));
  }
  return 1 + deepest;
}

// A failed encode is reported but does not stop the test; the decode that follows then gets
// whatever payload is there.
std::string Encode(const Envelope& e) {
  std::string payload;
  EXPECT_TRUE(EncodeEnvelope(e, &payload));
  return payload;
}

// The size is passed along, so zero bytes in the payload do not end it. Callers that don't need
// the text pass a null error.
bool Decode(const std::string& payload, Envelope* out, std::string* error) {
  return DecodeEnvelope(reinterpret_cast<const uint8_t*>(payload.data()),
                        payload.size(), out, error);
}

Envelope Sample() {
  Envelope e;
  e.kind = EnvelopeKind::kProcessMessage;
  e.browser_id = 42;
  e.name = "SetQORConfiguration";
  e.args = AllTypesList();
  return e;
}

TEST(CodecTest, RoundTripKeepsEveryTypeAndValue) {
  Envelope in = Sample();
  Envelope out;
  std::string error;
  ASSERT_TRUE(Decode(Encode(in), &out, &error)) << error;
  EXPECT_EQ(EnvelopeKind::kProcessMessage, out.kind);
  EXPECT_EQ(42, out.browser_id);
  EXPECT_EQ("SetQORConfiguration", out.name);
  ASSERT_TRUE(out.args);
  ASSERT_EQ(in.args->GetSize(), out.args->GetSize());
  // Comparing slot by slot names the slot that differs, which the comparison of the whole list
  // below cannot do.
  for (size_t i = 0; i < in.args->GetSize(); ++i)
    EXPECT_EQ(in.args->GetType(i), out.args->GetType(i)) << "slot " << i;
  EXPECT_TRUE(in.args->IsEqual(out.args));
  // Literal values are checked too, since comparing the two lists would not show a value that was
  // already wrong in the input.
  EXPECT_EQ(std::numeric_limits<int>::min(), out.args->GetInt(3));
  EXPECT_EQ(std::string("a\0b", 3), out.args->GetString(9).ToString());
  EXPECT_EQ(u8"Gr\u00fc\u00dfe \u2603 \U0001F600",
            out.args->GetString(10).ToString());
  EXPECT_EQ(5u, out.args->GetBinary(11)->GetSize());
  EXPECT_EQ(-7, out.args->GetDictionary(13)->GetInt("int"));
  EXPECT_EQ("empty key", out.args->GetDictionary(13)->GetString("").ToString());
}

TEST(CodecTest, SpecialDoublesSurviveBitForBit) {
  const double values[] = {std::nan(""), -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    Envelope in;
    in.args = CefListValue::Create();
    in.args->SetDouble(0, v);
    Envelope out;
    ASSERT_TRUE(Decode(Encode(in), &out, nullptr));
    double got = out.args->GetDouble(0);
    // Compares bytes because == would fail for NaN, which never equals itself, and would accept
    // 0.0 in place of -0.0.
    EXPECT_EQ(0, std::memcmp(&v, &got, sizeof(v)));
  }
}

TEST(CodecTest, NullArgsEncodeAsEmptyListAndDecodeNonNull) {
  // Neither args nor kind is set: a null list travels as a count of zero, and the kind stays at
  // its default, kControl.
  Envelope in;
  in.name = "rt.reload";
  Envelope out;
  ASSERT_TRUE(Decode(Encode(in), &out, nullptr));
  ASSERT_TRUE(out.args);
  EXPECT_EQ(0u, out.args->GetSize());
  EXPECT_EQ(EnvelopeKind::kControl, out.kind);
}

TEST(CodecTest, NestingUpToTheLimitRoundTripsAndBeyondIsRefused) {
  for (int depth : {1, 2, 3, 10, kMaxNestingDepth}) {
    Envelope in;
    in.args = NestedList(depth);
    // Confirms that NestedList built the depth it was asked for; otherwise the limit could seem to
    // hold with input that is too shallow.
    ASSERT_EQ(depth, DepthOf(in.args));
    Envelope out;
    std::string error;
    ASSERT_TRUE(Decode(Encode(in), &out, &error)) << depth << ": " << error;
    EXPECT_TRUE(in.args->IsEqual(out.args)) << depth;
  }
  Envelope too_deep;
  too_deep.args = NestedList(kMaxNestingDepth + 1);
  ASSERT_EQ(kMaxNestingDepth + 1, DepthOf(too_deep.args));
  std::string payload;
  EXPECT_FALSE(EncodeEnvelope(too_deep, &payload));
  // A refused envelope must leave no partial payload that a caller could send.
  EXPECT_TRUE(payload.empty());
}

// Builds payload bytes by hand for the malformed-input table.
struct Bytes {
  std::string s;
  // Each method returns the object itself, so a payload is written as one chain, and the string is
  // copied out before the temporary ends.
  Bytes& U8(uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  // Least significant byte first: 7 becomes 07 00 00 00.
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Names, strings and dictionary keys share this form, length and then bytes. Cases with a false
  // length call U32 directly instead.
  Bytes& Text(const std::string& t) {
    U32(static_cast<uint32_t>(t.size()));
    s += t;
    return *this;
  }
  // Version, kind, browser id and name.
  Bytes& Header(const std::string& name = "n") {
    // With the default name this makes 11 bytes: one for the version, one for the kind, four for
    // the browser id, four for the name length and one for the name.
    return U8(kCodecVersion).U8(2).U32(7).Text(name);
  }
};

// Each level below the first costs five bytes, a count of 1 and a list tag, and the innermost list
// is a count of 0. Depth 3 therefore takes 11 + 10 + 4 = 25 bytes.
std::string DeepPayload(int depth) {
  Bytes b;
  b.Header();
  // The argument list is level 1; each further level is a one-element list.
  for (int i = 1; i < depth; ++i)
    b.U32(1).U8(VTYPE_LIST);
  b.U32(0);
  return b.s;
}

TEST(CodecTest, MalformedPayloadsAreRefused) {
  struct Case {
    const char* what;
    std::string payload;
  };
  // Cases after the header ones start from a valid header, so the decoder gets as far as the
  // arguments. In "double truncated" only four of eight bytes follow the tag, and in "string not
  // UTF-8" the last byte opens a two-byte sequence that never ends. "far too deep" is about 500 kB
  // of nested lists, which a decoder recursing without a limit could answer with a stack overflow.
  const Case cases[] = {
      {"empty", ""},
      {"unknown version", Bytes().U8(99).U8(2).U32(0).Text("n").U32(0).s},
      {"unknown kind",
       Bytes().U8(kCodecVersion).U8(3).U32(0).Text("n").U32(0).s},
      {"kind zero", Bytes().U8(kCodecVersion).U8(0).U32(0).Text("n").U32(0).s},
      {"name length past end",
       Bytes().U8(kCodecVersion).U8(1).U32(0).U32(50).s},
      {"name over limit",
       Bytes().U8(kCodecVersion).U8(1).U32(0).U32(kMaxNameSize + 1).s},
      {"name not UTF-8",
       Bytes().U8(kCodecVersion).U8(1).U32(0).Text("\xff\xfe").U32(0).s},
      {"missing args", Bytes().Header().s},
      {"count past end", Bytes().Header().U32(1000).U8(VTYPE_NULL).s},
      {"huge count", Bytes().Header().U32(0xffffffffu).s},
      {"unknown tag", Bytes().Header().U32(1).U8(9).s},
      {"invalid tag zero", Bytes().Header().U32(1).U8(VTYPE_INVALID).s},
      {"bool not 0/1", Bytes().Header().U32(1).U8(VTYPE_BOOL).U8(2).s},
      {"int truncated", Bytes().Header().U32(1).U8(VTYPE_INT).U8(1).U8(2).s},
      {"double truncated", Bytes().Header().U32(1).U8(VTYPE_DOUBLE).U32(1).s},
      {"string length past end",
       Bytes().Header().U32(1).U8(VTYPE_STRING).U32(10).U8('a').s},
      {"string over limit",
       Bytes().Header().U32(1).U8(VTYPE_STRING).U32(kMaxFrameSize + 1).s},
      {"string not UTF-8",
       Bytes().Header().U32(1).U8(VTYPE_STRING).Text("a\xc3").s},
      {"binary length past end",
       Bytes().Header().U32(1).U8(VTYPE_BINARY).U32(3).U8(1).s},
      {"dictionary count past end",
       Bytes().Header().U32(1).U8(VTYPE_DICTIONARY).U32(5).s},
      {"dictionary key past end",
       Bytes().Header().U32(1).U8(VTYPE_DICTIONARY).U32(1).U32(9).s},
      {"dictionary key over limit", Bytes()
                                        .Header()
                                        .U32(1)
                                        .U8(VTYPE_DICTIONARY)
                                        .U32(1)
                                        .U32(kMaxNameSize + 1)
                                        .s},
      {"duplicate dictionary key", Bytes()
                                       .Header()
                                       .U32(1)
                                       .U8(VTYPE_DICTIONARY)
                                       .U32(2)
                                       .Text("k")
                                       .U8(VTYPE_NULL)
                                       .Text("k")
                                       .U8(VTYPE_NULL)
                                       .s},
      {"dictionary value missing",
       Bytes().Header().U32(1).U8(VTYPE_DICTIONARY).U32(1).Text("k").s},
      {"nested list truncated",
       Bytes().Header().U32(1).U8(VTYPE_LIST).U32(2).U8(VTYPE_NULL).s},
      {"trailing bytes", Bytes().Header().U32(0).U8(0).s},
      {"too deep", DeepPayload(kMaxNestingDepth + 1)},
      {"far too deep", DeepPayload(100000)},
  };
  for (const Case& c : cases) {
    Envelope out;
    std::string error;
    EXPECT_FALSE(Decode(c.payload, &out, &error)) << c.what;
    // A refusal must also give a reason, not just return false.
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The deepest accepted nesting for comparison.
  Envelope out;
  std::string error;
  // One level less than "too deep" passes, so that case is refused for its depth and not for a
  // mistake in DeepPayload.
  EXPECT_TRUE(Decode(DeepPayload(kMaxNestingDepth), &out, &error)) << error;
}

TEST(CodecTest, EveryTruncationOfAValidPayloadIsRefused) {
  const std::string payload = Encode(Sample());
  // Counts and lengths stand before the data they describe, so every shorter prefix lacks
  // something already announced. The full length is left out, as it is valid.
  for (size_t n = 0; n < payload.size(); ++n) {
    Envelope out;
    EXPECT_FALSE(Decode(payload.substr(0, n), &out, nullptr)) << n;
  }
}

TEST(CodecTest, NamesRoundTripByteForByte) {
  // ASCII names take a shorter path than the others; both keep the text.
  const std::string names[] = {
      "",
      "event",
      std::string("a\0b", 3),
      u8"Gr\u00fc\u00dfe \u2603 \U0001F600",
      std::string(kMaxNameSize, 'n'),
  };
  // The last name has exactly the longest permitted size; NamesAndKindsAreChecked covers one byte
  // more.
  for (const std::string& name : names) {
    Envelope in;
    in.name = name;
    Envelope out;
    std::string error;
    ASSERT_TRUE(Decode(Encode(in), &out, &error)) << error;
    EXPECT_EQ(name, out.name);
  }
}

// The sender refuses a message with more values than a receiver accepts
// (which would otherwise close the channel on arrival). One shared value
// fills the slots, so the test stays small.
TEST(CodecTest, EncoderRefusesMoreValuesThanTheDecoderAccepts) {
  // 1048576 values. This repeats the codec's own limit and has to change together with it.
  constexpr size_t kLimit = 1u << 20;
  CefRefPtr<CefValue> null_value = CefValue::Create();
  Envelope e;
  e.kind = EnvelopeKind::kProcessMessage;
  e.name = "many";
  e.args = CefListValue::Create();
  // Fills slots 0 to kLimit - 2 and leaves the last one for the inner list.
  for (size_t i = 0; i + 1 < kLimit; ++i)
    e.args->SetValue(i, null_value);
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetValue(0, null_value);
  e.args->SetList(kLimit - 1, inner);
  // kLimit slots in the argument list plus one in the inner list.
  std::string payload;
  EXPECT_FALSE(EncodeEnvelope(e, &payload));
  EXPECT_TRUE(payload.empty());

  // Removes the one value too many: the now empty inner list still counts as a value, which makes
  // exactly 1048576. It is reached through e.args so that the change hits the list the envelope
  // holds.
  e.args->GetList(kLimit - 1)->Remove(0);
  ASSERT_TRUE(EncodeEnvelope(e, &payload));
  Envelope out;
  std::string error;
  ASSERT_TRUE(Decode(payload, &out, &error)) << error;
  EXPECT_EQ(kLimit, out.args->GetSize());
}

TEST(CodecTest, NamesAndKindsAreChecked) {
  Envelope e;
  e.name.assign(kMaxNameSize + 1, 'x');
  std::string payload;
  EXPECT_FALSE(EncodeEnvelope(e, &payload));
  // The name is made valid before the kind is broken, so the second refusal can come only from the
  // kind.
  e.name = "ok";
  e.kind = static_cast<EnvelopeKind>(7);
  EXPECT_FALSE(EncodeEnvelope(e, &payload));
}

}  // namespace
}  // namespace ipc
}  // namespace cef_runtime
