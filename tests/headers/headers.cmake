# The usage examples in header comments are compiled as tests (HeaderExamplesTest.cpp of each
# layer); this holds each compiled copy to the header it comes from.
add_test(NAME headers.examples COMMAND ${CMAKE_CURRENT_LIST_DIR}/header_examples_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(headers.examples PROPERTIES LABELS headers TIMEOUT 60)
