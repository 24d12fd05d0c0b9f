/*
 * Writes bytes into a growing memory buffer and checks its contents, position and capacity after
 * each kind of call. Writing and seeking share one position: a write starts there and advances it,
 * and a failed seek or refused write leaves it where it was. The last test puts a CEF stream
 * writer in front of the same buffer.
 */
#include "ui/bytes_write_handler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "include/cef_stream.h"

namespace {

using client::BytesWriteHandler;

TEST(BytesWriteHandlerTest, GrowsByTheStepWhenAWriteReachesTheCapacity) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(10);
  EXPECT_EQ(handler->capacity(), 10u);
  // The arguments are item size, then item count, and the result counts items: one item of four
  // bytes gives 1, four items of one byte give 4.
  EXPECT_EQ(handler->Write("abcd", 4, 1), 1u);
  EXPECT_EQ(handler->Write("efgh", 1, 4), 4u);
  EXPECT_EQ(handler->capacity(), 10u);
  // Position 8 plus 4 bytes makes 12, beyond the capacity of 10, so one step is added: 10 + 10 =
  // 20. The 50-byte write below exceeds the step and adds 50 instead, giving 70.
  EXPECT_EQ(handler->Write("ijkl", 2, 2), 2u);
  EXPECT_EQ(handler->Tell(), 12);
  EXPECT_EQ(handler->capacity(), 20u);
  EXPECT_EQ(std::string(static_cast<char*>(handler->GetData()), 12),
            "abcdefghijkl");

  // A write larger than the step grows by its own size.
  std::string big(50, 'x');
  EXPECT_EQ(handler->Write(big.data(), 1, big.size()), big.size());
  EXPECT_EQ(handler->capacity(), 70u);
  EXPECT_EQ(handler->GetDataSize(), 62);
}

TEST(BytesWriteHandlerTest, Seeks) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(10);
  for (int i = 0; i < 3; ++i)
    handler->Write("1234", 1, 4);
  ASSERT_EQ(handler->capacity(), 20u);

  // The rows build on each other, since the position carries over. SEEK_END counts back from the
  // capacity of 20, not from the 12 bytes written. The extreme offsets check that neither 7 + max
  // nor the negation of min is computed blindly.
  struct Case {
    int64 offset;
    int whence;
    int result;
    int64 position;  // after the call
  } cases[] = {
      {5, SEEK_END, 0, 15},   // capacity - 5
      {-5, SEEK_END, 0, 15},  // the sign does not matter
      {0, SEEK_END, 0, 20},
      {21, SEEK_END, -1, 20},
      {3, SEEK_SET, 0, 3},
      {20, SEEK_SET, 0, 20},
      {21, SEEK_SET, -1, 20},
      {-1, SEEK_SET, -1, 20},
      {-20, SEEK_CUR, 0, 0},
      {-1, SEEK_CUR, -1, 0},
      {7, SEEK_CUR, 0, 7},
      {14, SEEK_CUR, -1, 7},
      {std::numeric_limits<int64>::max(), SEEK_CUR, -1, 7},
      {std::numeric_limits<int64>::min(), SEEK_CUR, -1, 7},
      {std::numeric_limits<int64>::min(), SEEK_END, -1, 7},
      {0, 7, -1, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(handler->Seek(c.offset, c.whence), c.result)
        << c.offset << " " << c.whence;
    EXPECT_EQ(handler->Tell(), c.position) << c.offset << " " << c.whence;
  }
}

TEST(BytesWriteHandlerTest, OverwritesAfterASeekBack) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(4);
  handler->Write("hello", 1, 5);
  ASSERT_EQ(handler->Seek(1, SEEK_SET), 0);
  // Only two bytes are replaced and the position ends at 1 + 2 = 3, so just the first three bytes
  // are compared.
  handler->Write("EL", 1, 2);
  EXPECT_EQ(handler->Tell(), 3);
  EXPECT_EQ(std::memcmp(handler->GetData(), "hEL", 3), 0);
}

TEST(BytesWriteHandlerTest, RefusesWritesWhoseSizeOverflows) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(4);
  // The product of size and count does not fit in size_t. The call has to be refused before any
  // copying, as the source holds far less than the claimed amount.
  EXPECT_EQ(handler->Write("x", std::numeric_limits<size_t>::max(), 2), 0u);
  EXPECT_EQ(handler->Tell(), 0);
}

TEST(BytesWriteHandlerTest, FlushAndBlocking) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(1);
  EXPECT_EQ(handler->Flush(), 0);
  EXPECT_FALSE(handler->MayBlock());
}

TEST(BytesWriteHandlerTest, ServesAStreamWriter) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(3);
  CefRefPtr<CefStreamWriter> writer =
      CefStreamWriter::CreateForHandler(handler.get());
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->Write("streamed", 1, 8), 8u);
  EXPECT_EQ(writer->Tell(), 8);
  EXPECT_EQ(std::string(static_cast<char*>(handler->GetData()), 8), "streamed");
}

}  // namespace
