# The statistics file through the game: a relaunch, a SIGKILL, a damaged file.
add_test(NAME app.stats
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/stats_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/stats_test)
set_tests_properties(app.stats PROPERTIES TIMEOUT 300 LABELS app)
