// Binary encoding of an Envelope into one frame payload and back. Decoding
// treats the bytes as hostile: every length, type tag, element count and the
// nesting depth is checked against the limits below before it is used.
#ifndef CEF_RUNTIME_SRC_IPC_CODEC_H_
#define CEF_RUNTIME_SRC_IPC_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "ipc/envelope.h"

namespace cef_runtime {
namespace ipc {

// Largest frame payload either side accepts or produces.
constexpr size_t kMaxFrameSize = 64u * 1024u * 1024u;
// Deepest nesting of lists and dictionaries inside the argument list
// (the argument list itself is depth 1).
constexpr int kMaxNestingDepth = 64;
// Largest envelope or dictionary-key name, in bytes.
constexpr size_t kMaxNameSize = 64u * 1024u;

// Wire format version written as the first payload byte.
constexpr uint8_t kCodecVersion = 1;

// Serialises `e` into `payload` (replacing its contents). Fails when the
// result would exceed the limits (too deep, too large) or args hold an
// invalid value; a null args list encodes as an empty list.
bool EncodeEnvelope(const Envelope& e, std::string* payload);
// As EncodeEnvelope, but appends to `out` (left as it was on failure).
bool AppendEncodedEnvelope(const Envelope& e, std::string* out);

// Parses one payload. On success `out` holds the envelope and its args list
// is never null. On failure returns false and, when `error` is non-null,
// describes the first problem found; `out` is then unspecified.
bool DecodeEnvelope(const uint8_t* data,
                    size_t size,
                    Envelope* out,
                    std::string* error);

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_CODEC_H_
