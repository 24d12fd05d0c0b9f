# Stamps the build version and the project's own git commit into a generated
# header (qor_build_info.h) so platform information can report them.
find_package(Git QUIET)
set(QOR_GIT_COMMIT "")
set(QOR_GIT_COMMIT_SHORT "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE QOR_GIT_COMMIT
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE QOR_GIT_COMMIT_SHORT
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(QOR_BUILD_VERSION "${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/qor_build_info.h.in
               ${CMAKE_BINARY_DIR}/generated/qor_build_info.h @ONLY)
add_library(qor_build_info INTERFACE)
target_include_directories(qor_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
