# Warning flags and the sanitizer configuration, applied to every target.
add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # V8's headers trip these under gcc 12; they are not ours to fix.
  add_compile_options(-Wno-deprecated-declarations)
endif()

if(QOR_SANITIZE)
  # Debian's V8 has no RTTI, so UBSan's vptr check cannot link against it.
  set(QOR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr
                          -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${QOR_SANITIZER_FLAGS})
  add_link_options(${QOR_SANITIZER_FLAGS})
endif()

if(QOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QOR_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
