// Calendar time in UTC (cef_time_t) with conversions to time_t and to
// seconds since the epoch as a double, and differences in milliseconds. The
// functions return 1 on success and 0 on bad input. The C++ wrapper CefTime
// is declared in cef_types_wrappers.h.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TIME_H_
#define CEF_INCLUDE_INTERNAL_CEF_TIME_H_

#include <ctime>

typedef struct _cef_time_t {
  int year;          // Four digits, for example 2018.
  int month;         // 1 (January) to 12 (December).
  int day_of_week;   // 0 (Sunday) to 6 (Saturday).
  int day_of_month;  // 1 to 31.
  int hour;          // 0 to 23.
  int minute;        // 0 to 59.
  int second;        // 0 to 59 (60 for a leap second is taken as 59).
  int millisecond;   // 0 to 999.
} cef_time_t;

int cef_time_to_timet(const cef_time_t* cef_time, time_t* time);
int cef_time_from_timet(time_t time, cef_time_t* cef_time);
// Seconds since the epoch with the milliseconds as fraction. A zeroed
// cef_time_t converts to 0.
int cef_time_to_doublet(const cef_time_t* cef_time, double* time);
int cef_time_from_doublet(double time, cef_time_t* cef_time);
int cef_time_now(cef_time_t* cef_time);
// |delta| = |cef_time2| - |cef_time1| in milliseconds.
int cef_time_delta(const cef_time_t* cef_time1,
                   const cef_time_t* cef_time2,
                   long long* delta);

#endif  // CEF_INCLUDE_INTERNAL_CEF_TIME_H_
