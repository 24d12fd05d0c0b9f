/*
 * Turns an envelope into bytes and back. The bytes are a version, a kind, the browser id and the
 * length-prefixed name, then the arguments as a tree of tagged values whose counts and lengths are
 * 32-bit little-endian. Encoding walks the tree with a visitor that appends straight to the
 * caller's string, which is cut back on failure. Decoding recurses over the bytes, feeds a
 * builder, and fills the result only once the whole input is accepted. Both directions use the
 * same limits for nesting, value count, name size and frame size, so a change to the format or a
 * limit concerns both.
 */
#include "ipc/codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/utf_conversion.h"
#include "common/values_impl.h"
#include "ipc/little_endian.h"

namespace cef_runtime {
namespace ipc {

namespace {

// Every value costs at least one byte on the wire, but a decoded value costs
// far more in memory; this bounds what one frame can make the receiver
// allocate.
constexpr size_t kMaxValueCount = 1u << 20;

// ---- encoding --------------------------------------------------------------

// Fixed-size fields gathered on the stack and written with one append.
class Fields {
 public:
  Fields& U8(uint8_t v) {
    bytes_[size_++] = static_cast<char>(v);
    return *this;
  }
  Fields& U32(uint32_t v) {
    StoreLe32(v, bytes_ + size_);
    size_ += 4;
    return *this;
  }
  Fields& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  // Sends the bit pattern, low word first, so -0.0 and NaN bits are kept. 1.0 is
  // 0x3ff0000000000000 and goes out as the words 0 and 0x3ff00000.
  Fields& F64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    U32(static_cast<uint32_t>(bits & 0xffffffffu));
    return U32(static_cast<uint32_t>(bits >> 32));
  }
  const char* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  // Nothing checks this bound, so a longer chain needs a larger array. The longest one here is the
  // envelope's start: 1 + 1 + 4 bytes, plus the 4 of the name length that Bytes() adds, makes 10.
  char bytes_[16];
  size_t size_ = 0;
};

// Appends to a string that may already hold other data, such as frames queued earlier; the frame
// limit applies only to what comes after `start_`.
class Writer {
 public:
  // Writes after the first `start` bytes of `out`, which are not counted.
  Writer(std::string* out, size_t start) : out_(out), start_(start) {}

  void Put(const Fields& f) { out_->append(f.data(), f.size()); }
  // `fields`, then `size` and that many bytes of `data`.
  bool Bytes(Fields fields, const void* data, size_t size) {
    if (size > kMaxFrameSize)
      return false;
    Put(fields.U32(static_cast<uint32_t>(size)));
    out_->append(static_cast<const char*>(data), size);
    return true;
  }
  // `fields`, then UTF-16 text as length-prefixed UTF-8 of at most `limit`
  // bytes, converted straight into the output.
  bool Utf16Text(Fields fields, const std::u16string& s, size_t limit) {
    // Every unit makes at least one byte.
    if (s.size() > limit)
      return false;
    // The UTF-8 length is known only after the conversion, so a zero holds its place and is
    // overwritten at `at - 4`. For "é", one unit, the stored length is 2.
    Put(fields.U32(0));
    const size_t at = out_->size();
    AppendUtf16AsUtf8(s.data(), s.size(), out_);
    const size_t n = out_->size() - at;
    // The text is already in the output at this point; AppendEncodedEnvelope() removes it when it
    // cuts the string back.
    if (n > limit)
      return false;
    StoreLe32(static_cast<uint32_t>(n), &(*out_)[at - 4]);
    return true;
  }
  bool TooLarge() const { return out_->size() - start_ > kMaxFrameSize; }

 private:
  std::string* out_;
  size_t start_;
};

// Writes a value tree as it is walked. The argument list itself carries no
// tag; every value inside it does. Refuses trees deeper than the nesting
// limit, with more values than a decoder accepts, or too large for a frame.
class TreeEncoder : public ValueTreeVisitor {
 public:
  explicit TreeEncoder(Writer* w) : w_(w) {}

  bool OnNull() override {
    w_->Put(Fields().U8(VTYPE_NULL));
    return Fits();
  }
  bool OnBool(bool value) override {
    w_->Put(Fields().U8(VTYPE_BOOL).U8(value ? 1 : 0));
    return Fits();
  }
  bool OnInt(int value) override {
    w_->Put(Fields().U8(VTYPE_INT).I32(value));
    return Fits();
  }
  bool OnDouble(double value) override {
    w_->Put(Fields().U8(VTYPE_DOUBLE).F64(value));
    return Fits();
  }
  bool OnString(const std::u16string& value) override {
    return w_->Utf16Text(Fields().U8(VTYPE_STRING), value, kMaxFrameSize) &&
           Fits();
  }
  bool OnBinary(const uint8_t* data, size_t size) override {
    return w_->Bytes(Fields().U8(VTYPE_BINARY), data, size) && Fits();
  }
  bool OnListStart(size_t size) override { return Open(VTYPE_LIST, size); }
  bool OnListEnd() override { return Close(); }
  bool OnDictionaryStart(size_t size) override {
    return Open(VTYPE_DICTIONARY, size);
  }
  // A key has no tag, as its place before a value identifies it. The frame size is not tested
  // here; the value that follows does that.
  bool OnKey(const std::u16string& key) override {
    return w_->Utf16Text(Fields(), key, kMaxNameSize);
  }
  bool OnDictionaryEnd() override { return Close(); }

 private:
  bool Fits() const { return !w_->TooLarge(); }
  // Counts the elements when the container opens, so one with too many is refused before its
  // elements are written. The sum runs over the whole tree: two lists of 600000 values each fail
  // together, though either alone would pass.
  bool Open(CefValueType type, size_t size) {
    if (++depth_ > kMaxNestingDepth)
      return false;
    values_ += size;
    if (values_ > kMaxValueCount)
      return false;
    Fields f;
    // Depth 1 is the argument list. The decoder starts it with DecodeListBody(), which would take
    // a tag byte for part of the count.
    if (depth_ > 1)
      f.U8(static_cast<uint8_t>(type));
    w_->Put(f.U32(static_cast<uint32_t>(size)));
    return Fits();
  }
  bool Close() {
    --depth_;
    return true;
  }

  Writer* w_;
  int depth_ = 0;
  size_t values_ = 0;
};

// ---- decoding --------------------------------------------------------------

class Reader {
 public:
  // The bytes are not copied, so `data` must outlive the reader and the pointers Bytes() hands
  // out. `error` may be null.
  Reader(const uint8_t* data, size_t size, std::string* error)
      : data_(data), size_(size), error_(error) {}

  // Keeps only the first reason and returns false, so a caller can fail in one statement. The
  // offset is where reading stands: a bad version byte is already consumed and is reported at
  // offset 1.
  bool Fail(const std::string& why) {
    if (error_ && error_->empty())
      *error_ = why + " at offset " + std::to_string(pos_);
    return false;
  }
  // Cannot wrap, because each read checks this before it advances `pos_`, which therefore never
  // passes `size_`.
  size_t remaining() const { return size_ - pos_; }
  bool at_end() const { return pos_ == size_; }

  bool U8(uint8_t* v) {
    if (remaining() < 1)
      return Fail("truncated byte");
    *v = data_[pos_++];
    return true;
  }
  bool U32(uint32_t* v) {
    if (remaining() < 4)
      return Fail("truncated 32-bit value");
    *v = ReadLe32(data_ + pos_);
    pos_ += 4;
    return true;
  }
  bool I32(int32_t* v) {
    uint32_t u = 0;
    if (!U32(&u))
      return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool F64(double* d) {
    uint32_t lo = 0, hi = 0;
    if (!U32(&lo) || !U32(&hi))
      return false;
    uint64_t bits = static_cast<uint64_t>(hi) << 32 | lo;
    std::memcpy(d, &bits, sizeof(bits));
    return true;
  }
  // A length-prefixed run of bytes no longer than `limit`.
  bool Bytes(size_t limit, const uint8_t** data, size_t* size) {
    uint32_t len = 0;
    if (!U32(&len))
      return false;
    if (len > limit)
      return Fail("length " + std::to_string(len) + " over the limit");
    // Comparing with what remains, instead of adding `len` to the position, leaves no sum that
    // could overflow.
    if (len > remaining())
      return Fail("length " + std::to_string(len) + " past the end");
    *data = data_ + pos_;
    *size = len;
    pos_ += len;
    return true;
  }
  // Element count of a container; each element needs at least one byte.
  bool Count(uint32_t* count) {
    if (!U32(count))
      return false;
    // Stops a false count before it is used to reserve memory: a count of 1000 with 12 bytes left
    // fails here.
    if (*count > remaining())
      return Fail("count " + std::to_string(*count) + " past the end");
    values_ += *count;
    if (values_ > kMaxValueCount)
      return Fail("too many values");
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  size_t values_ = 0;
  std::string* error_;
};

// Declared ahead because the recursion is mutual: DecodeSlot() calls these for nested containers,
// and they call it for each value.
bool DecodeListBody(Reader* r, int depth, ListTreeBuilder* b);
bool DecodeDictionaryBody(Reader* r, int depth, ListTreeBuilder* b);

// Reads one tagged value into the builder's innermost container.
bool DecodeSlot(Reader* r, int depth, ListTreeBuilder* b) {
  uint8_t tag = 0;
  if (!r->U8(&tag))
    return false;
  switch (tag) {
    case VTYPE_NULL:
      b->AddNull();
      return true;
    case VTYPE_BOOL: {
      uint8_t v = 0;
      if (!r->U8(&v))
        return false;
      // Only 0 and 1 are accepted, the two bytes the encoder writes.
      if (v > 1)
        return r->Fail("bad boolean " + std::to_string(v));
      b->AddBool(v == 1);
      return true;
    }
    case VTYPE_INT: {
      int32_t v = 0;
      if (!r->I32(&v))
        return false;
      b->AddInt(v);
      return true;
    }
    case VTYPE_DOUBLE: {
      double d = 0;
      if (!r->F64(&d))
        return false;
      b->AddDouble(d);
      return true;
    }
    case VTYPE_STRING: {
      const uint8_t* p = nullptr;
      size_t n = 0;
      if (!r->Bytes(kMaxFrameSize, &p, &n))
        return false;
      if (!b->AddString(reinterpret_cast<const char*>(p), n))
        return r->Fail("ill-formed UTF-8 text");
      return true;
    }
    case VTYPE_BINARY: {
      const uint8_t* p = nullptr;
      size_t n = 0;
      if (!r->Bytes(kMaxFrameSize, &p, &n))
        return false;
      b->AddBinary(p, n);
      return true;
    }
    case VTYPE_DICTIONARY:
      // The builder must have the container open before its body is read, as values go to the
      // innermost one. If the body fails, End() is skipped and DecodeEnvelope() drops the builder
      // unfinished.
      b->StartDictionary();
      if (!DecodeDictionaryBody(r, depth + 1, b))
        return false;
      b->End();
      return true;
    case VTYPE_LIST:
      b->StartList();
      if (!DecodeListBody(r, depth + 1, b))
        return false;
      b->End();
      return true;
    default:
      // The size of an unknown value cannot be told, so it cannot be skipped and the whole decode
      // fails.
      return r->Fail("unknown type tag " + std::to_string(tag));
  }
}

// The count and values of a list whose container the builder has open.
bool DecodeListBody(Reader* r, int depth, ListTreeBuilder* b) {
  // Checked before anything is read, which bounds the recursion and with it the stack. The
  // argument list is depth 1, so a list inside it is read at depth 2.
  if (depth > kMaxNestingDepth)
    return r->Fail("nesting deeper than " + std::to_string(kMaxNestingDepth));
  uint32_t count = 0;
  if (!r->Count(&count))
    return false;
  // Must stay behind Count(), which has limited the number by the bytes left and by the total
  // value count.
  b->Reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!DecodeSlot(r, depth, b))
      return false;
  }
  return true;
}

// The count and key/value pairs of a dictionary the builder has open.
bool DecodeDictionaryBody(Reader* r, int depth, ListTreeBuilder* b) {
  if (depth > kMaxNestingDepth)
    return r->Fail("nesting deeper than " + std::to_string(kMaxNestingDepth));
  uint32_t count = 0;
  if (!r->Count(&count))
    return false;
  // The count is of pairs. A pair takes at least five bytes, four for the key length and one for
  // the tag, so a count that passed Count() can still run out of input; the reads below catch
  // that.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* key = nullptr;
    size_t key_size = 0;
    if (!r->Bytes(kMaxNameSize, &key, &key_size))
      return false;
    // A repeated key fails the decode instead of replacing the earlier value.
    switch (b->SetKey(reinterpret_cast<const char*>(key), key_size)) {
      case ListTreeBuilder::KeyResult::kOk:
        break;
      case ListTreeBuilder::KeyResult::kIllFormed:
        return r->Fail("ill-formed UTF-8 text");
      case ListTreeBuilder::KeyResult::kDuplicate:
        return r->Fail("duplicate dictionary key");
    }
    if (!DecodeSlot(r, depth, b))
      return false;
  }
  return true;
}

}  // namespace

bool EncodeEnvelope(const Envelope& e, std::string* payload) {
  payload->clear();
  return AppendEncodedEnvelope(e, payload);
}

// Bytes already in `out` are kept, and on failure it is back at its old size, so a batch of frames
// can share one buffer.
bool AppendEncodedEnvelope(const Envelope& e, std::string* out) {
  if (e.kind != EnvelopeKind::kControl &&
      e.kind != EnvelopeKind::kProcessMessage) {
    return false;
  }
  if (e.name.size() > kMaxNameSize)
    return false;
  const size_t start = out->size();
  Writer w(out, start);
  w.Bytes(Fields()
              .U8(kCodecVersion)
              .U8(static_cast<uint8_t>(e.kind))
              .I32(e.browser_id),
          e.name.data(), e.name.size());
  TreeEncoder encoder(&w);
  bool encoded = true;
  // Null arguments go out as a count of 0, so the receiver cannot tell them from an empty list.
  if (e.args)
    encoded = VisitList(e.args, &encoder);
  else
    w.Put(Fields().U32(0));
  // The size is tested once more because the branch without arguments never goes through the
  // encoder's own checks.
  if (!encoded || w.TooLarge()) {
    out->resize(start);
    return false;
  }
  return true;
}

bool DecodeEnvelope(const uint8_t* data,
                    size_t size,
                    Envelope* out,
                    std::string* error) {
  // Fail() writes only into an empty string, so text from an earlier call would hide the new
  // reason.
  if (error)
    error->clear();
  Reader r(data, size, error);
  if (size > kMaxFrameSize)
    return r.Fail("frame larger than the limit");
  uint8_t version = 0, kind = 0;
  if (!r.U8(&version))
    return false;
  // Tested before the other fields are read, since their layout is that of this version.
  if (version != kCodecVersion)
    return r.Fail("unknown version " + std::to_string(version));
  if (!r.U8(&kind))
    return false;
  if (kind != static_cast<uint8_t>(EnvelopeKind::kControl) &&
      kind != static_cast<uint8_t>(EnvelopeKind::kProcessMessage)) {
    return r.Fail("unknown envelope kind " + std::to_string(kind));
  }
  int32_t browser_id = 0;
  if (!r.I32(&browser_id))
    return false;
  // Names are nearly always ASCII, which is valid UTF-8 as it is; anything
  // else goes through the UTF-8 check (and its normal form).
  const uint8_t* name_data = nullptr;
  size_t name_size = 0;
  if (!r.Bytes(kMaxNameSize, &name_data, &name_size))
    return false;
  std::string name(reinterpret_cast<const char*>(name_data), name_size);
  if (!std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) {
    CefString checked;
    if (!checked.FromString(name))
      return r.Fail("ill-formed UTF-8 text");
    name = checked.ToString();
  }
  ListTreeBuilder builder;
  // Starts at depth 1, as TreeEncoder counts it, so both sides reach the nesting limit at the same
  // tree.
  if (!DecodeListBody(&r, 1, &builder))
    return false;
  // The payload must end exactly with the argument list; leftover bytes make it malformed.
  if (!r.at_end())
    return r.Fail(std::to_string(r.remaining()) + " bytes after the envelope");
  // `out` is first touched here, after the last check, so a failed decode leaves it as it was.
  out->kind = static_cast<EnvelopeKind>(kind);
  out->browser_id = browser_id;
  out->name = std::move(name);
  out->args = builder.Finish();
  return true;
}

}  // namespace ipc
}  // namespace cef_runtime
