# The game in a real window under Xvfb: the window opens, the mouse (xdotool) drags and drops
# the waiting piece, the state dump shows it, and a screenshot of the screen shows the frame. Skips where
# Xvfb cannot start. Not run under the sanitizers (Mesa's drivers are not instrumented).
add_test(NAME app.window
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                 ${CMAKE_CURRENT_BINARY_DIR}/window_test)
set_tests_properties(app.window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS "window;nosan" RUN_SERIAL ON)
