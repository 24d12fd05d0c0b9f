/*
 * Decides whether an unpacked update folder is accepted, and compares version numbers. Verify
 * loads the key, checks the signature over the manifest's bytes, and parses the manifest only once
 * that has succeeded. The resulting map from path to digest is then matched against the folder in
 * both directions: files found must be listed with the same SHA-256, and listed files must have
 * been found. The first problem ends the check, with its reason passed out through Fail. Between
 * calls an instance keeps just the key text given at construction.
 */
#include "update/update_verifier.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

const char UpdateVerifier::kManifestName[] = "update.manifest";
const char UpdateVerifier::kSignatureName[] = "update.manifest.sig";
const char UpdateVerifier::kInstallScriptPath[] =
    "updaterFolder/qor_silent_install";

namespace {

constexpr size_t kEd25519SignatureSize = 64;
// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr size_t kSha256HexSize = 64;
// A manifest lists the files of one application; anything this large is not
// one.
constexpr uintmax_t kMaxManifestSize = 4 * 1024 * 1024;

// This and the two deleters below let unique_ptr release OpenSSL objects on the many early
// returns.
struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Reads a whole file of at most |limit| bytes.
bool ReadSmallFile(const fs::path& path, uintmax_t limit, std::string* out) {
  boost::system::error_code ec;
  // symlink_status examines the entry itself, so a link is refused even when its target is a
  // regular file.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::is_regular_file(status))
    return false;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > limit)
    return false;
  std::ifstream in(path.string(), std::ios::binary);
  if (!in)
    return false;
  out->assign(std::istreambuf_iterator<char>(in),
              std::istreambuf_iterator<char>());
  return !in.bad();
}

// An empty string passes, so the caller has to fix the length; ParseManifest hands over exactly 64
// characters.
bool IsLowerHex(const std::string& text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

// A path inside the archive: relative, "/"-separated, no empty, "." or ".."
// component, no control characters.
bool IsSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/')
    return false;
  // The unsigned type matters: as negative chars, UTF-8 bytes from 0x80 up would compare below
  // 0x20 and be rejected.
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f || c == '\\')
      return false;
  }
  std::vector<std::string> parts;
  // split keeps empty pieces, so "a//b" yields "a", "" and "b" and is refused in the loop below.
  boost::algorithm::split(parts, path, boost::algorithm::is_any_of("/"));
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == "..")
      return false;
  }
  return true;
}

// The result is always false, which lets callers set the reason and leave in one return statement.
bool Fail(std::string* error, const std::string& message) {
  if (error)
    *error = message;
  return false;
}

}  // namespace

UpdateVerifier::UpdateVerifier(std::string public_key_pem)
    : public_key_pem_(std::move(public_key_pem)) {}

// static
bool UpdateVerifier::ParseVersion(const std::string& text,
                                  std::vector<unsigned long>* parts) {
  parts->clear();
  std::vector<std::string> pieces;
  boost::algorithm::split(pieces, text, boost::algorithm::is_any_of("."));
  if (pieces.empty() || pieces.size() > 4)
    return false;
  for (const std::string& piece : pieces) {
    // Nine digits at most means 999999999, which fits even a 32-bit unsigned long, so stoul below
    // cannot throw. Empty text splits into one empty piece and is refused here, as is "1..2".
    if (piece.empty() || piece.size() > 9)
      return false;
    for (char c : piece) {
      if (c < '0' || c > '9')
        return false;
    }
    parts->push_back(std::stoul(piece));
  }
  return true;
}

// static
bool UpdateVerifier::IsNewerVersion(const std::string& candidate,
                                    const std::string& installed) {
  std::vector<unsigned long> a;
  std::vector<unsigned long> b;
  if (!ParseVersion(candidate, &a) || !ParseVersion(installed, &b))
    return false;
  // Padding with zeros makes "1.2" equal to "1.2.0"; without it the longer vector would count as
  // greater. The comparison then runs numerically from the left, so 1.10 is newer than 1.9.
  const size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  return a > b;
}

// static
bool UpdateVerifier::ParseManifest(const std::string& text,
                                   std::map<std::string, std::string>* entries,
                                   std::string* version,
                                   std::string* error) {
  static const char kVersionPrefix[] = "version ";
  entries->clear();
  if (version)
    version->clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty())
      continue;
    // Blank lines are counted too, so a version is recognised solely on the very first line.
    // Further down, "version 1.2.3" is treated as a digest line and fails as malformed.
    if (number == 1 && line.rfind(kVersionPrefix, 0) == 0) {
      const std::string named = line.substr(sizeof(kVersionPrefix) - 1);
      std::vector<unsigned long> parts;
      if (!ParseVersion(named, &parts))
        return Fail(error, "malformed version on manifest line 1");
      if (version)
        *version = named;
      continue;
    }
    // "<digest>  <path>" (text mode) or "<digest> *<path>" (binary mode).
    if (line.size() < kSha256HexSize + 3 || line[kSha256HexSize] != ' ' ||
        (line[kSha256HexSize + 1] != ' ' && line[kSha256HexSize + 1] != '*')) {
      return Fail(error, "malformed manifest line " + std::to_string(number));
    }
    // The check above guarantees at least 67 characters: 64 of digest, two separators and one of
    // path. The path therefore starts at index 66 and is not empty.
    const std::string digest = line.substr(0, kSha256HexSize);
    const std::string path = line.substr(kSha256HexSize + 2);
    // Upper case is refused because Verify compares this text directly with the lower-case output
    // of FileDigest.
    if (!IsLowerHex(digest))
      return Fail(
          error, "malformed digest on manifest line " + std::to_string(number));
    if (!IsSafeRelativePath(path))
      return Fail(error,
                  "unsafe path on manifest line " + std::to_string(number));
    // emplace leaves an existing entry untouched and reports false, which is how a repeated path
    // is noticed.
    if (!entries->emplace(path, digest).second)
      return Fail(error, "manifest lists " + path + " twice");
  }
  return true;
}

// static
std::string UpdateVerifier::FileDigest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::string();
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
    return std::string();
  std::vector<char> chunk(64 * 1024);
  // The last read usually comes up short and ends the loop, but gcount still reports its bytes: a
  // 100000-byte file arrives as 65536 and then 34464. An empty file adds nothing and still gets a
  // valid digest.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    if (got > 0 && EVP_DigestUpdate(ctx.get(), chunk.data(),
                                    static_cast<size_t>(got)) != 1) {
      return std::string();
    }
  }
  if (in.bad())
    return std::string();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &digest_size) != 1)
    return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high half of a byte goes first, so 0xa7 becomes "a7".
  for (unsigned int i = 0; i < digest_size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0f];
  }
  return hex;
}

bool UpdateVerifier::Verify(const std::string& folder,
                            std::string* version,
                            std::string* error) const {
  if (public_key_pem_.empty())
    return Fail(error, "no update public key is configured");
  // The BIO reads the member's memory without copying it, so the key text must outlive the BIO.
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(
      public_key_pem_.data(), static_cast<int>(public_key_pem_.size())));
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)
          : nullptr);
  if (!key)
    return Fail(error, "the update public key cannot be read");
  if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
    return Fail(error, "the update public key is not an Ed25519 key");

  const fs::path root(folder);
  std::string manifest;
  if (!ReadSmallFile(root / kManifestName, kMaxManifestSize, &manifest))
    return Fail(error, "the update has no manifest");
  std::string signature;
  // One byte of slack lets a 65-byte file be read and then reported as malformed by the exact size
  // check below; larger ones fail here.
  if (!ReadSmallFile(root / kSignatureName, kEd25519SignatureSize + 1,
                     &signature)) {
    return Fail(error, "the update has no signature");
  }
  if (signature.size() != kEd25519SignatureSize)
    return Fail(error, "the update's signature is malformed");

  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  // Ed25519 does its own hashing, so the digest type is null and the whole manifest goes through
  // the one-shot call. Just 1 means a match; 0 and negative results are both refusals.
  if (!ctx ||
      EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) !=
          1 ||
      EVP_DigestVerify(ctx.get(),
                       reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(),
                       reinterpret_cast<const unsigned char*>(manifest.data()),
                       manifest.size()) != 1) {
    return Fail(error, "the update's signature does not verify");
  }

  std::map<std::string, std::string> entries;
  std::string signed_version;
  if (!ParseManifest(manifest, &entries, &signed_version, error))
    return false;
  // ParseManifest tolerates a missing version, so the requirement is enforced here.
  if (signed_version.empty())
    return Fail(error, "the manifest does not name the update's version");
  if (entries.find(kInstallScriptPath) == entries.end())
    return Fail(error, "the manifest does not list the install script");

  // Every file of the archive must be listed, and nothing may lead outside
  // it: links and special files are refused.
  std::set<std::string> seen;
  boost::system::error_code ec;
  // Errors go to ec rather than being thrown. An iterator that fails to open or advance ends the
  // loop, and the check after it turns that into a refusal instead of a partial pass.
  fs::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec)
      break;
    // The generic form uses "/" separators, matching the manifest's keys.
    const std::string relative =
        fs::relative(it->path(), root, ec).generic_string();
    if (ec)
      break;
    if (fs::is_directory(status))
      continue;
    if (!fs::is_regular_file(status))
      return Fail(error,
                  "the update contains a link or special file: " + relative);
    // These two cannot be in their own listing. A manifest that names either one fails later,
    // since neither is added to seen.
    if (relative == kManifestName || relative == kSignatureName)
      continue;
    auto entry = entries.find(relative);
    if (entry == entries.end())
      return Fail(error, "the update contains an unlisted file: " + relative);
    // An unreadable file gives "", which can never equal a 64-digit entry, so it is refused as a
    // mismatch.
    if (FileDigest(it->path().string()) != entry->second)
      return Fail(error, "digest mismatch for " + relative);
    seen.insert(relative);
  }
  if (ec)
    return Fail(error, "the update folder cannot be read: " + ec.message());
  // The walk catches extra or changed files; this pass catches absent ones. A listed path that is
  // really a folder also fails, because folders are skipped above.
  for (const auto& entry : entries) {
    if (seen.find(entry.first) == seen.end())
      return Fail(error, "the update lacks the listed file " + entry.first);
  }
  // Written only after all checks have passed, so a caller's version stays unchanged on failure.
  if (version)
    *version = signed_version;
  return true;
}
