# velmorant_add_gtest(NAME SOURCES ... LIBS ... [GUI])
# A GoogleTest executable whose main() makes a Qt application object
# (QApplication with GUI, QCoreApplication otherwise) on the offscreen platform.
function(velmorant_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velmorant_gtest_gui_main)
  else()
    target_link_libraries(${name} PRIVATE velmorant_gtest_core_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock velmorant_options)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# velmorant_add_qtest(NAME SOURCES ... LIBS ...)
# A Qt Test executable (QTEST_MAIN), run offscreen.
function(velmorant_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test velmorant_options)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
