# Every test ends within this many seconds or fails, so that a hang names itself at once.
set(VELMORANT_TEST_TIMEOUT 30 CACHE STRING "Seconds each test may take before CTest stops it")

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
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${VELMORANT_TEST_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
