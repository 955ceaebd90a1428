# The language a run shows: --language for the run, the player's kept choice, the system's.
add_test(NAME app.language
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/language_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/language_test)
set_tests_properties(app.language PROPERTIES TIMEOUT 300 LABELS app)
