# The page: the program for the browser, built with Emscripten (tools/web.sh configures it with
# emcmake into build-web/). The output is the whole page: index.html, nx320.js (the frame's page
# code and the runtime) and nx320.wasm with the sample data files built in.
set(NX_WEB_DIR ${CMAKE_SOURCE_DIR}/core/frame/web)
add_executable(nx320 core/web.cpp)
target_link_libraries(nx320 PRIVATE nxapp)
set_target_properties(nx320 PROPERTIES SUFFIX ".js")
target_link_options(nx320 PRIVATE
  # The unit's record store and the pictures need more than the default 16 MB at times.
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  # The page's code reads and writes files (the pilot's files, the kept state).
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  # The page's code: the kept state, the pilot's files, the page (one script, in this order).
  "SHELL:--pre-js ${NX_WEB_DIR}/state.js"
  "SHELL:--pre-js ${NX_WEB_DIR}/files.js"
  "SHELL:--pre-js ${NX_WEB_DIR}/page.js"
  # The sample data inside the page: the unit's data folder.
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/NX300AS.txt@/data/NX300AS.txt"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/NX300WP.wht@/data/NX300WP.wht")
set_property(TARGET nx320 APPEND PROPERTY LINK_DEPENDS ${NX_WEB_DIR}/state.js
             ${NX_WEB_DIR}/files.js ${NX_WEB_DIR}/page.js
             ${CMAKE_SOURCE_DIR}/data/NX300AS.txt ${CMAKE_SOURCE_DIR}/data/NX300WP.wht)
configure_file(${NX_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
