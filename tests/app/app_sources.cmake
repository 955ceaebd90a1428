# The app's command-line parser is tested on its own (the rest of app/ is main()).
if(TARGET app_tests)
  target_sources(app_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/Options.cpp)
endif()
