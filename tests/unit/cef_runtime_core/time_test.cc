// Calendar time conversions and differences.
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "include/internal/cef_time.h"
#include "include/internal/cef_types_wrappers.h"

namespace {

// Checks how the calendar fields of a cef_time_t turn into differences, doubles and time_t values,
// and how a double turns back into fields. Make fills in the fields the tests choose and leaves
// day_of_week at zero, so the conversions under test have to work without it. The C functions are
// judged by their 1 or 0 result as well as by their output. Expected seconds come from literals or
// from timegm, and the last test reads the real clock.
cef_time_t
Make(int year, int month, int day, int hour, int minute, int second, int ms) {
  cef_time_t t = {};
  t.year = year;
  t.month = month;
  t.day_of_month = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = ms;
  return t;
}

TEST(TimeTest, DeltaInMilliseconds) {
  struct Case {
    cef_time_t a;
    cef_time_t b;
    long long delta;
  };
  const Case cases[] = {
      {Make(2018, 3, 1, 12, 0, 0, 0), Make(2018, 3, 1, 12, 0, 0, 0), 0},
      {Make(2018, 3, 1, 12, 0, 0, 0), Make(2018, 3, 1, 12, 0, 1, 250), 1250},
      {Make(2018, 3, 1, 12, 0, 1, 250), Make(2018, 3, 1, 12, 0, 0, 0), -1250},
      {Make(2018, 2, 28, 23, 59, 59, 999), Make(2018, 3, 1, 0, 0, 0, 0), 1},
      {Make(2016, 2, 28, 0, 0, 0, 0), Make(2016, 3, 1, 0, 0, 0, 0),
       2LL * 24 * 3600 * 1000},
  };
  for (const Case& c : cases) {
    // 12345 is no case's expected delta, so a call that returns 1 without writing its output still
    // fails, even where the answer is 0.
    long long delta = 12345;
    ASSERT_EQ(1, cef_time_delta(&c.a, &c.b, &delta));
    EXPECT_EQ(c.delta, delta);
    EXPECT_EQ(c.delta, CefTime(c.a).Delta(CefTime(c.b)));
  }
  // Month 13 has to be refused, not carried over into January 2019.
  cef_time_t bad = Make(2018, 13, 1, 0, 0, 0, 0);
  long long delta = 0;
  cef_time_t good = Make(2018, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(0, cef_time_delta(&bad, &good, &delta));
  EXPECT_EQ(0, cef_time_delta(nullptr, &good, &delta));
}

TEST(TimeTest, DoubleAndTimeTConversions) {
  CefTime t;
  t.SetDoubleT(1520000000.5);  // 2018-03-02T14:13:20.500Z, a Friday
  EXPECT_EQ(2018, t.year);
  EXPECT_EQ(3, t.month);
  EXPECT_EQ(2, t.day_of_month);
  // Weekdays count from Sunday as 0, which makes Friday 5.
  EXPECT_EQ(5, t.day_of_week);
  EXPECT_EQ(14, t.hour);
  EXPECT_EQ(13, t.minute);
  EXPECT_EQ(20, t.second);
  EXPECT_EQ(500, t.millisecond);
  EXPECT_DOUBLE_EQ(1520000000.5, t.GetDoubleT());
  EXPECT_EQ(1520000000, t.GetTimeT());

  CefTime epoch(static_cast<time_t>(0));
  EXPECT_EQ(1970, epoch.year);
  EXPECT_EQ(0.0, CefTime().GetDoubleT());

  cef_time_t out = {};
  EXPECT_EQ(
      0, cef_time_from_doublet(std::numeric_limits<double>::infinity(), &out));
}

// Calendar fields become seconds exactly as the C library's timegm counts
// them: leap years, centuries, dates before the epoch, days that run past
// the end of their month, and a leap second read as second 59.
TEST(TimeTest, ToTimeTAgreesWithTimegm) {
  const int years[] = {1601, 1899, 1900, 1969, 1970, 1999, 2000,
                       2012, 2016, 2023, 2024, 2100, 2400, 9999};
  for (int year : years) {
    for (int month = 1; month <= 12; ++month) {
      // Days 29 to 31 are tried in February too: 2023-02-30 has to give the same seconds as
      // 2023-03-02.
      for (int day : {1, 15, 28, 29, 30, 31}) {
        for (int second : {0, 59, 60}) {
          SCOPED_TRACE(testing::Message()
                       << year << "-" << month << "-" << day << " :" << second);
          const cef_time_t t = Make(year, month, day, 23, 58, second, 0);
          struct tm tm = {};
          tm.tm_year = year - 1900;
          tm.tm_mon = month - 1;
          tm.tm_mday = day;
          tm.tm_hour = 23;
          tm.tm_min = 58;
          // timegm would carry 23:58:60 over to 23:59:00, so the expected side is held at 59 by
          // hand.
          tm.tm_sec = second == 60 ? 59 : second;
          time_t converted = 0;
          ASSERT_EQ(1, cef_time_to_timet(&t, &converted));
          EXPECT_EQ(timegm(&tm), converted);
        }
      }
    }
  }
  // 2012-01-01T00:00:00Z, the date of the V8 date benchmark.
  EXPECT_DOUBLE_EQ(1325376000.0,
                   CefTime(Make(2012, 1, 1, 0, 0, 0, 0)).GetDoubleT());
}

TEST(TimeTest, NowIsPlausibleAndMonotonicEnough) {
  CefTime a;
  a.Now();
  EXPECT_GE(a.year, 2024);
  CefTime b;
  b.Now();
  // Zero is allowed because both readings can fall in the same millisecond.
  EXPECT_GE(a.Delta(b), 0);
}

}  // namespace
