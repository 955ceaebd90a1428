# The engine's layering, held at build and test time. SDL and Box2D stay behind the render and
# platform folders and the physics world's sources: every other header of the engine is compiled
# alone, and fails the build if it passes either library on to whoever includes it (the guards
# are SDL_stdinc.h's and b2_api.h's, which the libraries' headers pull in). And the engine's
# folders use each other without a circle (folders_test.sh).
file(GLOB sealed_headers CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/engine/assets/*.h ${CMAKE_SOURCE_DIR}/engine/audio/*.h ${CMAKE_SOURCE_DIR}/engine/camera/*.h
     ${CMAKE_SOURCE_DIR}/engine/core/*.h ${CMAKE_SOURCE_DIR}/engine/data/*.h ${CMAKE_SOURCE_DIR}/engine/particles/*.h
     ${CMAKE_SOURCE_DIR}/engine/physics/*.h ${CMAKE_SOURCE_DIR}/engine/tween/*.h ${CMAKE_SOURCE_DIR}/engine/ui/*.h)
set(sealed_sources)
foreach(header ${sealed_headers})
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${header})
  string(MAKE_C_IDENTIFIER ${path} name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/sealed/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${path}\"
#if defined(SDL_stdinc_h_)
#error \"${path} passes SDL on to whoever includes it\"
#endif
#if defined(B2_API_H)
#error \"${path} passes Box2D on to whoever includes it\"
#endif
")
  list(APPEND sealed_sources ${source})
endforeach()
add_library(sealed_headers OBJECT ${sealed_sources})
target_link_libraries(sealed_headers PRIVATE engine)

add_test(NAME headers.folders COMMAND ${CMAKE_CURRENT_LIST_DIR}/folders_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(headers.folders PROPERTIES LABELS headers TIMEOUT 60)
