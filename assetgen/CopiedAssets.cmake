# The generated files taken from the build folder SX_ASSETS_FROM (built there first): the same
# outputs, under the same names, as the generators below would write into this build.
set(from ${SX_ASSETS_FROM})
set(SX_KIT_ARTWORK_SOURCE ${PROJECT_BINARY_DIR}/generated/SxKitArtwork.cpp)
foreach(needed assetgen/art/manifest.txt assetgen/presets/manifest.txt generated/SxCompiledResources.cpp
               generated/SxKitArtwork.cpp resources/${PROJECT_NAME}.bin)
  if(NOT EXISTS ${from}/${needed})
    message(FATAL_ERROR "SX_ASSETS_FROM: ${from} has no ${needed}; build that folder first")
  endif()
endforeach()

add_custom_command(
  OUTPUT ${SX_ART_DIR}/manifest.txt ${SX_COMPILED_RESOURCES} ${sx_theme_icons}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${from}/assetgen/art ${SX_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${from}/icons/hicolor ${PROJECT_BINARY_DIR}/icons/hicolor
  COMMAND ${CMAKE_COMMAND} -E copy ${from}/generated/SxCompiledResources.cpp ${SX_COMPILED_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${SX_ART_DIR}/manifest.txt ${SX_COMPILED_RESOURCES} ${sx_theme_icons}
  DEPENDS ${from}/assetgen/art/manifest.txt ${from}/generated/SxCompiledResources.cpp
  COMMENT "Copying the chalk artwork from ${from}"
  VERBATIM)
add_custom_target(sx_artwork DEPENDS ${SX_ART_DIR}/manifest.txt ${SX_COMPILED_RESOURCES} ${sx_theme_icons})
target_sources(sx_imaging PRIVATE ${SX_COMPILED_RESOURCES})
# Generated data, compiled on its own rather than in a unity batch of the library.
set_source_files_properties(${SX_COMPILED_RESOURCES} DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
add_dependencies(sx_imaging sx_artwork)

add_custom_command(
  OUTPUT ${SX_KIT_ARTWORK_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E copy ${from}/generated/SxKitArtwork.cpp ${SX_KIT_ARTWORK_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E touch ${SX_KIT_ARTWORK_SOURCE}
  DEPENDS ${from}/generated/SxKitArtwork.cpp
  COMMENT "Copying the interface artwork from ${from}"
  VERBATIM)
add_custom_target(sx_kit_artwork DEPENDS ${SX_KIT_ARTWORK_SOURCE})
target_sources(sx_ui PRIVATE ${SX_KIT_ARTWORK_SOURCE})
# Generated data, compiled on its own rather than in a unity batch of the library.
set_source_files_properties(${SX_KIT_ARTWORK_SOURCE} DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
add_dependencies(sx_ui sx_kit_artwork)

set(SX_PRESET_DIR ${PROJECT_BINARY_DIR}/assetgen/presets)
add_custom_command(
  OUTPUT ${SX_PRESET_DIR}/manifest.txt ${SX_RESOURCE_PACK}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${from}/assetgen/presets ${SX_PRESET_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${from}/resources/${PROJECT_NAME}.bin ${SX_RESOURCE_PACK}
  COMMAND ${CMAKE_COMMAND} -E touch ${SX_PRESET_DIR}/manifest.txt ${SX_RESOURCE_PACK}
  DEPENDS ${from}/assetgen/presets/manifest.txt ${from}/resources/${PROJECT_NAME}.bin
  COMMENT "Copying the built-in presets and the resource pack from ${from}"
  VERBATIM)
add_custom_target(resource_pack ALL DEPENDS ${SX_RESOURCE_PACK})
