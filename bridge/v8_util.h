// Transfer of V8 values into CEF list values, the form in which the
// arguments of a native call travel to the browser process.
#ifndef QOR_BRIDGE_V8_UTIL_H_
#define QOR_BRIDGE_V8_UTIL_H_

#include "include/cef_v8.h"
#include "include/cef_values.h"

namespace v8util {

// Writes |value| into slot |index| of |list|: string -> STRING,
// boolean -> BOOL, signed 32-bit integer -> INT, other number -> DOUBLE,
// array -> LIST (recursively). An invalid value, null and undefined leave the
// slot untouched and count as transferred; any other kind (object, function,
// date, ...) leaves it untouched and returns false. So does an array nested
// more than 32 lists deep or a transfer of more than 2^18 array elements in
// all (an array that contains itself, a sparse array of huge length).
bool SetListValue(CefRefPtr<CefListValue> list,
                  int index,
                  CefRefPtr<CefV8Value> value);

// Fills |list| with the elements of the array |value|, attempting every
// element. Returns false when |value| is not an array or an element could
// not be transferred; an empty array, and an array beyond the bounds of
// SetListValue, leave |list| untouched.
bool SetList(CefRefPtr<CefV8Value> value, CefRefPtr<CefListValue> list);

}  // namespace v8util

#endif  // QOR_BRIDGE_V8_UTIL_H_
