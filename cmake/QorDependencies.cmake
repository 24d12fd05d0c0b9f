# Finds every third-party library and exposes each as one imported target:
#   qor::v8 qor::log4cxx qor::jsoncpp qor::curl qor::gumbo qor::openssl
#   qor::litehtml (layout, with its include dir and gumbo) qor::pangocairo
#   qor::images (gdk-pixbuf and librsvg: pictures of pages)
#   Boost::filesystem Boost::system CLI11::CLI11 GTest::gtest(_main)
#   GTest::gmock benchmark::benchmark
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# V8 from Debian's libnode, unpacked by scripts/install-deps.
set(QOR_NODE_PREFIX "${CMAKE_SOURCE_DIR}/third_party/node" CACHE PATH
    "Prefix holding the unpacked libnode108 and libnode-dev packages")
find_path(QOR_V8_INCLUDE_DIR v8.h
          PATHS ${QOR_NODE_PREFIX}/usr/include/node NO_DEFAULT_PATH)
find_library(QOR_NODE_LIBRARY node
             PATHS ${QOR_NODE_PREFIX}/usr/lib/x86_64-linux-gnu NO_DEFAULT_PATH)
if(NOT QOR_V8_INCLUDE_DIR OR NOT QOR_NODE_LIBRARY)
  message(FATAL_ERROR "V8 not found under ${QOR_NODE_PREFIX}: run scripts/install-deps")
endif()
add_library(qor::v8 INTERFACE IMPORTED)
target_include_directories(qor::v8 SYSTEM INTERFACE ${QOR_V8_INCLUDE_DIR})
target_link_libraries(qor::v8 INTERFACE ${QOR_NODE_LIBRARY})
# Debian's V8 is built with pointer compression off and the sandbox off.
target_compile_definitions(qor::v8 INTERFACE V8_DEPRECATION_WARNINGS=0)
get_filename_component(QOR_NODE_LIBDIR ${QOR_NODE_LIBRARY} DIRECTORY)
# Built programs find the library where it was unpacked; installed ones find
# the copy the installation carries in its lib/, relative to their own folder.
set(CMAKE_BUILD_RPATH ${QOR_NODE_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

pkg_check_modules(QOR_LOG4CXX REQUIRED IMPORTED_TARGET liblog4cxx)
add_library(qor::log4cxx ALIAS PkgConfig::QOR_LOG4CXX)
pkg_check_modules(QOR_JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
add_library(qor::jsoncpp ALIAS PkgConfig::QOR_JSONCPP)
pkg_check_modules(QOR_CURL REQUIRED IMPORTED_TARGET libcurl)
add_library(qor::curl ALIAS PkgConfig::QOR_CURL)
pkg_check_modules(QOR_GUMBO REQUIRED IMPORTED_TARGET gumbo)
add_library(qor::gumbo ALIAS PkgConfig::QOR_GUMBO)

# Page layout (litehtml) painted with cairo and pango. Debian's imported
# litehtml target carries no include directory, so the library is wrapped.
find_library(QOR_LITEHTML_LIBRARY litehtml)
find_path(QOR_LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml)
if(NOT QOR_LITEHTML_LIBRARY OR NOT QOR_LITEHTML_INCLUDE_DIR)
  message(FATAL_ERROR "litehtml not found: run scripts/install-deps")
endif()
add_library(qor::litehtml INTERFACE IMPORTED)
target_include_directories(qor::litehtml SYSTEM INTERFACE ${QOR_LITEHTML_INCLUDE_DIR})
target_compile_definitions(qor::litehtml INTERFACE LITEHTML_UTF8)
target_link_libraries(qor::litehtml INTERFACE ${QOR_LITEHTML_LIBRARY} qor::gumbo)
pkg_check_modules(QOR_PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo cairo)
add_library(qor::pangocairo ALIAS PkgConfig::QOR_PANGOCAIRO)
pkg_check_modules(QOR_IMAGES REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0 librsvg-2.0)
add_library(qor::images ALIAS PkgConfig::QOR_IMAGES)
find_package(OpenSSL REQUIRED)
add_library(qor::openssl INTERFACE IMPORTED)
target_link_libraries(qor::openssl INTERFACE OpenSSL::Crypto)

find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system)
find_package(CLI11 REQUIRED)

if(QOR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QOR_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
