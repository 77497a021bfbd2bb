# Fails when a file under src/ other than a source file of src/chart includes qcustomplot.h,
# so that the window and the replay never depend on QCustomPlot's headers.
# Usage: cmake -DSOURCE_DIR=<project root> -P CheckQCustomPlotConfined.cmake
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*")
set(offenders "")
foreach(file IN LISTS files)
  if(file MATCHES "^src/chart/[^/]+\\.cpp$")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" hits REGEX "#[ \t]*include[ \t]*[<\"]qcustomplot\\.h[>\"]")
  if(hits)
    list(APPEND offenders "${file}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "qcustomplot.h included outside src/chart/*.cpp: ${offenders}")
endif()
