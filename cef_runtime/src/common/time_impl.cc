// Conversions of cef_time_t (UTC calendar time) to and from time_t and
// seconds-since-epoch doubles.
#include <sys/time.h>

#include <cmath>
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

// Whole seconds since the epoch; false for fields out of range.
bool ToSeconds(const cef_time_t& t, time_t* seconds) {
  if (IsZero(t)) {
    *seconds = 0;
    return true;
  }
  if (!InRange(t))
    return false;
  struct tm tm = {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day_of_month;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second == 60 ? 59 : t.second;
  *seconds = timegm(&tm);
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
