# Compiles a text file (a script the program runs, a page bundle) into the
# program: a generated C++ source defines the text's bytes as a constant
# character array followed by one NUL, and its length.
#
#   include(QorEmbedText)
#   qor_embed_text(OUT_VARIABLE
#     INPUT <file> OUTPUT <file.cc>
#     SYMBOL <array name> [LENGTH_SYMBOL <name>]  # default: <SYMBOL>_len
#     HEADER <header that declares both>
#     [NAMESPACE <C++ namespace>] [COMMENT <build message>])
#
# defines `const char SYMBOL[]` and `const uint32_t LENGTH_SYMBOL` (the
# length without the NUL) and sets OUT_VARIABLE to the generated source,
# which is rebuilt when the text changes. The bytes are written as numbers,
# so any text embeds unchanged. This file is also the script the build
# runs to write the source (cmake -P, with the same names as -D values).

if(CMAKE_SCRIPT_MODE_FILE AND NOT COMMAND qor_embed_text)
  foreach(var INPUT OUTPUT SYMBOL LENGTH_SYMBOL HEADER)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "QorEmbedText.cmake: ${var} is not set")
    endif()
  endforeach()
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes per line keeps the generated file readable (CMake's
  # expressions have no counted repetition: the pattern spells it out).
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  if(NAMESPACE)
    set(open "namespace ${NAMESPACE} {\n\n")
    set(close "\n}  // namespace ${NAMESPACE}\n")
  else()
    set(open "")
    set(close "")
  endif()
  get_filename_component(input_name "${INPUT}" NAME)
  file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name} by QorEmbedText.cmake; do not edit.
#include \"${HEADER}\"

${open}const char ${SYMBOL}[] = {
    ${bytes}0x00};
const uint32_t ${LENGTH_SYMBOL} = ${byte_count}u;
static_assert(sizeof(${SYMBOL}) == ${byte_count}u + 1,
              \"embedded text length mismatch\");
${close}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(QOR_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(qor_embed_text out_variable)
  cmake_parse_arguments(PARSE_ARGV 1 EMBED ""
    "INPUT;OUTPUT;SYMBOL;LENGTH_SYMBOL;HEADER;NAMESPACE;COMMENT" "")
  foreach(var INPUT OUTPUT SYMBOL HEADER)
    if(NOT EMBED_${var})
      message(FATAL_ERROR "qor_embed_text: ${var} is missing")
    endif()
  endforeach()
  if(NOT EMBED_LENGTH_SYMBOL)
    set(EMBED_LENGTH_SYMBOL ${EMBED_SYMBOL}_len)
  endif()
  if(NOT EMBED_COMMENT)
    set(EMBED_COMMENT "Embedding ${EMBED_INPUT}")
  endif()
  add_custom_command(
    OUTPUT ${EMBED_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${EMBED_INPUT} -DOUTPUT=${EMBED_OUTPUT}
            -DSYMBOL=${EMBED_SYMBOL} -DLENGTH_SYMBOL=${EMBED_LENGTH_SYMBOL}
            -DHEADER=${EMBED_HEADER} -DNAMESPACE=${EMBED_NAMESPACE}
            -P ${QOR_EMBED_TEXT_SCRIPT}
    DEPENDS ${EMBED_INPUT} ${QOR_EMBED_TEXT_SCRIPT}
    COMMENT "${EMBED_COMMENT}"
    VERBATIM)
  set(${out_variable} ${EMBED_OUTPUT} PARENT_SCOPE)
endfunction()
