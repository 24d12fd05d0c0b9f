// Tests of the verification of unpacked update archives: signature, key,
// manifest and the files it lists.

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "update/testing/update_archive_builder.h"
#include "update/update_verifier.h"

namespace {

namespace fs = boost::filesystem;
using update_testing::ArchiveFile;
using update_testing::ArchiveOptions;

// Produces a key that parses correctly but is of the wrong type, so the verifier gets past reading
// it and has to refuse it for its type.
std::string EcPublicKeyPem() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data returns a pointer into the BIO's own memory, so the text is copied before the
  // BIO is freed.
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  EVP_PKEY_free(key);
  return pem;
}

// Every test signs with a new key pair and works in its own folder. Tests build the tree,
// sometimes change it afterwards, and then run the verifier on the unpacked files; the zip plays
// no part.
class UpdateVerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / fs::unique_path("qor-verify-%%%%-%%%%");
    keys_ = update_testing::GenerateEd25519KeyPair();
    ASSERT_FALSE(keys_.public_pem.empty());
  }
  void TearDown() override {
    boost::system::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Builds a signed tree in |dir_|/tree (and its archive, unused here).
  void Build(const ArchiveOptions& options) {
    std::string error;
    // Called repeatedly on the same folder, so the builder has to replace what an earlier call or
    // test step left there. A failed ASSERT leaves only this helper, and the calling test goes on
    // with its failure recorded.
    ASSERT_TRUE(update_testing::BuildUpdateArchive(
        files_, keys_.private_pem, options, (dir_ / "tree").string(),
        (dir_ / "a.zip").string(), &error))
        << error;
  }
  std::string tree() const { return (dir_ / "tree").string(); }

  fs::path dir_;
  update_testing::KeyPair keys_;
  // The install script has to stay first, because one test drops it by erasing the first element.
  std::vector<ArchiveFile> files_ = {
      {"updaterFolder/qor_silent_install", "#!/bin/sh\nexit 0\n", true},
      {"updaterFolder/payload/app.bin", std::string(5000, '\x01'), false},
      {"updaterFolder/README", "notes", false},
  };
};

TEST_F(UpdateVerifierTest, AcceptsTheSignedTree) {
  Build({});
  std::string error;
  EXPECT_TRUE(UpdateVerifier(keys_.public_pem).Verify(tree(), &error)) << error;
}

TEST_F(UpdateVerifierTest, RefusesEveryDeparture) {
  // expected is a part of the error text. In the row without a manifest the signature is absent
  // too, and the manifest is the one reported, so it is looked for first.
  struct Case {
    const char* name;
    ArchiveOptions options;
    std::string key;  // "" -> the right key, "none" -> no key
    std::string expected;
  } cases[] = {
      {"tampered file",
       {true, true, "updaterFolder/payload/app.bin", ""},
       "",
       "digest mismatch for updaterFolder/payload/app.bin"},
      {"tampered script",
       {true, true, "updaterFolder/qor_silent_install", ""},
       "",
       "digest mismatch"},
      {"unlisted file",
       {true, true, "", "updaterFolder/extra"},
       "",
       "unlisted file: updaterFolder/extra"},
      {"missing signature", {true, false, "", ""}, "", "no signature"},
      {"missing manifest", {false, false, "", ""}, "", "no manifest"},
      {"wrong key",
       {},
       update_testing::GenerateEd25519KeyPair().public_pem,
       "does not verify"},
      {"no key", {}, "none", "no update public key"},
      {"unreadable key", {}, "not a key", "cannot be read"},
      {"other key type", {}, EcPublicKeyPem(), "not an Ed25519 key"},
  };
  for (const Case& c : cases) {
    Build(c.options);
    std::string key = c.key.empty() ? keys_.public_pem : c.key;
    // An empty key in the table already stands for the right key, so the case of having no key
    // needs this marker word.
    if (c.key == "none")
      key.clear();
    std::string error;
    EXPECT_FALSE(UpdateVerifier(key).Verify(tree(), &error)) << c.name;
    // Checking the reason as well keeps a row from passing when the tree is refused for something
    // else.
    EXPECT_NE(error.find(c.expected), std::string::npos)
        << c.name << ": " << error;
  }
}

TEST_F(UpdateVerifierTest, RefusesLinksMissingFilesAndAnUnlistedScript) {
  Build({});
  fs::create_symlink("/etc/passwd", fs::path(tree()) / "updaterFolder/link");
  std::string error;
  EXPECT_FALSE(UpdateVerifier(keys_.public_pem).Verify(tree(), &error));
  EXPECT_NE(error.find("link or special file"), std::string::npos) << error;

  // The new build also has to remove the link, or the next refusal would name it instead of the
  // missing file.
  Build({});
  // The opposite of the unlisted file above: here the manifest names something that the tree does
  // not have.
  fs::remove(fs::path(tree()) / "updaterFolder/README");
  EXPECT_FALSE(UpdateVerifier(keys_.public_pem).Verify(tree(), &error));
  EXPECT_NE(error.find("lacks the listed file updaterFolder/README"),
            std::string::npos)
      << error;

  // What remains is correctly signed and matches its manifest, yet it is refused, because an
  // update without a listed install script is not accepted.
  files_.erase(files_.begin());  // no install script
  Build({});
  EXPECT_FALSE(UpdateVerifier(keys_.public_pem).Verify(tree(), &error));
  EXPECT_NE(error.find("does not list the install script"), std::string::npos)
      << error;
}

TEST(UpdateManifestTest, ParsesDigestLinesAndRefusesUnsafeOnes) {
  const std::string digest(64, 'a');
  std::map<std::string, std::string> entries;
  std::string error;
  // These are the two line forms of sha256sum: two blanks, or a blank and an asterisk, between
  // digest and name. Neither the asterisk nor the second blank becomes part of the name, and the
  // empty line at the end is skipped.
  EXPECT_TRUE(UpdateVerifier::ParseManifest(
      digest + "  a/b\n" + digest + " *c\n\n", &entries, &error))
      << error;
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"a/b", digest},
                                                         {"c", digest}}));
  const std::string bad_lines[] = {
      digest + " a",                      // one blank
      std::string(63, 'a') + "  a",       // short digest
      std::string(64, 'A') + "  a",       // upper case
      std::string(64, 'g') + "  a",       // not hex
      digest + "  /etc/passwd",           // absolute
      digest + "  a/../../x",             // climbs out
      digest + "  ./a",                   // dot component
      digest + "  a//b",                  // empty component
      digest + "  a\\b",                  // escaped name
      digest + "  a\n" + digest + "  a",  // repeated
  };
  // The map still holds "a/b" and "c" from the valid text. No bad line uses those names, so none
  // is refused merely for repeating an earlier entry.
  for (const std::string& text : bad_lines) {
    EXPECT_FALSE(UpdateVerifier::ParseManifest(text, &entries, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// The signed manifest names the version on its first line; only there, and
// only in the X.Y.Z form.
TEST(UpdateManifestTest, VersionLine) {
  const std::string digest(64, 'a');
  std::map<std::string, std::string> entries;
  std::string version;
  std::string error;
  EXPECT_TRUE(UpdateVerifier::ParseManifest(
      "version 2.10.3\n" + digest + "  a\n", &entries, &version, &error))
      << error;
  EXPECT_EQ("2.10.3", version);
  // The version line is not counted as a file.
  EXPECT_EQ(1u, entries.size());
  // In turn: a part that is no number, no number at all, too many parts, and a version line after
  // a digest line, which is refused instead of being skipped.
  const std::vector<std::string> bad = {"version 2.x\n", "version \n",
                                        "version 1.2.3.4.5\n",
                                        digest + "  a\nversion 9.9.9\n"};
  for (const std::string& text : bad) {
    EXPECT_FALSE(
        UpdateVerifier::ParseManifest(text, &entries, &version, &error))
        << text;
  }
}

TEST(UpdateManifestTest, NewerVersions) {
  struct Case {
    const char* candidate;
    const char* installed;
    bool newer;
  } cases[] = {
      {"1.0.1", "1.0.0", true},   {"1.10.0", "1.9.9", true},
      {"2", "1.99.99", true},     {"1.0.0", "1.0.0", false},
      {"1.0", "1.0.0", false},    {"0.9.9", "1.0.0", false},
      {"1.0.0.1", "1.0.0", true}, {"", "1.0.0", false},
      {"1.0.x", "1.0.0", false},  {"1.0.1", "unknown", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.newer, UpdateVerifier::IsNewerVersion(c.candidate, c.installed))
        << c.candidate << " vs " << c.installed;
  }
}

TEST(UpdateManifestTest, FileDigestIsSha256) {
  const fs::path path =
      fs::temp_directory_path() / fs::unique_path("qor-digest-%%%%-%%%%");
  // The temporary stream is closed at the end of this statement, so the bytes are on file before
  // the digest is taken.
  std::ofstream(path.string()) << "abc";
  // The well-known SHA-256 test value for "abc", written in the lower-case hex that the manifest
  // requires.
  EXPECT_EQ(UpdateVerifier::FileDigest(path.string()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  fs::remove(path);
  // A file that cannot be read gives an empty string, which can never equal a 64-digit digest from
  // a manifest.
  EXPECT_EQ(UpdateVerifier::FileDigest(path.string()), "");
}

}  // namespace
