# The game in a real window under Xvfb: the window opens, the mouse (xdotool) drags and drops
# the waiting piece, the state dump shows it, and a screenshot of the screen shows the frame;
# launches play the music from the start (SDL's disk audio driver records it), deal from a
# new seed each time and keep the console quiet without a sound card; a game played with the
# mouse and the keyboard is recorded and replays headless to the same state. Skip where Xvfb
# cannot start; the kept best game watched in the window shows the pieces its headless replay
# shows at the same frame, stops with Escape and leaves the game in progress as it was. Not
# run under the sanitizers (Mesa's drivers are not instrumented).
foreach(t window launch replay watch)
  add_test(NAME app.${t}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/${t}_test.sh $<TARGET_FILE:facefall> ${CMAKE_BINARY_DIR}/assets
                   ${CMAKE_CURRENT_BINARY_DIR}/${t}_test)
  set_tests_properties(app.${t} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS "window;nosan" RUN_SERIAL ON)
endforeach()
