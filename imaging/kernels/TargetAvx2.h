#pragma once
// Brackets a region of code compiled for AVX2 inside a translation unit built for the baseline
// processor; callers pick the AVX2 functions only after checking the processor (sx::useAvx2).
// GCC takes target options per region; clang takes a target attribute applied to every function.
#if defined(__clang__)
#define SX_AVX2_BEGIN _Pragma ("clang attribute push (__attribute__((target(\"avx2\"))), apply_to = function)")
#define SX_AVX2_END _Pragma ("clang attribute pop")
#else
#define SX_AVX2_BEGIN _Pragma ("GCC push_options") _Pragma ("GCC target(\"avx2\")")
#define SX_AVX2_END _Pragma ("GCC pop_options")
#endif

// For a function declared outside such a region (a member declared in a header): clang takes the
// target only from the first declaration, so the declaration carries it too.
#define SX_AVX2_FUNCTION __attribute__ ((target ("avx2")))
