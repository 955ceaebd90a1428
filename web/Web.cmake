# The web build (scripts/build-web): the game compiled by Emscripten into build/web/ as
# index.html, facefall.js, facefall.wasm and facefall.data (the asset folder, preloaded).
# Its asset folder is made by a native build, whose tools run on the build machine
# (FACEFALL_WEB_ASSETS), with the fonts cut down to the glyphs the game shows.

set(FACEFALL_WEB_ASSETS "" CACHE PATH "Built (native) asset folder the web build packs")
if(NOT IS_DIRECTORY "${FACEFALL_WEB_ASSETS}")
  message(FATAL_ERROR "web build: FACEFALL_WEB_ASSETS must name a built asset folder (scripts/build-web does)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

target_sources(facefall PRIVATE ${CMAKE_SOURCE_DIR}/app/web/BrowserLoop.cpp)
set_target_properties(facefall PROPERTIES SUFFIX ".js")

# The asset folder, rebuilt when the native one changes (its stamp is the newest file).
file(GLOB_RECURSE web_asset_inputs CONFIGURE_DEPENDS ${FACEFALL_WEB_ASSETS}/*)
set(web_assets ${CMAKE_BINARY_DIR}/assets)
add_custom_command(OUTPUT ${web_assets}.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/web_assets.py ${FACEFALL_WEB_ASSETS} ${web_assets}
          ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/framework ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/app
  COMMAND ${CMAKE_COMMAND} -E touch ${web_assets}.stamp
  DEPENDS ${web_asset_inputs} ${CMAKE_CURRENT_LIST_DIR}/web_assets.py
          ${CMAKE_SOURCE_DIR}/tools/fontsubset/fontsubset.py
  COMMENT "web: asset folder with cut-down fonts" VERBATIM)
add_custom_target(facefall_web_assets DEPENDS ${web_assets}.stamp)
add_dependencies(facefall facefall_web_assets)

# The page and the script that runs before the game (storage, audio, progress).
configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

set(web_link_options
    -fexceptions
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_facefall_state,_facefall_find,_facefall_frame_times,_facefall_set_unseen"
    "-sEXPORTED_RUNTIME_METHODS=ccall"
    # JavaScript functions SDL's audio calls (SDL's own build adds them the same way); in a
    # file, since their names start with $.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-funcs.json
    --pre-js ${CMAKE_CURRENT_LIST_DIR}/pre.js
    --preload-file ${web_assets}@/assets)
target_link_options(facefall PRIVATE ${web_link_options})
set_property(TARGET facefall APPEND PROPERTY LINK_DEPENDS ${web_assets}.stamp ${CMAKE_CURRENT_LIST_DIR}/pre.js
                                                 ${CMAKE_CURRENT_LIST_DIR}/library-funcs.json)

# The page played in headless Chromium (tests/web/browser_test.py): ctest --test-dir build/web.
enable_testing()
add_test(NAME web.browser
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py ${CMAKE_BINARY_DIR}
                 ${CMAKE_BINARY_DIR}/browser_test)
set_tests_properties(web.browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
