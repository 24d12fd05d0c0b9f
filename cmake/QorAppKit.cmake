# The AppKit desktop backend: on macOS the system's Cocoa frameworks, on Linux
# GNUstep's AppKit and Foundation (found through gnustep-config). Sets
# QOR_HAVE_APPKIT and, when it is on, enables Objective-C++ and defines the
# imported target qor::appkit that carries the compile flags and libraries.
# A machine without either still builds everything else; the backend, the
# window mode of qor-peer and the X tests are then left out.
set(QOR_HAVE_APPKIT OFF)

if(APPLE)
  enable_language(OBJCXX)
  add_library(qor::appkit INTERFACE IMPORTED)
  set_property(TARGET qor::appkit PROPERTY INTERFACE_LINK_LIBRARIES
               "-framework AppKit" "-framework Foundation" "-framework OpenGL")
  set(QOR_HAVE_APPKIT ON)
  return()
endif()

if(QOR_SANITIZE OR QOR_FUZZ)
  # GNUstep's headers need GCC's Objective-C runtime; the sanitizer and fuzz
  # builds use clang, and their suites run without a display anyway.
  message(STATUS "AppKit backend: left out of the sanitizer/fuzz build")
  return()
endif()

find_program(QOR_GNUSTEP_CONFIG gnustep-config)
if(NOT QOR_GNUSTEP_CONFIG)
  message(STATUS "AppKit backend: gnustep-config not found, left out")
  return()
endif()

# The OBJCXX compiler must be the C++ compiler (g++ understands .mm itself).
if(NOT CMAKE_OBJCXX_COMPILER)
  set(CMAKE_OBJCXX_COMPILER ${CMAKE_CXX_COMPILER})
endif()
enable_language(OBJCXX)
set(CMAKE_OBJCXX_STANDARD 17)
set(CMAKE_OBJCXX_STANDARD_REQUIRED ON)
set(CMAKE_OBJCXX_EXTENSIONS OFF)

execute_process(COMMAND ${QOR_GNUSTEP_CONFIG} --objc-flags
                OUTPUT_VARIABLE _qor_gs_cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${QOR_GNUSTEP_CONFIG} --gui-libs
                OUTPUT_VARIABLE _qor_gs_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_qor_gs_cflags UNIX_COMMAND "${_qor_gs_cflags}")
separate_arguments(_qor_gs_libs UNIX_COMMAND "${_qor_gs_libs}")

# Keep the definitions and language flags; the include directories become
# system directories (GNUstep's headers are not warning-clean), and the
# dependency-file, optimisation and warning flags are the build's own.
set(_qor_gs_options "")
set(_qor_gs_includes "")
foreach(flag IN LISTS _qor_gs_cflags)
  if(flag MATCHES "^-I(.+)$")
    # Only the directories that exist (gnustep-config also names the
    # user's and /usr/local's, usually absent).
    if(NOT CMAKE_MATCH_1 STREQUAL "." AND IS_DIRECTORY "${CMAKE_MATCH_1}")
      list(APPEND _qor_gs_includes ${CMAKE_MATCH_1})
    endif()
  elseif(flag MATCHES "^-(MMD|MP|g|O[0-9s]?|Wall|Wno-import)$")
  else()
    list(APPEND _qor_gs_options ${flag})
  endif()
endforeach()

add_library(qor::appkit INTERFACE IMPORTED)
set(_qor_gs_objcxx_options "")
foreach(option IN LISTS _qor_gs_options)
  list(APPEND _qor_gs_objcxx_options "$<$<COMPILE_LANGUAGE:OBJCXX>:${option}>")
endforeach()
set_property(TARGET qor::appkit PROPERTY INTERFACE_COMPILE_OPTIONS
             ${_qor_gs_objcxx_options})
set_property(TARGET qor::appkit PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             ${_qor_gs_includes})
set_property(TARGET qor::appkit PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
             ${_qor_gs_includes})
find_library(QOR_GL_LIBRARY GL)
set(_qor_gs_link ${_qor_gs_libs})
if(QOR_GL_LIBRARY)
  list(APPEND _qor_gs_link ${QOR_GL_LIBRARY})
endif()
set_property(TARGET qor::appkit PROPERTY INTERFACE_LINK_LIBRARIES ${_qor_gs_link})
set(QOR_HAVE_APPKIT ON)
message(STATUS "AppKit backend: GNUstep (${QOR_GNUSTEP_CONFIG})")
