# The pages quote only paths that are in the repository (docs_paths_test.sh).
file(GLOB doc_pages CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/docs/*.md)
add_test(NAME docs.paths COMMAND ${CMAKE_CURRENT_LIST_DIR}/docs_paths_test.sh ${CMAKE_SOURCE_DIR} README.md ${doc_pages})
set_tests_properties(docs.paths PROPERTIES LABELS docs TIMEOUT 60)
