# ---- The browser page (included by the web build: emcmake cmake -S . -B build-web) ----
# The game library and the page's backend compiled to vorlumen.js and
# vorlumen.wasm, written with the page's own files into build-web/page/, a
# folder of static files that any web host can serve (tools/web.sh).
file(GLOB VORLUMEN_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(VORLUMEN_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
add_executable(vorlumen_web ${VORLUMEN_WEB_SOURCES})
target_link_libraries(vorlumen_web PRIVATE vorlumen_game)
target_link_options(vorlumen_web PRIVATE
  --no-entry -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,HEAPU8,HEAPF32
  --js-library ${CMAKE_CURRENT_LIST_DIR}/web_library.js)
set_target_properties(vorlumen_web PROPERTIES OUTPUT_NAME vorlumen SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${VORLUMEN_PAGE_DIR}
  LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/web_library.js)
# The page's own files, copied beside the program whenever they change.
file(GLOB VORLUMEN_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/page/*)
set(VORLUMEN_PAGE_COPIES "")
foreach(f ${VORLUMEN_PAGE_FILES})
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${VORLUMEN_PAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${VORLUMEN_PAGE_DIR}/${name} DEPENDS ${f})
  list(APPEND VORLUMEN_PAGE_COPIES ${VORLUMEN_PAGE_DIR}/${name})
endforeach()
add_custom_target(vorlumen_page ALL DEPENDS ${VORLUMEN_PAGE_COPIES})
add_dependencies(vorlumen_web vorlumen_page)
# ---- end of the browser page -------------------------------------------------------
