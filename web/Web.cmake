# The web build (scripts/build-web): the game compiled by Emscripten into build/web/ as
# facefall.js, facefall.wasm and facefall.data (the asset folder the first screen needs,
# preloaded) beside facefall-late.data (the sounds, fetched after the first frame), and
# the site made of them in build/web/site/ (web/publish.py): the page, the manifest and its
# icons, the service worker, every file under a name with its hash and with compressed copies.
# Its asset folder is made by a native build, whose tools run on the build machine
# (FACEFALL_WEB_ASSETS, FACEFALL_WEB_SVGPNG), with the fonts cut down to the glyphs the game
# shows.

set(FACEFALL_WEB_ASSETS "" CACHE PATH "Built (native) asset folder the web build packs")
set(FACEFALL_WEB_SVGPNG "" CACHE FILEPATH "Native facefall_svgpng, which draws the web app's icons")
if(NOT IS_DIRECTORY "${FACEFALL_WEB_ASSETS}")
  message(FATAL_ERROR "web build: FACEFALL_WEB_ASSETS must name a built asset folder (scripts/build-web does)")
endif()
if(NOT EXISTS "${FACEFALL_WEB_SVGPNG}")
  message(FATAL_ERROR "web build: FACEFALL_WEB_SVGPNG must name a native facefall_svgpng (scripts/build-web does)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(FACEFALL_NODE node REQUIRED)

target_sources(facefall PRIVATE ${CMAKE_SOURCE_DIR}/app/web/BrowserLoop.cpp ${CMAKE_SOURCE_DIR}/app/web/LateAssets.cpp)
set_target_properties(facefall PROPERTIES SUFFIX ".js")

# The asset folder, rebuilt when the native one changes (its stamp is the newest file).
file(GLOB_RECURSE web_asset_inputs CONFIGURE_DEPENDS ${FACEFALL_WEB_ASSETS}/*)
set(web_assets ${CMAKE_BINARY_DIR}/assets)
set(web_late_data ${CMAKE_BINARY_DIR}/facefall-late.data)
set(web_late_index ${CMAKE_BINARY_DIR}/late-assets.json)
add_custom_command(OUTPUT ${web_assets}.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/web_assets.py ${FACEFALL_WEB_ASSETS} ${web_assets}
          ${web_late_data} ${web_late_index} ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/framework ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/app
  COMMAND ${CMAKE_COMMAND} -E touch ${web_assets}.stamp
  DEPENDS ${web_asset_inputs} ${CMAKE_CURRENT_LIST_DIR}/web_assets.py
          ${CMAKE_SOURCE_DIR}/tools/fontsubset/fontsubset.py
  COMMENT "web: asset folders with cut-down fonts, the sounds apart" VERBATIM)
add_custom_target(facefall_web_assets DEPENDS ${web_assets}.stamp)
add_dependencies(facefall facefall_web_assets)

# What runs inside facefall.js before the game: storage, URL options, the page's lifecycle,
# the late files, the screen's safe area.
set(web_pre_js pre.js url-options.js save-folder.js lifecycle.js late-assets.js screen.js)
list(TRANSFORM web_pre_js PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(web_pre_js_options ${web_pre_js})
list(TRANSFORM web_pre_js_options PREPEND "SHELL:--pre-js ")

set(web_link_options
    -fexceptions
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_facefall_state,_facefall_find,_facefall_frame_times,_facefall_set_unseen,_facefall_late_assets_arrived,_facefall_screen,_facefall_svg_before_first_frame"
    "-sEXPORTED_RUNTIME_METHODS=ccall"
    # JavaScript functions SDL's audio calls (SDL's own build adds them the same way); in a
    # file, since their names start with $.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-funcs.json
    --js-library ${CMAKE_CURRENT_LIST_DIR}/library-page.js
    ${web_pre_js_options}
    # SHELL: keeps the repeated option (CMake drops repeated link options otherwise).
    "SHELL:--preload-file ${web_assets}@/assets"
    "SHELL:--preload-file ${web_late_index}@/web/late-assets.json")
target_link_options(facefall PRIVATE ${web_link_options})
set_property(TARGET facefall APPEND PROPERTY LINK_DEPENDS ${web_assets}.stamp ${web_pre_js}
                                                 ${CMAKE_CURRENT_LIST_DIR}/library-funcs.json
                                                 ${CMAKE_CURRENT_LIST_DIR}/library-page.js)

# The site a web server hosts (web/publish.py).
set(web_site ${CMAKE_BINARY_DIR}/site)
set(web_site_inputs index.html manifest.webmanifest make-service-worker.mjs publish.py)
list(TRANSFORM web_site_inputs PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_custom_command(OUTPUT ${web_site}.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/publish.py --build ${CMAKE_BINARY_DIR}
          --web ${CMAKE_CURRENT_LIST_DIR} --icon ${CMAKE_SOURCE_DIR}/packaging/facefall.svg
          --svgpng ${FACEFALL_WEB_SVGPNG} --node ${FACEFALL_NODE} --out ${web_site}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_site}.stamp
  DEPENDS facefall ${web_assets}.stamp ${web_site_inputs} ${CMAKE_SOURCE_DIR}/packaging/facefall.svg
          ${CMAKE_SOURCE_DIR}/package-lock.json
  COMMENT "web: the site (page, manifest, icons, service worker, compressed copies)" VERBATIM)
add_custom_target(facefall_site ALL DEPENDS ${web_site}.stamp)

# The page played in headless Chromium (tests/web/browser_test.py): ctest --test-dir build/web.
enable_testing()
add_test(NAME web.browser
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py ${web_site}
                 ${CMAKE_BINARY_DIR}/browser_test)
set_tests_properties(web.browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
