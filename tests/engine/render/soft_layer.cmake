# The engine tests' window cases (soft quads drawn at half resolution look as when drawn
# directly; small pieces of a picture share one copy; small pictures share an atlas page and
# their neighbours there never show at their edges), run under Xvfb on Mesa's software
# OpenGL. Skip where Xvfb cannot start; not run under the sanitizers (Mesa's drivers are not
# instrumented).
add_test(NAME engine.render.soft_layer_window
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/soft_layer_test.sh $<TARGET_FILE:engine_tests>
                 ${CMAKE_CURRENT_BINARY_DIR}/soft_layer_test)
set_tests_properties(engine.render.soft_layer_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                     LABELS "window;nosan" RUN_SERIAL ON)
