# The driver preload test loads a stand-in for Mesa's software driver from a folder of its
# own, named as Mesa names the file.
add_library(fake_gl_driver MODULE ${CMAKE_CURRENT_LIST_DIR}/FakeGlDriver.c)
set_target_properties(fake_gl_driver PROPERTIES PREFIX "" OUTPUT_NAME swrast_dri
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fake-gl-driver)
if(TARGET engine_tests)
  add_dependencies(engine_tests fake_gl_driver)
  target_compile_definitions(engine_tests PRIVATE FAKE_GL_DRIVER_DIR="${CMAKE_CURRENT_BINARY_DIR}/fake-gl-driver")
endif()
