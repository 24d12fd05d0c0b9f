# Writes the build information header: the version and the project's own git
# commit. Run at configure time and again on every build, so a new commit
# reaches --version without a new configure; the file is rewritten only when
# its text changes, so an unchanged commit rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DTEMPLATE=... -DVERSION=...
#         [-DGIT_EXECUTABLE=...] -P QorWriteBuildInfo.cmake
# Outside a git checkout of this source tree (an unpacked source archive,
# even one lying inside another repository) the commit is "unknown".
set(QOR_BUILD_VERSION "${VERSION}")
set(QOR_GIT_COMMIT "")
set(QOR_GIT_COMMIT_SHORT "")
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE toplevel
                  RESULT_VARIABLE toplevel_status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(toplevel_status EQUAL 0)
    file(REAL_PATH "${toplevel}" toplevel)
    file(REAL_PATH "${SOURCE_DIR}" source_dir)
  endif()
  if(toplevel_status EQUAL 0 AND toplevel STREQUAL source_dir)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE QOR_GIT_COMMIT
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE QOR_GIT_COMMIT_SHORT
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(QOR_GIT_COMMIT MATCHES "^[0-9a-f]+$")
  set(QOR_BUILD_COMMIT_TEXT "${QOR_GIT_COMMIT}")
else()
  set(QOR_GIT_COMMIT "")
  set(QOR_GIT_COMMIT_SHORT "")
  set(QOR_BUILD_COMMIT_TEXT "unknown")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
