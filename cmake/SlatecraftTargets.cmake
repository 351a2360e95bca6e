set(SX_WARNINGS -Wall -Wextra)

# sx_add_subsystem(target folder): a static library of every .cpp below the folder.
function(sx_add_subsystem target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${SX_WARNINGS})
  target_link_libraries(${target} PUBLIC juce_mods PkgConfig::SXLIBS Cups::Cups Threads::Threads)
  # Per-folder extras (link libraries, definitions) live next to the sources.
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/extra.cmake)
    include(${PROJECT_SOURCE_DIR}/${folder}/extra.cmake)
  endif()
endfunction()

# Every subsystem library, for executables that want all of them.
set(SX_ALL_LIBS sx_frame sx_outreach sx_panels sx_tools sx_chalkboard sx_ui sx_model sx_imaging sx_platform)

# The subsystems call one another in a few places (the image core stores images in property sets,
# the kit reaches the frame through its host interface), so the static libraries form one link group.
function(sx_link_subsystems)
  foreach(lib ${SX_ALL_LIBS})
    set(others ${SX_ALL_LIBS})
    list(REMOVE_ITEM others ${lib})
    target_link_libraries(${lib} PUBLIC ${others})
    set_property(TARGET ${lib} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  endforeach()
endfunction()
