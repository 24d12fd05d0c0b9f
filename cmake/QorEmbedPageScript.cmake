# cmake -DIN=bundle.js -DOUT=bundle.cc -P QorEmbedPageScript.cmake
# Writes the bundled page script as kPageScriptSource (see
# cef_runtime/src/script/page_bundle.h), wrapped so that it evaluates to a
# function returning the bundle's exports.
file(READ ${IN} bundle)
set(delimiter "QORPAGE")
string(FIND "${bundle}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "the page script holds the raw string delimiter")
endif()
file(WRITE ${OUT}
"// Generated from the page script bundle; do not edit.\n"
"#include \"script/page_bundle.h\"\n\n"
"namespace cef_runtime {\n\n"
"const char kPageScriptSource[] = R\"${delimiter}((function() {\n"
"${bundle}\n"
"return QorPageScript;\n"
"}))${delimiter}\";\n\n"
"}  // namespace cef_runtime\n")
