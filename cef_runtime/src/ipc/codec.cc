#include "ipc/codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace cef_runtime {
namespace ipc {

namespace {

// Every value costs at least one byte on the wire, but a decoded value costs
// far more in memory; this bounds what one frame can make the receiver
// allocate.
constexpr size_t kMaxValueCount = 1u << 20;

// ---- encoding --------------------------------------------------------------

class Writer {
 public:
  // Writes after the first `start` bytes of `out`, which are not counted.
  Writer(std::string* out, size_t start) : out_(out), start_(start) {}

  void U8(uint8_t v) { out_->push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i)
      b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    out_->append(b, 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    U32(static_cast<uint32_t>(bits & 0xffffffffu));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  bool Bytes(const void* data, size_t size) {
    if (size > kMaxFrameSize)
      return false;
    U32(static_cast<uint32_t>(size));
    out_->append(static_cast<const char*>(data), size);
    return true;
  }
  bool Text(const std::string& s) { return Bytes(s.data(), s.size()); }
  bool TooLarge() const { return out_->size() - start_ > kMaxFrameSize; }

 private:
  std::string* out_;
  size_t start_;
};

bool EncodeList(Writer* w, CefRefPtr<CefListValue> list, int depth);
bool EncodeDictionary(Writer* w, CefRefPtr<CefDictionaryValue> dict, int depth);

bool EncodeBinary(Writer* w, CefRefPtr<CefBinaryValue> binary) {
  size_t size = binary ? binary->GetSize() : 0;
  std::vector<uint8_t> bytes(size);
  if (size && binary->GetData(bytes.data(), size, 0) != size)
    return false;
  return w->Bytes(bytes.data(), size);
}

// Writes the tag and payload of one value, read from a list or dictionary
// through `get_*` accessors of the container.
template <typename Container, typename Key>
bool EncodeSlot(Writer* w, CefRefPtr<Container> c, const Key& key, int depth) {
  CefValueType type = c->GetType(key);
  switch (type) {
    case VTYPE_NULL:
      w->U8(VTYPE_NULL);
      return true;
    case VTYPE_BOOL:
      w->U8(VTYPE_BOOL);
      w->U8(c->GetBool(key) ? 1 : 0);
      return true;
    case VTYPE_INT:
      w->U8(VTYPE_INT);
      w->I32(c->GetInt(key));
      return true;
    case VTYPE_DOUBLE:
      w->U8(VTYPE_DOUBLE);
      w->F64(c->GetDouble(key));
      return true;
    case VTYPE_STRING:
      w->U8(VTYPE_STRING);
      return w->Text(c->GetString(key).ToString());
    case VTYPE_BINARY:
      w->U8(VTYPE_BINARY);
      return EncodeBinary(w, c->GetBinary(key));
    case VTYPE_DICTIONARY:
      w->U8(VTYPE_DICTIONARY);
      return EncodeDictionary(w, c->GetDictionary(key), depth + 1);
    case VTYPE_LIST:
      w->U8(VTYPE_LIST);
      return EncodeList(w, c->GetList(key), depth + 1);
    default:
      return false;
  }
}

bool EncodeList(Writer* w, CefRefPtr<CefListValue> list, int depth) {
  if (depth > kMaxNestingDepth)
    return false;
  size_t size = list ? list->GetSize() : 0;
  if (size > kMaxValueCount)
    return false;
  w->U32(static_cast<uint32_t>(size));
  for (size_t i = 0; i < size; ++i) {
    if (!EncodeSlot(w, list, i, depth) || w->TooLarge())
      return false;
  }
  return true;
}

bool EncodeDictionary(Writer* w,
                      CefRefPtr<CefDictionaryValue> dict,
                      int depth) {
  if (depth > kMaxNestingDepth)
    return false;
  CefDictionaryValue::KeyList keys;
  if (dict && !dict->GetKeys(keys))
    return false;
  if (keys.size() > kMaxValueCount)
    return false;
  w->U32(static_cast<uint32_t>(keys.size()));
  for (const CefString& key : keys) {
    std::string utf8 = key.ToString();
    if (utf8.size() > kMaxNameSize || !w->Text(utf8))
      return false;
    if (!EncodeSlot(w, dict, key, depth) || w->TooLarge())
      return false;
  }
  return true;
}

// ---- decoding --------------------------------------------------------------

class Reader {
 public:
  Reader(const uint8_t* data, size_t size, std::string* error)
      : data_(data), size_(size), error_(error) {}

  bool Fail(const std::string& why) {
    if (error_ && error_->empty())
      *error_ = why + " at offset " + std::to_string(pos_);
    return false;
  }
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
    *v = static_cast<uint32_t>(data_[pos_]) |
         static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
         static_cast<uint32_t>(data_[pos_ + 2]) << 16 |
         static_cast<uint32_t>(data_[pos_ + 3]) << 24;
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
    if (len > remaining())
      return Fail("length " + std::to_string(len) + " past the end");
    *data = data_ + pos_;
    *size = len;
    pos_ += len;
    return true;
  }
  // Length-prefixed UTF-8 text; ill-formed UTF-8 is refused.
  bool Text(size_t limit, CefString* out) {
    const uint8_t* p = nullptr;
    size_t n = 0;
    if (!Bytes(limit, &p, &n))
      return false;
    if (!out->FromString(reinterpret_cast<const char*>(p), n))
      return Fail("ill-formed UTF-8 text");
    return true;
  }
  // Element count of a container; each element needs at least one byte.
  bool Count(uint32_t* count) {
    if (!U32(count))
      return false;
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

bool DecodeList(Reader* r, int depth, CefRefPtr<CefListValue>* out);
bool DecodeDictionary(Reader* r, int depth, CefRefPtr<CefDictionaryValue>* out);

// Reads one tagged value and stores it with `store`, which receives a
// container setter call for the decoded type.
template <typename Container, typename Key>
bool DecodeSlot(Reader* r, int depth, CefRefPtr<Container> c, const Key& key) {
  uint8_t tag = 0;
  if (!r->U8(&tag))
    return false;
  bool stored = false;
  switch (tag) {
    case VTYPE_NULL:
      stored = c->SetNull(key);
      break;
    case VTYPE_BOOL: {
      uint8_t b = 0;
      if (!r->U8(&b))
        return false;
      if (b > 1)
        return r->Fail("bad boolean " + std::to_string(b));
      stored = c->SetBool(key, b == 1);
      break;
    }
    case VTYPE_INT: {
      int32_t v = 0;
      if (!r->I32(&v))
        return false;
      stored = c->SetInt(key, v);
      break;
    }
    case VTYPE_DOUBLE: {
      double d = 0;
      if (!r->F64(&d))
        return false;
      stored = c->SetDouble(key, d);
      break;
    }
    case VTYPE_STRING: {
      CefString s;
      if (!r->Text(kMaxFrameSize, &s))
        return false;
      stored = c->SetString(key, s);
      break;
    }
    case VTYPE_BINARY: {
      const uint8_t* p = nullptr;
      size_t n = 0;
      if (!r->Bytes(kMaxFrameSize, &p, &n))
        return false;
      static const uint8_t kEmpty = 0;
      stored = c->SetBinary(key, CefBinaryValue::Create(n ? p : &kEmpty, n));
      break;
    }
    case VTYPE_DICTIONARY: {
      CefRefPtr<CefDictionaryValue> dict;
      if (!DecodeDictionary(r, depth + 1, &dict))
        return false;
      stored = c->SetDictionary(key, dict);
      break;
    }
    case VTYPE_LIST: {
      CefRefPtr<CefListValue> list;
      if (!DecodeList(r, depth + 1, &list))
        return false;
      stored = c->SetList(key, list);
      break;
    }
    default:
      return r->Fail("unknown type tag " + std::to_string(tag));
  }
  if (!stored)
    return r->Fail("value could not be stored");
  return true;
}

bool DecodeList(Reader* r, int depth, CefRefPtr<CefListValue>* out) {
  if (depth > kMaxNestingDepth)
    return r->Fail("nesting deeper than " + std::to_string(kMaxNestingDepth));
  uint32_t count = 0;
  if (!r->Count(&count))
    return false;
  CefRefPtr<CefListValue> list = CefListValue::Create();
  if (count && !list->SetSize(count))
    return r->Fail("list could not be sized");
  for (uint32_t i = 0; i < count; ++i) {
    if (!DecodeSlot(r, depth, list, static_cast<size_t>(i)))
      return false;
  }
  *out = list;
  return true;
}

bool DecodeDictionary(Reader* r,
                      int depth,
                      CefRefPtr<CefDictionaryValue>* out) {
  if (depth > kMaxNestingDepth)
    return r->Fail("nesting deeper than " + std::to_string(kMaxNestingDepth));
  uint32_t count = 0;
  if (!r->Count(&count))
    return false;
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  for (uint32_t i = 0; i < count; ++i) {
    CefString key;
    if (!r->Text(kMaxNameSize, &key))
      return false;
    if (dict->HasKey(key))
      return r->Fail("duplicate dictionary key");
    if (!DecodeSlot(r, depth, dict, key))
      return false;
  }
  *out = dict;
  return true;
}

}  // namespace

bool EncodeEnvelope(const Envelope& e, std::string* payload) {
  payload->clear();
  return AppendEncodedEnvelope(e, payload);
}

bool AppendEncodedEnvelope(const Envelope& e, std::string* out) {
  if (e.kind != EnvelopeKind::kControl &&
      e.kind != EnvelopeKind::kProcessMessage) {
    return false;
  }
  if (e.name.size() > kMaxNameSize)
    return false;
  const size_t start = out->size();
  Writer w(out, start);
  w.U8(kCodecVersion);
  w.U8(static_cast<uint8_t>(e.kind));
  w.I32(e.browser_id);
  w.Text(e.name);
  if (!EncodeList(&w, e.args, 1) || w.TooLarge()) {
    out->resize(start);
    return false;
  }
  return true;
}

bool DecodeEnvelope(const uint8_t* data,
                    size_t size,
                    Envelope* out,
                    std::string* error) {
  if (error)
    error->clear();
  Reader r(data, size, error);
  if (size > kMaxFrameSize)
    return r.Fail("frame larger than the limit");
  uint8_t version = 0, kind = 0;
  if (!r.U8(&version))
    return false;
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
  CefRefPtr<CefListValue> args;
  if (!DecodeList(&r, 1, &args))
    return false;
  if (!r.at_end())
    return r.Fail(std::to_string(r.remaining()) + " bytes after the envelope");
  out->kind = static_cast<EnvelopeKind>(kind);
  out->browser_id = browser_id;
  out->name = std::move(name);
  out->args = std::move(args);
  return true;
}

}  // namespace ipc
}  // namespace cef_runtime
