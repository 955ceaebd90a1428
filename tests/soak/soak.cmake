# The soak: the bot plays 100 full games (scripts/build ... -DFACEFALL_SOAK=ON, then
# ctest -L soak). Long, so only registered on request; meant for the sanitizer build.
if(FACEFALL_SOAK)
  add_test(NAME soak
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/soak_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                   ${CMAKE_CURRENT_BINARY_DIR}/soak_test)
  set_tests_properties(soak PROPERTIES TIMEOUT 86400 LABELS "soak")
endif()
