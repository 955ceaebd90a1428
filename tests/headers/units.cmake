# The game's classes include each other without a circle (game_units_test.sh).
add_test(NAME headers.game_units COMMAND ${CMAKE_CURRENT_LIST_DIR}/game_units_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(headers.game_units PROPERTIES LABELS headers TIMEOUT 60)
