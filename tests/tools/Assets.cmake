# Tests read the built asset folder (<build>/assets), so every test binary waits for it.
if(TARGET facefall_assets)
  foreach(t engine_tests framework_tests game_tests app_tests tools_tests)
    if(TARGET ${t})
      add_dependencies(${t} facefall_assets)
    endif()
  endforeach()
endif()

# The tool tests check the synth's own API beside the files it wrote.
if(TARGET tools_tests AND TARGET facefall_synth_lib)
  target_link_libraries(tools_tests PRIVATE facefall_synth_lib)
endif()
