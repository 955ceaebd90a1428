# Exit statuses of the game for files it could not write and scripts it could not read.
add_test(NAME app.exit_status
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/exit_status_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/exit_status_test)
set_tests_properties(app.exit_status PROPERTIES TIMEOUT 300 LABELS app)
# The player's files through the game: failed saves, values that cannot be read, numbers in
# other forms, links, unreadable files and folders, no per-user folder.
add_test(NAME app.save_file
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/save_file_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/save_file_test)
set_tests_properties(app.save_file PROPERTIES TIMEOUT 300 LABELS app)
