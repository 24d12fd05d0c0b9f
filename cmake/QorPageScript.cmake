# Builds the page script: the DOM library (from npm, pinned in
# cef_runtime/src/script/js/package-lock.json and installed by
# scripts/install-deps) and the page globals, bundled by esbuild into one
# script and embedded in a generated source of the runtime (QorEmbedText).
# The bundle is wrapped so that it evaluates to a function returning its
# exports (see cef_runtime/src/script/page_bundle.h).
#
#   qor_page_script(OUT_VARIABLE)  sets OUT_VARIABLE to the generated .cc
include(QorEmbedText)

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
            --legal-comments=none --log-level=warning
            "--banner:js=(function() {"
            "--footer:js=return QorPageScript;})"
            --outfile=${bundle}
    DEPENDS ${js_sources} ${js_dir}/package-lock.json
    COMMENT "Bundling the page script"
    VERBATIM)
  qor_embed_text(embedded
    INPUT ${bundle} OUTPUT ${source}
    SYMBOL kPageScriptSource LENGTH_SYMBOL kPageScriptLength
    HEADER script/page_bundle.h NAMESPACE cef_runtime
    COMMENT "Embedding the page script")
  set(${out_variable} ${source} PARENT_SCOPE)
endfunction()
