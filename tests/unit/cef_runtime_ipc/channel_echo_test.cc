// The runtime's channel echo (include/test/channel_echo.h), the baseline the
// bridge's benchmarks measure against: every message comes back, also large
// and argument-free ones.
#include <string>

#include "gtest/gtest.h"
#include "include/test/channel_echo.h"

namespace {

TEST(ChannelEchoTest, EveryMessageComesBack) {
  cef_runtime_test::ChannelEcho echo;
  ASSERT_TRUE(echo.ok());
  CefRefPtr<CefListValue> small = CefListValue::Create();
  small->SetString(0, "BenchEvent");
  small->SetInt(1, 42);
  CefRefPtr<CefListValue> large = CefListValue::Create();
  large->SetString(0, std::string(1 << 20, 'x'));
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(echo.RoundTrip(1, "event", small)) << round;
    EXPECT_TRUE(echo.RoundTrip(2, "large", large)) << round;
    EXPECT_TRUE(echo.RoundTrip(0, "empty", nullptr)) << round;
  }
  EXPECT_TRUE(echo.ok());
}

}  // namespace
