// Channel: frames over a socket pair, partial frames, large frames written
// while the peer reads, peers that go away, malformed frames closing only
// the channel that received them, and waiting reads.
#include "ipc/channel.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "ipc/codec.h"
#include "tests/unit/cef_runtime_ipc/read_envelopes.h"

namespace cef_runtime {
namespace ipc {
namespace {

// Known envelopes or raw bytes go into one end of a socket pair, and the tests check what the
// other end yields. Channel::CreatePair joins two channels, while RawPair keeps one end a plain
// descriptor, so that a test can write bytes a Channel would not send. Reads append to a vector
// the caller keeps, which lets a test count what was delivered before a close. Message gives each
// envelope a recognizable name, browser id 3 and its value in argument slot 0.
Envelope Message(const std::string& name, int value) {
  Envelope e;
  e.kind = EnvelopeKind::kProcessMessage;
  e.browser_id = 3;
  e.name = name;
  e.args = CefListValue::Create();
  e.args->SetInt(0, value);
  return e;
}

// Reads until the channel reports its close (the hang-up may come on a
// later read than the last data); returns the last ReadAvailable result.
bool ReadUntilClosed(Channel* channel, std::vector<Envelope>* got) {
  // The rounds are bounded so that a channel which never notices the hang-up ends in a failed
  // expectation instead of an endless loop. False is the result the callers want; true means the
  // channel was still open after 100 reads.
  for (int i = 0; i < 100; ++i) {
    channel->WaitReadable(10000);
    if (!channel->ReadAvailable(got))
      return false;
  }
  return true;
}

// Puts the payload size in front as four bytes, least significant first: 300 bytes of payload get
// the prefix 2c 01 00 00.
std::string Frame(const std::string& payload) {
  std::string f;
  uint32_t n = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i)
    f.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return f + payload;
}

// One raw socket end for writing arbitrary bytes, the other adopted.
struct RawPair {
  // The channel owns fds[1] once it is adopted, so the destructor closes the raw end only.
  RawPair() {
    int fds[2];
    EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    raw = fds[0];
    channel = Channel::Adopt(fds[1]);
  }
  // A test that closes raw itself sets it to -1, or the number would be closed twice and might by
  // then belong to another descriptor.
  ~RawPair() {
    if (raw >= 0)
      close(raw);
  }
  void Write(const std::string& bytes) {
    // The write blocks and runs on the thread that reads later, so the bytes have to fit into the
    // socket buffer.
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()),
              write(raw, bytes.data(), bytes.size()));
  }
  int raw = -1;
  std::unique_ptr<Channel> channel;
};

TEST(ChannelTest, EnvelopesArriveInOrderWithTheirContent) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(a->Send(Message("m" + std::to_string(i), i)));
  std::vector<Envelope> got = ReadEnvelopes(b.get(), 100);
  ASSERT_EQ(100u, got.size());
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ("m" + std::to_string(i), got[i].name);
    EXPECT_EQ(i, got[i].args->GetInt(0));
    EXPECT_EQ(3, got[i].browser_id);
  }
  // And the other direction.
  ASSERT_TRUE(b->Send(Message("back", 9)));
  got = ReadEnvelopes(a.get(), 1);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("back", got[0].name);
}

TEST(ChannelTest, FramesSplitAtEveryByteAreReassembled) {
  RawPair pair;
  std::string payload;
  ASSERT_TRUE(EncodeEnvelope(Message("split", 5), &payload));
  const std::string bytes = Frame(payload) + Frame(payload);
  std::vector<Envelope> got;
  for (size_t i = 0; i < bytes.size(); ++i) {
    pair.Write(bytes.substr(i, 1));
    ASSERT_TRUE(pair.channel->ReadAvailable(&got)) << i;
    // Both frames have the same length, so half of bytes is one frame. With frames of 40 bytes, i
    // = 38 expects 0 envelopes, i = 39 completes the first and i = 79 the second. The comparison
    // yields 0 or 1.
    size_t expected = i + 1 >= bytes.size() ? 2 : (i + 1 >= bytes.size() / 2);
    EXPECT_EQ(expected, got.size()) << i;
  }
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ("split", got[1].name);
}

TEST(ChannelTest, LargeFrameIsWrittenWhileThePeerReads) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  std::string blob(12 * 1024 * 1024, 'x');
  // Marks the start of each 4096-byte block with the low byte of its number, so a lost or moved
  // block shows in the comparison.
  for (size_t i = 0; i < blob.size(); i += 4096)
    blob[i] = static_cast<char>(i / 4096);
  Envelope big;
  big.name = "big";
  big.args = CefListValue::Create();
  big.args->SetBinary(0, CefBinaryValue::Create(blob.data(), blob.size()));
  std::vector<Envelope> got;
  // The reader has to run during the send, because the socket buffer does not hold 12 MiB. The
  // vector got is touched here only after the join, so it needs no lock.
  std::thread reader([&]() { got = ReadEnvelopes(b.get(), 2); });
  EXPECT_TRUE(a->Send(big));
  EXPECT_TRUE(a->Send(Message("after", 1)));
  reader.join();
  ASSERT_EQ(2u, got.size());
  CefRefPtr<CefBinaryValue> bin = got[0].args->GetBinary(0);
  ASSERT_TRUE(bin);
  ASSERT_EQ(blob.size(), bin->GetSize());
  std::string copy(blob.size(), '\0');
  bin->GetData(&copy[0], copy.size(), 0);
  EXPECT_TRUE(copy == blob);
  EXPECT_EQ("after", got[1].name);
}

TEST(ChannelTest, PeerClosingEndsTheChannelAfterDeliveringWhatWasSent) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  ASSERT_TRUE(a->Send(Message("last", 1)));
  a.reset();
  std::vector<Envelope> got;
  EXPECT_FALSE(ReadUntilClosed(b.get(), &got));
  EXPECT_FALSE(b->is_open());
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("last", got[0].name);
  EXPECT_FALSE(b->Send(Message("x", 0)));
}

TEST(ChannelTest, SendingToAVanishedPeerFailsWithoutSignal) {
  // SIGPIPE would kill the test process if the send raised it.
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  b.reset();
  // Nothing has told this channel about the close yet; the failing send itself has to notice it
  // and close the channel.
  EXPECT_FALSE(a->Send(Message("nobody", 0)));
  EXPECT_FALSE(a->is_open());
}

TEST(ChannelTest, PartialFrameAtHangUpIsDropped) {
  RawPair pair;
  std::string payload;
  ASSERT_TRUE(EncodeEnvelope(Message("cut", 1), &payload));
  // Seven bytes are the complete length prefix and three bytes of payload, so the reader knows the
  // size but never gets the rest.
  pair.Write(Frame(payload).substr(0, 7));
  close(pair.raw);
  pair.raw = -1;
  std::vector<Envelope> got;
  EXPECT_FALSE(ReadUntilClosed(pair.channel.get(), &got));
  EXPECT_FALSE(pair.channel->is_open());
  EXPECT_TRUE(got.empty());
}

TEST(ChannelTest, MalformedFramesCloseOnlyTheirChannel) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string good;
  ASSERT_TRUE(EncodeEnvelope(Message("good", 1), &good));
  // Literals with zero bytes need the explicit length 4, or they would end at the first zero. The
  // prefix 01 00 00 04 reads as 67108865, one more than 64 MiB. In the last case six good bytes
  // cover version, kind and browser id, and the name length then reads as 0x09090909, far past the
  // end.
  const Case cases[] = {
      {"garbage payload", Frame("\x01\x02garbage")},
      {"empty frame", Frame("")},
      {"length over the limit", std::string("\xff\xff\xff\xff", 4)},
      {"length just over the limit",
       Frame(std::string()).replace(0, 4, "\x01\x00\x00\x04", 4)},
      {"garbage after a good frame",
       Frame(good) + Frame(good.substr(0, 6) + std::string(20, '\x09'))},
  };
  for (const Case& c : cases) {
    RawPair bad;
    std::unique_ptr<Channel> a, b;
    ASSERT_TRUE(Channel::CreatePair(&a, &b));
    bad.Write(c.bytes);
    std::vector<Envelope> got;
    ASSERT_TRUE(bad.channel->WaitReadable(10000)) << c.what;
    EXPECT_FALSE(bad.channel->ReadAvailable(&got)) << c.what;
    EXPECT_FALSE(bad.channel->is_open()) << c.what;
    // Envelopes before the bad frame were still delivered.
    if (std::string(c.what) == "garbage after a good frame") {
      ASSERT_EQ(1u, got.size());
      EXPECT_EQ("good", got[0].name);
    }
    // The other channel is unaffected.
    ASSERT_TRUE(a->Send(Message("still", 2))) << c.what;
    std::vector<Envelope> other = ReadEnvelopes(b.get(), 1);
    ASSERT_EQ(1u, other.size()) << c.what;
    EXPECT_EQ("still", other[0].name);
    // The writer of the bad frame sees the close.
    char byte;
    // Zero means end of file. The read blocks, so it would hang here if the channel had kept its
    // socket open.
    EXPECT_EQ(0, read(bad.raw, &byte, 1)) << c.what;
  }
}

TEST(ChannelTest, UnencodableEnvelopeIsRefusedButTheChannelStays) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  Envelope deep;
  deep.args = CefListValue::Create();
  CefRefPtr<CefListValue> cur = deep.args;
  for (int i = 0; i < kMaxNestingDepth + 5; ++i) {
    CefRefPtr<CefListValue> next = CefListValue::Create();
    cur->SetList(0, next);
    // Steps down through the parent, so the next level goes into the list the parent really holds,
    // whatever SetList did with the object passed in.
    cur = cur->GetList(0);
  }
  EXPECT_FALSE(a->Send(deep));
  EXPECT_TRUE(a->is_open());
  // Arriving as the first envelope, this one also shows that the refused message left no partial
  // frame in the stream.
  ASSERT_TRUE(a->Send(Message("fine", 1)));
  std::vector<Envelope> got = ReadEnvelopes(b.get(), 1);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("fine", got[0].name);
}

TEST(ChannelTest, ReadBlockingWaitsForDataAndThenForTheClose) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  // With nothing to read, the non-waiting read returns at once.
  std::vector<Envelope> got;
  EXPECT_TRUE(b->ReadAvailable(&got));
  EXPECT_TRUE(got.empty());
  std::thread writer([&]() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(a->Send(Message("late", 4)));
  });
  // A read may return true without a complete envelope, hence the loop. The sleep in the writer
  // only makes it likely that the read is already waiting; the result does not depend on it.
  while (got.empty())
    ASSERT_TRUE(b->ReadBlocking(&got));
  writer.join();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("late", got[0].name);
  std::thread closer([&]() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a.reset();
  });
  EXPECT_FALSE(b->ReadBlocking(&got));
  closer.join();
  EXPECT_FALSE(b->is_open());
  // The envelope from before is still in got, so a count of one means the close added nothing.
  EXPECT_EQ(1u, got.size());
}

TEST(ChannelTest, AdoptRefusesNegativeFd) {
  EXPECT_EQ(nullptr, Channel::Adopt(-1));
}

}  // namespace
}  // namespace ipc
}  // namespace cef_runtime
