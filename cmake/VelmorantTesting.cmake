# Every test ends within this many seconds or fails, so that a hang names itself at once.
set(VELMORANT_TEST_TIMEOUT 30 CACHE STRING "Seconds each test may take before CTest stops it")

# velmorant_add_gtest(NAME SOURCES ... LIBS ... [GUI] [LABEL label])
# A GoogleTest executable whose main() makes a Qt application object
# (QApplication with GUI, QCoreApplication otherwise) on the offscreen platform.
function(velmorant_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velmorant_gtest_gui_main)
  else()
    target_link_libraries(${name} PRIVATE velmorant_gtest_core_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock velmorant_options)
  set(label_property)
  if(ARG_LABEL)
    set(label_property LABELS ${ARG_LABEL})
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${VELMORANT_TEST_TIMEOUT}
               ${label_property}
    DISCOVERY_TIMEOUT 60)
endfunction()
