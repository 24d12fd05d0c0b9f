// Conversions of cef_time_t (UTC calendar time) to and from time_t and
// seconds-since-epoch doubles.
#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <ctime>

#include "include/internal/cef_time.h"

namespace {

bool IsZero(const cef_time_t& t) {
  return t.year == 0 && t.month == 0 && t.day_of_month == 0 && t.hour == 0 &&
         t.minute == 0 && t.second == 0 && t.millisecond == 0;
}

bool InRange(const cef_time_t& t) {
  return t.month >= 1 && t.month <= 12 && t.day_of_month >= 1 &&
         t.day_of_month <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 60 &&
         t.millisecond >= 0 && t.millisecond <= 999;
}

// Days from 1970-01-01 to the first of `month` (1-12) of `year` in the
// proleptic Gregorian calendar. The year is counted from March, so that the
// leap day ends it: a March-based year has 365 days plus one every fourth,
// less the centuries not divisible by 400 (146097 days per 400 years).
// Plain arithmetic: the C library's timegm takes its time-zone lock and
// normalises a whole struct tm, which made every date value cost about a
// microsecond.
int64_t DaysToFirstOfMonth(int64_t year, int month) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;                    // [0, 399]
  const int64_t day_of_year = (153 * ((month + 9) % 12) + 2) / 5;  // [0, 365]
  const int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Whole seconds since the epoch; false for fields out of range. Days past
// the end of a month run on into the next, as timegm counts them.
bool ToSeconds(const cef_time_t& t, time_t* seconds) {
  if (IsZero(t)) {
    *seconds = 0;
    return true;
  }
  if (!InRange(t))
    return false;
  const int64_t days =
      DaysToFirstOfMonth(t.year, t.month) + (t.day_of_month - 1);
  const int second = t.second == 60 ? 59 : t.second;
  *seconds = static_cast<time_t>(days * 86400 + t.hour * 3600 + t.minute * 60 +
                                 second);
  return true;
}

bool FromSeconds(time_t seconds, int millisecond, cef_time_t* out) {
  struct tm tm = {};
  if (!gmtime_r(&seconds, &tm))
    return false;
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day_of_week = tm.tm_wday;
  out->day_of_month = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
  out->millisecond = millisecond;
  return true;
}

}  // namespace

int cef_time_to_timet(const cef_time_t* cef_time, time_t* time) {
  if (!cef_time || !time)
    return 0;
  return ToSeconds(*cef_time, time) ? 1 : 0;
}

int cef_time_from_timet(time_t time, cef_time_t* cef_time) {
  if (!cef_time)
    return 0;
  return FromSeconds(time, 0, cef_time) ? 1 : 0;
}

int cef_time_to_doublet(const cef_time_t* cef_time, double* time) {
  if (!cef_time || !time)
    return 0;
  time_t seconds = 0;
  if (!ToSeconds(*cef_time, &seconds))
    return 0;
  *time = static_cast<double>(seconds) + cef_time->millisecond / 1000.0;
  return 1;
}

int cef_time_from_doublet(double time, cef_time_t* cef_time) {
  if (!cef_time || !std::isfinite(time) || std::fabs(time) > 1e15)
    return 0;
  double whole = std::floor(time);
  int millisecond = static_cast<int>(std::lround((time - whole) * 1000.0));
  if (millisecond == 1000) {
    whole += 1;
    millisecond = 0;
  }
  return FromSeconds(static_cast<time_t>(whole), millisecond, cef_time) ? 1 : 0;
}

int cef_time_now(cef_time_t* cef_time) {
  if (!cef_time)
    return 0;
  struct timeval tv = {};
  gettimeofday(&tv, nullptr);
  return FromSeconds(tv.tv_sec, static_cast<int>(tv.tv_usec / 1000), cef_time)
             ? 1
             : 0;
}

int cef_time_delta(const cef_time_t* cef_time1,
                   const cef_time_t* cef_time2,
                   long long* delta) {
  if (!cef_time1 || !cef_time2 || !delta)
    return 0;
  time_t s1 = 0;
  time_t s2 = 0;
  if (!ToSeconds(*cef_time1, &s1) || !ToSeconds(*cef_time2, &s2))
    return 0;
  *delta = (static_cast<long long>(s2) - static_cast<long long>(s1)) * 1000 +
           (cef_time2->millisecond - cef_time1->millisecond);
  return 1;
}
