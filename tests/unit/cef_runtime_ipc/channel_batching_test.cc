// Channel output batching: queued frames stay off the wire until a flush (or
// until the buffer passes its threshold), then arrive whole and in order;
// closing writes what was queued; many frames decoded from one read keep the
// malformed-frame rule (earlier frames delivered, the channel closed).
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "ipc/channel.h"
#include "ipc/codec.h"

namespace cef_runtime {
namespace ipc {
namespace {

Envelope Numbered(int value) {
  Envelope e;
  e.kind = EnvelopeKind::kProcessMessage;
  e.browser_id = 7;
  e.name = "n";
  e.args = CefListValue::Create();
  e.args->SetInt(0, value);
  e.args->SetString(1, std::string(static_cast<size_t>(value % 50), 'q'));
  return e;
}

std::string Frame(const std::string& payload) {
  std::string f;
  uint32_t n = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i)
    f.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return f + payload;
}

// Reads until `count` envelopes arrived or the channel closed, with a
// generous timeout so that a fault fails instead of hanging.
bool ReadEnvelopes(Channel* channel, size_t count, std::vector<Envelope>* out) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool open = true;
  while (open && out->size() < count &&
         std::chrono::steady_clock::now() < deadline) {
    channel->WaitReadable(100);
    open = channel->ReadAvailable(out);
  }
  return open;
}

void ExpectNumberedInOrder(const std::vector<Envelope>& got, size_t count) {
  ASSERT_EQ(count, got.size());
  for (size_t i = 0; i < count; ++i) {
    ASSERT_EQ(static_cast<int>(i), got[i].args->GetInt(0)) << i;
    ASSERT_EQ(i % 50, got[i].args->GetString(1).ToString().size()) << i;
    ASSERT_EQ(7, got[i].browser_id);
  }
}

bool Readable(int fd) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

TEST(ChannelBatchingTest, QueuedFramesLeaveTogetherOnFlushInOrder) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(a->Queue(Numbered(i)));
  EXPECT_TRUE(a->has_pending_output());
  EXPECT_FALSE(Readable(b->fd()));  // nothing written yet
  ASSERT_TRUE(a->Flush());
  EXPECT_FALSE(a->has_pending_output());
  // One read takes every frame of the batch.
  ASSERT_TRUE(b->WaitReadable(10000));
  std::vector<Envelope> got;
  ASSERT_TRUE(b->ReadAvailable(&got));
  ExpectNumberedInOrder(got, 20);
  EXPECT_TRUE(a->Flush());  // an empty flush is fine
}

TEST(ChannelBatchingTest, SendGoesOutBehindWhatWasQueued) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  ASSERT_TRUE(a->Queue(Numbered(0)));
  ASSERT_TRUE(a->Queue(Numbered(1)));
  ASSERT_TRUE(a->Send(Numbered(2)));
  EXPECT_FALSE(a->has_pending_output());
  std::vector<Envelope> got;
  ASSERT_TRUE(ReadEnvelopes(b.get(), 3, &got));
  ExpectNumberedInOrder(got, 3);
}

TEST(ChannelBatchingTest, ClosingWritesWhatWasQueued) {
  // Each way the writing end goes away still delivers its queued frames.
  const std::vector<
      std::pair<const char*, std::function<void(std::unique_ptr<Channel>*)>>>
      ends = {
          {"Close()", [](std::unique_ptr<Channel>* c) { (*c)->Close(); }},
          {"destruction", [](std::unique_ptr<Channel>* c) { c->reset(); }},
      };
  for (const auto& end : ends) {
    std::unique_ptr<Channel> a, b;
    ASSERT_TRUE(Channel::CreatePair(&a, &b));
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(a->Queue(Numbered(i))) << end.first;
    end.second(&a);
    std::vector<Envelope> got;
    bool open = ReadEnvelopes(b.get(), 5, &got);
    ExpectNumberedInOrder(got, 5);
    // Then the hang-up.
    for (int i = 0; open && i < 100; ++i) {
      b->WaitReadable(10000);
      open = b->ReadAvailable(&got);
    }
    EXPECT_FALSE(open) << end.first;
    EXPECT_EQ(5u, got.size()) << end.first;
  }
}

TEST(ChannelBatchingTest, QueueAndSendOnAClosedChannelFail) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  a->Close();
  EXPECT_FALSE(a->Queue(Numbered(1)));
  EXPECT_FALSE(a->Send(Numbered(1)));
  EXPECT_FALSE(a->Flush());
  EXPECT_FALSE(a->has_pending_output());
}

TEST(ChannelBatchingTest, VanishedPeerShowsAtTheFlush) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  b.reset();
  EXPECT_TRUE(a->Queue(Numbered(1)));  // not written yet
  EXPECT_FALSE(a->Flush());
  EXPECT_FALSE(a->is_open());
  EXPECT_FALSE(a->Queue(Numbered(2)));
}

TEST(ChannelBatchingTest, UnencodableEnvelopeLeavesTheQueueIntact) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  Envelope deep;
  deep.args = CefListValue::Create();
  CefRefPtr<CefListValue> cur = deep.args;
  for (int i = 0; i < kMaxNestingDepth + 5; ++i) {
    CefRefPtr<CefListValue> next = CefListValue::Create();
    cur->SetList(0, next);
    cur = cur->GetList(0);
  }
  ASSERT_TRUE(a->Queue(Numbered(0)));
  EXPECT_FALSE(a->Queue(deep));
  EXPECT_TRUE(a->is_open());
  ASSERT_TRUE(a->Queue(Numbered(1)));
  EXPECT_FALSE(a->Send(deep));  // refused, but what was queued is written
  EXPECT_FALSE(a->has_pending_output());
  std::vector<Envelope> got;
  ASSERT_TRUE(ReadEnvelopes(b.get(), 2, &got));
  ExpectNumberedInOrder(got, 2);
}

TEST(ChannelBatchingTest,
     LargeBurstIsWrittenPastTheThresholdAndArrivesInOrder) {
  std::unique_ptr<Channel> a, b;
  ASSERT_TRUE(Channel::CreatePair(&a, &b));
  // Past the threshold the queue writes by itself.
  int queued = 0;
  while (!Readable(b->fd())) {
    ASSERT_TRUE(a->Queue(Numbered(queued++)));
    ASSERT_LT(static_cast<size_t>(queued) * 8, 2 * Channel::kFlushThreshold);
  }
  // Far more than the socket holds: the writer waits while the peer reads.
  const int total = 200000;
  std::vector<Envelope> got;
  bool reader_open = false;
  std::thread reader(
      [&]() { reader_open = ReadEnvelopes(b.get(), total, &got); });
  for (int i = queued; i < total; ++i)
    ASSERT_TRUE(a->Queue(Numbered(i)));
  ASSERT_TRUE(a->Flush());
  reader.join();
  EXPECT_TRUE(reader_open);
  ExpectNumberedInOrder(got, total);
}

TEST(ChannelBatchingTest, MalformedFrameInABatchDeliversTheFramesBeforeIt) {
  int fds[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
  std::unique_ptr<Channel> channel = Channel::Adopt(fds[1]);
  // The channel has output of its own queued when the bad frame arrives.
  ASSERT_TRUE(channel->Queue(Numbered(100)));
  std::string bytes;
  for (int i = 0; i < 500; ++i) {
    std::string payload;
    ASSERT_TRUE(EncodeEnvelope(Numbered(i), &payload));
    bytes += Frame(payload);
  }
  bytes += Frame("\x01\x02 not an envelope");
  std::string after;
  ASSERT_TRUE(EncodeEnvelope(Numbered(500), &after));
  bytes += Frame(after);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()),
            write(fds[0], bytes.data(), bytes.size()));

  std::vector<Envelope> got;
  ASSERT_TRUE(channel->WaitReadable(10000));
  EXPECT_FALSE(channel->ReadAvailable(&got));
  EXPECT_FALSE(channel->is_open());
  ExpectNumberedInOrder(got, 500);
  EXPECT_FALSE(channel->ReadAvailable(&got));
  EXPECT_EQ(500u, got.size());

  // The writer of the bad frame still gets what was queued, then the close.
  std::string frame;
  ASSERT_TRUE(EncodeEnvelope(Numbered(100), &frame));
  frame = Frame(frame);
  std::string received;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof(buf));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    received.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(frame, received);
  close(fds[0]);
}

}  // namespace
}  // namespace ipc
}  // namespace cef_runtime
