# The web page's URL options as the game's command line, checked in Node.js.
find_program(FACEFALL_NODE node)
if(FACEFALL_NODE)
  add_test(NAME web.url_options COMMAND ${FACEFALL_NODE} ${CMAKE_CURRENT_LIST_DIR}/url_options_test.js)
  set_tests_properties(web.url_options PROPERTIES TIMEOUT 60 LABELS web)
endif()
