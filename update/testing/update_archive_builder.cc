/*
 * Makes key pairs and signatures with OpenSSL and builds update archives that can be valid or
 * broken on purpose. BuildUpdateArchive() writes the files to the staging folder, collects their
 * digests in a manifest, signs that text and zips the folder. The options leave out the manifest
 * or signature, or alter the tree between signing and zipping, so one function yields both good
 * archives and ones whose contents no longer match what was signed.
 */
#include "update/testing/update_archive_builder.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <boost/filesystem.hpp>

#include "desktop/task.h"
#include "update/update_verifier.h"

namespace update_testing {

namespace fs = boost::filesystem;

namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // Copies the bytes, because data points into memory the BIO owns.
  return std::string(data, static_cast<size_t>(size));
}

bool WriteFile(const fs::path& path, const std::string& content) {
  boost::system::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
  out << content;
  // Closed before the check so that an error while flushing the last bytes counts too. A folder
  // that could not be created shows up here as well, since the file then fails to open.
  out.close();
  return !out.fail();
}

// Returns false in every case so callers can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& message) {
  if (error)
    *error = message;
  return false;
}

}  // namespace

KeyPair GenerateEd25519KeyPair() {
  KeyPair pair;
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(
      EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key)
    return pair;
  std::unique_ptr<BIO, BioDeleter> private_bio(BIO_new(BIO_s_mem()));
  std::unique_ptr<BIO, BioDeleter> public_bio(BIO_new(BIO_s_mem()));
  // The pair is filled only when both keys could be written, so a failure leaves both strings
  // empty rather than one.
  if (PEM_write_bio_PrivateKey(private_bio.get(), key.get(), nullptr, nullptr,
                               0, nullptr, nullptr) == 1 &&
      PEM_write_bio_PUBKEY(public_bio.get(), key.get()) == 1) {
    pair.private_pem = BioText(private_bio.get());
    pair.public_pem = BioText(public_bio.get());
  }
  return pair;
}

std::string SignEd25519(const std::string& private_pem,
                        const std::string& data) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(
      private_pem.data(), static_cast<int>(private_pem.size())));
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!key)
    return std::string();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned char signature[64];
  size_t size = sizeof(signature);
  // Ed25519 does its own hashing, so no digest is named and the data is signed in a single call.
  // The && chain stops at the first failure, a null ctx included, and the context is freed either
  // way.
  const bool ok =
      ctx &&
      EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestSign(ctx, signature, &size,
                     reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok ? std::string(reinterpret_cast<char*>(signature), size)
            : std::string();
}

bool BuildUpdateArchive(const std::vector<ArchiveFile>& files,
                        const std::string& private_pem,
                        const ArchiveOptions& options,
                        const std::string& staging,
                        const std::string& archive_path,
                        std::string* error) {
  const fs::path root(staging);
  boost::system::error_code ec;
  // Leftovers from an earlier build would otherwise be zipped along, as the whole folder is
  // packed.
  fs::remove_all(root, ec);
  fs::create_directories(root, ec);
  if (ec)
    return Fail(error, "cannot create " + staging);

  std::vector<ArchiveFile> sorted = files;
  // Sorting by path makes the manifest independent of the order in which the caller lists the
  // files.
  std::sort(sorted.begin(), sorted.end(),
            [](const ArchiveFile& a, const ArchiveFile& b) {
              return a.path < b.path;
            });
  std::string manifest;
  if (!options.version.empty())
    manifest = "version " + options.version + "\n";
  for (const ArchiveFile& file : sorted) {
    const fs::path path = root / file.path;
    if (!WriteFile(path, file.content))
      return Fail(error, "cannot write " + path.string());
    fs::permissions(path, file.executable ? fs::perms(0755) : fs::perms(0644),
                    ec);
    // Each line is the digest, two spaces and the relative path, for example "<digest>
    // updaterFolder/qor_silent_install". The digest is taken from the file on disk, so the file
    // has to be written first.
    manifest +=
        UpdateVerifier::FileDigest(path.string()) + "  " + file.path + "\n";
  }
  if (options.write_manifest &&
      !WriteFile(root / UpdateVerifier::kManifestName, manifest)) {
    return Fail(error, "cannot write the manifest");
  }
  if (options.write_signature) {
    // Signs the text in memory, so a signature can be made even when write_manifest is false.
    const std::string signature = SignEd25519(private_pem, manifest);
    if (signature.empty())
      return Fail(error, "cannot sign the manifest");
    if (!WriteFile(root / UpdateVerifier::kSignatureName, signature))
      return Fail(error, "cannot write the signature");
  }
  // Has to follow the digests and the signature: the manifest still holds the digest of the old
  // content, so the signature matches the manifest but the file does not.
  if (!options.tamper_path.empty()) {
    std::ofstream out((root / options.tamper_path).string(),
                      std::ios::binary | std::ios::app);
    out << "\n# changed after signing\n";
  }
  // Added after the manifest is complete, so the archive carries a file that no manifest line
  // names.
  if (!options.unlisted_path.empty() &&
      !WriteFile(root / options.unlisted_path, "not signed\n")) {
    return Fail(error, "cannot write " + options.unlisted_path);
  }

  // zip updates an archive that already exists, so an old one would pass its entries on to the new
  // one.
  fs::remove(archive_path, ec);
  // Absolute, so that the path does not depend on the folder zip runs in.
  const std::string absolute_archive = fs::absolute(archive_path).string();
  auto zip = desktop::Task::Launch("/usr/bin/zip",
                                   {"-q", "-r", "-X", absolute_archive, "."},
                                   error, staging);
  if (!zip)
    return false;
  // The status is read only after the exit; any value but 0 counts as failure.
  zip->WaitUntilExit();
  if (zip->termination_status() != 0)
    return Fail(error, "zip failed with status " +
                           std::to_string(zip->termination_status()));
  return true;
}

// The single quotes let the marker path contain spaces. The marker is written before the exit, so
// a script with status 3 still leaves proof that it ran.
std::string InstallScript(const std::string& marker, int status) {
  return "#!/bin/sh\necho installed > '" + marker + "'\nexit " +
         std::to_string(status) + "\n";
}

}  // namespace update_testing
