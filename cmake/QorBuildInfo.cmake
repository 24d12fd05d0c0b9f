# Stamps the build version and the project's own git commit into a generated
# header (qor_build_info.h) so platform information, the updater and every
# program's --version report them. The version is the project's (the
# project() line of the top CMakeLists.txt): the one installations and update
# archives are compared by. The commit is read again on every build.
find_package(Git QUIET)
set(QOR_BUILD_INFO_HEADER ${CMAKE_BINARY_DIR}/generated/qor_build_info.h)
set(QOR_BUILD_INFO_COMMAND
  ${CMAKE_COMMAND}
  -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DOUTPUT=${QOR_BUILD_INFO_HEADER}
  -DTEMPLATE=${CMAKE_SOURCE_DIR}/cmake/qor_build_info.h.in
  -DVERSION=${PROJECT_VERSION}
  -DGIT_EXECUTABLE=${GIT_EXECUTABLE}
  -P ${CMAKE_SOURCE_DIR}/cmake/QorWriteBuildInfo.cmake)
execute_process(COMMAND ${QOR_BUILD_INFO_COMMAND})
add_custom_target(qor_build_info_stamp
  COMMAND ${QOR_BUILD_INFO_COMMAND}
  BYPRODUCTS ${QOR_BUILD_INFO_HEADER}
  VERBATIM)
add_library(qor_build_info INTERFACE)
target_include_directories(qor_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(qor_build_info qor_build_info_stamp)
