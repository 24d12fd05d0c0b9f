# Writes a C++ source that holds the bytes of a text file as a constant
# character array plus its length, so the text is compiled into the program.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cc> -DSYMBOL=<name> -DHEADER=<include>
#         -P embed_text.cmake
# Defines `const char SYMBOL[]` (followed by one NUL that the length does not
# count) and `const uint32_t SYMBOL_len`.
foreach(var INPUT OUTPUT SYMBOL HEADER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_text.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# Twelve bytes per line keeps the generated file readable.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){12})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by embed_text.cmake; do not edit.
#include \"${HEADER}\"

const char ${SYMBOL}[] = {
    ${bytes}0x00};
const uint32_t ${SYMBOL}_len = ${byte_count}u;
static_assert(sizeof(${SYMBOL}) == ${byte_count}u + 1,
              \"embedded text length mismatch\");
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
