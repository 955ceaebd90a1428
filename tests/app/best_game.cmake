# The kept best game through the game: the bot's best is kept, replays headless to the same
# score and pieces, writes nothing of the player's, and other builds' or damaged records are refused.
add_test(NAME app.best_game
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/best_game_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/best_game_test)
set_tests_properties(app.best_game PROPERTIES TIMEOUT 300 LABELS app)
