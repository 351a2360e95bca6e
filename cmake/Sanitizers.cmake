# Sanitizer builds. SX_SANITIZE names the sanitizers every target is compiled and linked with:
# "address,undefined" (also builds the fuzz targets when the compiler is clang) or "thread".
# They build at -O1 with frame pointers and line tables: a fraction of the compile time of -O2,
# readable reports, and tests that run fast enough to run whole.
set(SX_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")
if(NOT SX_SANITIZE)
  return()
endif()
foreach(config RELEASE RELWITHDEBINFO)
  set(CMAKE_C_FLAGS_${config} "-O1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_${config} "-O1 -DNDEBUG")
endforeach()
add_compile_options(-fsanitize=${SX_SANITIZE} -fno-omit-frame-pointer -gline-tables-only)
add_link_options(-fsanitize=${SX_SANITIZE})
