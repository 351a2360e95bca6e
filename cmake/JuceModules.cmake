# JUCE from Debian's juce-modules-source, compiled once into one static library.
add_library(juce_mods STATIC)
target_link_libraries(juce_mods
  PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
          juce::juce_gui_basics juce::juce_gui_extra juce::juce_opengl
  PUBLIC  PkgConfig::JUCE_IMG Threads::Threads ${CMAKE_DL_LIBS} rt)
target_compile_definitions(juce_mods
  PUBLIC JUCE_STANDALONE_APPLICATION=1 JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0
         JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0 JUCE_MODAL_LOOPS_PERMITTED=1
  INTERFACE $<TARGET_PROPERTY:juce_mods,COMPILE_DEFINITIONS>)
target_include_directories(juce_mods INTERFACE $<TARGET_PROPERTY:juce_mods,INCLUDE_DIRECTORIES>)
