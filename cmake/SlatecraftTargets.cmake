set(SX_WARNINGS -Wall -Wextra)
# gcc notes once per source that vectors of 32 or 64 bytes are passed differently since GCC 4.6.
# The vector lanes (imaging/kernels/VectorLanes.h, PixelLanes.h) are always inlined, so no such
# value crosses a call, and the note says nothing. gcc reads the switch only from the command line
# (the headers' pragmas silence clang and gcc's warnings, not this note).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SX_WARNINGS -Wno-psabi)
endif()

# The floors. Each library sees (through its include path) and links only its own folder and the
# folders of the libraries below it, so an include that goes up a floor fails to compile and a
# call that goes up fails to link. A target's include root is a folder of the build tree holding
# one link per visible source folder: build/include-roots/<target>/<folder> -> <source>/<folder>.
set(SX_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

# sx_include_root(target folder...): gives target an include root that shows only these folders.
function(sx_include_root target)
  set(root ${SX_INCLUDE_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# The source folders a target may include: its own and those of the libraries it is given.
function(sx_visible_folders out)
  set(folders)
  foreach(lib IN LISTS ARGN)
    get_target_property(seen ${lib} SX_FOLDERS)
    if(seen)
      list(APPEND folders ${seen})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Nearly every source includes the framework's module headers, which take seconds to parse: they
# are parsed once per set of modules (one for the libraries of each floor level, one for the test
# programs) into a precompiled header, instead of once per source.
option(SX_PRECOMPILED_HEADERS "Precompile the framework's headers once per library and test program" ON)
if(SX_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Lets ccache reuse objects built against a precompiled header rebuilt with the same contents.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
# sx_precompile_shared(target owner headers...): the first target asking for these headers
# builds them (its flags must be the others'); the later ones reuse that precompiled header.
function(sx_precompile_shared target)
  if(NOT SX_PRECOMPILED_HEADERS)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${ARGN}" key)
  get_property(owner GLOBAL PROPERTY SX_PCH_OWNER_${key})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY SX_PCH_OWNER_${key} ${target})
  endif()
endfunction()

# The framework modules a folder's precompiled header holds: the engine's floors see the core and
# the graphics classes, the kit and everything above it the interface classes.
function(sx_floor_modules out folder)
  if(folder STREQUAL "platform")
    set(${out} <juce_core/juce_core.h> PARENT_SCOPE)
  elseif(folder MATCHES "^(imaging|model)$")
    set(${out} <juce_graphics/juce_graphics.h> PARENT_SCOPE)
  else()
    set(${out} <juce_gui_basics/juce_gui_basics.h> PARENT_SCOPE)
  endif()
endfunction()

# Unity builds: a library's or test program's sources are compiled in batches, each batch one
# translation unit (SX_UNITY_BATCH_SIZE sources, in the order of their paths), so the framework's
# inline code and the templates they share are compiled once per batch rather than once per source.
# The sources of one target therefore share one scope: names private to a source (an anonymous
# namespace, a static function, a file's using-directive or macro) must not clash with another
# source's of the same target. A batch merges the sources of one target only, so the include roots
# of the floors hold as before. SX_UNITY_BUILD=OFF compiles each source apart (to find a clash, or
# for editing one file at a time).
option(SX_UNITY_BUILD "Compile the libraries' and test programs' sources in batches (unity build)" ON)
set(SX_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per translation unit of a unity build (0: one for the whole target)")
function(sx_unity target)
  if(SX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SX_UNITY_BATCH_SIZE})
  endif()
endfunction()

# sx_add_subsystem(target folder [BELOW lib...]): a static library of every .cpp below the folder,
# linked to the libraries of the floors below it (BELOW) and to nothing above.
function(sx_add_subsystem target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "BELOW")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  sx_unity(${target})
  string(REGEX REPLACE "/.*" "" top ${folder})
  sx_visible_folders(below ${arg_BELOW})
  set(folders ${top} ${below})
  list(REMOVE_DUPLICATES folders)
  set_property(TARGET ${target} PROPERTY SX_FOLDERS ${folders})
  sx_include_root(${target} ${folders})
  target_compile_options(${target} PRIVATE ${SX_WARNINGS})
  sx_floor_modules(modules ${top})
  sx_precompile_shared(${target} ${modules})
  target_link_libraries(${target} PUBLIC ${arg_BELOW} juce_mods PkgConfig::SXLIBS sx_on_demand_headers Threads::Threads)
  # Per-folder extras (link libraries, definitions) live next to the sources.
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/extra.cmake)
    include(${PROJECT_SOURCE_DIR}/${folder}/extra.cmake)
  endif()
endfunction()

# sx_sees(target lib...): links an executable or library outside the floors (tests, tools,
# benchmarks) to the given libraries and shows it the folders they see.
function(sx_sees target)
  sx_visible_folders(folders ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set_property(TARGET ${target} PROPERTY SX_FOLDERS ${folders})
  endif()
  sx_include_root(${target} ${folders})
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# Every subsystem library, top floor first, for executables that want all of them.
set(SX_ALL_LIBS sx_frame sx_outreach sx_panels sx_tools sx_chalkboard sx_ui sx_model sx_imaging sx_platform)
