# Asks the framework for its X11 declarations before including it, so it cannot start from the
# precompiled framework header.
set_source_files_properties(${PROJECT_SOURCE_DIR}/ui/XEventQueueWatch.cpp ${PROJECT_SOURCE_DIR}/ui/SystemKeyboardFocus.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                            SKIP_UNITY_BUILD_INCLUSION ON)
