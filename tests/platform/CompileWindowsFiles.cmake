# Compiles the files of a Windows build of src/platform to objects with a Windows cross
# compiler: the evidence, on a machine without Windows, that the Windows side builds. The
# files may include no Qt header (the compiler is given no Qt), and a warning fails them too.
#   cmake -DCOMPILER=... -DSOURCES=a.cpp,b.cpp -DINCLUDE_DIR=... -DWORK_DIR=... -P CompileWindowsFiles.cmake
if(NOT COMPILER)
  message("SKIPPED: no MinGW-w64 cross compiler (g++-mingw-w64-x86-64, see scripts/install-deps.sh)")
  return()
endif()

string(REPLACE "," ";" sources "${SOURCES}")
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no files to compile for Windows")
endif()

file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures 0)
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME_WE)
  execute_process(
    COMMAND "${COMPILER}" -std=c++20 -Wall -Wextra -Wpedantic -Werror
            -I "${INCLUDE_DIR}" -c "${source}" -o "${WORK_DIR}/${name}.obj"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(status EQUAL 0)
    message("compiled for Windows: ${name}.cpp")
  else()
    message("${output}")
    message("FAILED for Windows: ${name}.cpp")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${count} files did not compile for Windows")
endif()
message("all ${count} files compiled for Windows")
