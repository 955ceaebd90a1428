# The game in progress kept across launches, kills and damaged files, through the built game.
add_test(NAME app.kept_game
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/kept_game_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/kept_game_test)
set_tests_properties(app.kept_game PROPERTIES TIMEOUT 300 LABELS app)
