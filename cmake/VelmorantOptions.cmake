# Compile options shared by every target of the project, linked PRIVATE.
add_library(velmorant_options INTERFACE)
target_compile_options(velmorant_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8>)
target_compile_definitions(velmorant_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_USE_QSTRINGBUILDER)

# Sanitizers travel with the options target too, so no global flags are needed.
set(VELMORANT_SANITIZERS "" CACHE STRING "Comma-separated -fsanitize= list, e.g. address,undefined")
if(VELMORANT_SANITIZERS)
  target_compile_options(velmorant_options INTERFACE
    -fsanitize=${VELMORANT_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  string(REPLACE "fuzzer-no-link," "" _velmorant_link_sanitizers "${VELMORANT_SANITIZERS}")
  string(REPLACE ",fuzzer-no-link" "" _velmorant_link_sanitizers "${_velmorant_link_sanitizers}")
  target_link_options(velmorant_options INTERFACE -fsanitize=${_velmorant_link_sanitizers})
endif()
