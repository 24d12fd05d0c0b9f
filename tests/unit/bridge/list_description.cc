/*
 * Turns a CEF list into one line of tagged words separated by single spaces, recursing into nested
 * lists, so that a whole argument list can be compared as a string.
 */
#include "tests/unit/bridge/list_description.h"

#include <cstdio>

namespace bridge_test {

std::string DescribeList(CefRefPtr<CefListValue> list) {
  std::string out;
  // Kept distinct from an empty list, which yields an empty string.
  if (!list)
    return "(null list)";
  for (size_t i = 0; i < list->GetSize(); ++i) {
    if (i > 0)
      out += ' ';
    switch (list->GetType(i)) {
      case VTYPE_NULL:
        out += "NULL";
        break;
      case VTYPE_BOOL:
        out += list->GetBool(i) ? "BOOL:1" : "BOOL:0";
        break;
      case VTYPE_INT:
        out += "INT:" + std::to_string(list->GetInt(i));
        break;
      case VTYPE_DOUBLE: {
        char buffer[40];
        // 17 significant digits identify a double exactly, while 2.5 still prints as "2.5".
        std::snprintf(buffer, sizeof(buffer), "%.17g", list->GetDouble(i));
        out += std::string("DOUBLE:") + buffer;
        break;
      }
      case VTYPE_STRING:
        out += "STRING:" + list->GetString(i).ToString();
        break;
      case VTYPE_LIST:
        out += "LIST(" + DescribeList(list->GetList(i)) + ")";
        break;
      default:
        out += "OTHER:" + std::to_string(static_cast<int>(list->GetType(i)));
        break;
    }
  }
  return out;
}

}  // namespace bridge_test
