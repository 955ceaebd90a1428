# The app's command-line and script parsers, the run recorder and the start-up preload are
# tested on their own (the rest of app/ is main()).
if(TARGET app_tests)
  target_sources(app_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/Options.cpp ${CMAKE_SOURCE_DIR}/app/Script.cpp
                                   ${CMAKE_SOURCE_DIR}/app/Recorder.cpp ${CMAKE_SOURCE_DIR}/app/Preload.cpp)
endif()
