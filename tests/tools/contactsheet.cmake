# The contact sheet tool's command line and the asset folders it cannot use.
if(TARGET facefall_contactsheet)
  add_test(NAME tools.contactsheet
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/contactsheet_test.sh $<TARGET_FILE:facefall_contactsheet>
                   ${CMAKE_CURRENT_BINARY_DIR}/contactsheet_test)
  set_tests_properties(tools.contactsheet PROPERTIES TIMEOUT 120 LABELS tools)
endif()
