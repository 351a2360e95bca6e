# The AVX2 build of the recursive Gaussian lane kernel; it runs only where the processor has AVX2.
set_source_files_properties(${PROJECT_SOURCE_DIR}/imaging/kernels/DericheLanesAvx2.cpp
                            TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-mavx2")
