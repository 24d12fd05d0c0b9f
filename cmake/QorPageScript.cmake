# Builds the page script: the DOM library (from npm, pinned in
# cef_runtime/src/script/js/package-lock.json and installed by
# scripts/install-deps) and the page globals, bundled by esbuild into one
# script and embedded in a generated source of the runtime.
#
#   qor_page_script(OUT_VARIABLE)  sets OUT_VARIABLE to the generated .cc
function(qor_page_script out_variable)
  set(js_dir ${PROJECT_SOURCE_DIR}/cef_runtime/src/script/js)
  set(esbuild ${js_dir}/node_modules/.bin/esbuild)
  if(NOT EXISTS ${esbuild})
    message(FATAL_ERROR
      "The page script's bundler is missing (${esbuild}); run scripts/install-deps")
  endif()
  set(gen_dir ${CMAKE_BINARY_DIR}/generated/page)
  set(bundle ${gen_dir}/page_script_bundle.js)
  set(source ${gen_dir}/page_script_bundle.cc)
  file(GLOB js_sources CONFIGURE_DEPENDS ${js_dir}/*.js)
  add_custom_command(
    OUTPUT ${bundle}
    COMMAND ${esbuild} ${js_dir}/dom_entry.js --bundle --format=iife
            --global-name=QorPageScript --platform=neutral
            --main-fields=module,main --target=es2020 --minify
            --legal-comments=none --log-level=warning --outfile=${bundle}
    DEPENDS ${js_sources} ${js_dir}/package-lock.json
    COMMENT "Bundling the page script"
    VERBATIM)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DIN=${bundle} -DOUT=${source}
            -P ${PROJECT_SOURCE_DIR}/cmake/QorEmbedPageScript.cmake
    DEPENDS ${bundle} ${PROJECT_SOURCE_DIR}/cmake/QorEmbedPageScript.cmake
    COMMENT "Embedding the page script"
    VERBATIM)
  set(${out_variable} ${source} PARENT_SCOPE)
endfunction()
