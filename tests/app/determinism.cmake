# Two runs of the same bot game give the same piece hash. scripts/test also runs the script
# with the normal and the sanitizer build's executables, which must agree too.
add_test(NAME app.determinism
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/determinism_test.sh $<TARGET_FILE:facefall> $<TARGET_FILE:facefall>
                 ${CMAKE_BINARY_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/determinism_test)
set_tests_properties(app.determinism PROPERTIES TIMEOUT 600 LABELS app)
