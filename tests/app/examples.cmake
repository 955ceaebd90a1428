# Every example script of examples/ runs headless as a test, in a working folder of its own
# (the scripts write their screenshots and state files beside them).
file(GLOB example_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.txt)
foreach(script ${example_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME example.${name}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/example_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets ${script})
  set_tests_properties(example.${name} PROPERTIES LABELS example TIMEOUT 300)
endforeach()
