# The installed game: cmake --install into a temporary prefix, the installed binary run from
# another folder (assets found, save in the per-user folder), the desktop entry, metainfo,
# icons and manual page checked, and the Debian package built, listed and linted. Not run
# under the sanitizers (a package of an instrumented build is no package).
if(TARGET facefall_packaging)
  add_test(NAME packaging.install
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/install_test)
  set_tests_properties(packaging.install PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS "install;nosan")
endif()
