# Tests read the built asset folder (<build>/assets), so every test binary waits for it.
if(TARGET facefall_assets)
  foreach(t engine_tests framework_tests game_tests app_tests tools_tests)
    if(TARGET ${t})
      add_dependencies(${t} facefall_assets)
    endif()
  endforeach()
endif()
