// Test helper: a compact text form of a CEF list value, slot by slot, e.g.
// "STRING:a INT:7 DOUBLE:2.5 BOOL:1 NULL LIST(INT:1)".
#ifndef QOR_TESTS_UNIT_BRIDGE_LIST_DESCRIPTION_H_
#define QOR_TESTS_UNIT_BRIDGE_LIST_DESCRIPTION_H_

#include <string>

#include "include/cef_values.h"

namespace bridge_test {

std::string DescribeList(CefRefPtr<CefListValue> list);

}  // namespace bridge_test

#endif  // QOR_TESTS_UNIT_BRIDGE_LIST_DESCRIPTION_H_
