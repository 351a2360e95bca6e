# The interface artwork of the UI kit: sx_kitartgen draws the pictures and writes them as embedded
# PNG data into a generated source that joins sx_ui (the table of ui/KitArtwork.h). Nothing
# generated is committed. The target sx_kit_art_pictures also writes each picture and a sheet of
# them to build/assetgen/ui_artwork/ for looking at.
set(SX_KIT_ARTWORK_SOURCE ${PROJECT_BINARY_DIR}/generated/SxKitArtwork.cpp)

add_executable(sx_kitartgen
  ui_artwork/KitArtGenMain.cpp ui_artwork/KitArtWidgets.cpp ui_artwork/KitArtPanels.cpp
  ui_artwork/KitArtControls.cpp ui_artwork/KitArtCrop.cpp ui_artwork/KitArtShare.cpp ui_artwork/KitArtEffect.cpp ui_artwork/KitArtFrame.cpp
  ArtFiles.cpp ArtPlane.cpp)
target_compile_options(sx_kitartgen PRIVATE ${SX_WARNINGS})
target_include_directories(sx_kitartgen PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(sx_kitartgen PRIVATE juce_mods)

add_custom_command(
  OUTPUT ${SX_KIT_ARTWORK_SOURCE}
  COMMAND ${SX_WITH_BUILD_FONTS} $<TARGET_FILE:sx_kitartgen> --source ${SX_KIT_ARTWORK_SOURCE}
  DEPENDS sx_kitartgen
  COMMENT "Drawing the interface artwork"
  VERBATIM)
add_custom_target(sx_kit_artwork DEPENDS ${SX_KIT_ARTWORK_SOURCE})

target_sources(sx_ui PRIVATE ${SX_KIT_ARTWORK_SOURCE})
# Generated data, compiled on its own rather than in a unity batch of the library.
set_source_files_properties(${SX_KIT_ARTWORK_SOURCE} DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
add_dependencies(sx_ui sx_kit_artwork)

add_custom_target(sx_kit_art_pictures
  COMMAND ${SX_WITH_BUILD_FONTS} $<TARGET_FILE:sx_kitartgen> --source ${SX_KIT_ARTWORK_SOURCE}
          --pictures ${PROJECT_BINARY_DIR}/assetgen/ui_artwork
  DEPENDS sx_kitartgen
  VERBATIM)
