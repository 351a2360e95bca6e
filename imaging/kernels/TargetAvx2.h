#pragma once
// The one way the kernels are built twice: the AVX2 version of a function is defined between
// SX_AVX2_BEGIN and SX_AVX2_END inside a translation unit built for the baseline processor (SSE2),
// next to its baseline version, and the caller picks it only after checking the processor
// (sx::useAvx2, SimdSupport.h). A body shared by both versions sits in an .inc file included once
// in each (namespaces sse2 and avx2) or in an always-inline function that both call. Nothing else
// names the avx2 target. GCC takes target options per region; clang takes a target attribute
// applied to every function.
#if defined(__clang__)
#define SX_AVX2_BEGIN                                                                                        \
    _Pragma ("clang attribute push (__attribute__((target(\"avx2\"))), apply_to = function)")
#define SX_AVX2_END _Pragma ("clang attribute pop")
#else
#define SX_AVX2_BEGIN _Pragma ("GCC push_options") _Pragma ("GCC target(\"avx2\")")
#define SX_AVX2_END _Pragma ("GCC pop_options")
#endif

// The same for AVX-512 F, for the few kernels with such a version (sx::useAvx512).
#if defined(__clang__)
#define SX_AVX512_BEGIN                                                                                      \
    _Pragma ("clang attribute push (__attribute__((target(\"avx2,avx512f\"))), apply_to = function)")
#define SX_AVX512_END _Pragma ("clang attribute pop")
#else
#define SX_AVX512_BEGIN _Pragma ("GCC push_options") _Pragma ("GCC target(\"avx2,avx512f\")")
#define SX_AVX512_END _Pragma ("GCC pop_options")
#endif

// For a function declared outside such a region (a member declared in a header) and for a lambda
// inside one: clang takes the target only from the first declaration, so the declaration carries it too.
#define SX_AVX2_FUNCTION __attribute__ ((target ("avx2")))

// Builds a hot function twice from its always-inline body name##Body: name##Baseline for the
// baseline processor and name##Avx2 for AVX2 (no FMA, so the bytes are the same), and defines
// name (params) to call the AVX2 one where sx::useAvx2 (SimdSupport.h) allows it. args forwards
// params to the body.
#define SX_BOTH_BUILDS(name, params, args)                                                                   \
    void name##Baseline params                                                                               \
    {                                                                                                        \
        name##Body args;                                                                                     \
    }                                                                                                        \
    SX_AVX2_BEGIN                                                                                            \
    void name##Avx2 params                                                                                   \
    {                                                                                                        \
        name##Body args;                                                                                     \
    }                                                                                                        \
    SX_AVX2_END                                                                                              \
    void name params                                                                                         \
    {                                                                                                        \
        if (useAvx2())                                                                                       \
            name##Avx2 args;                                                                                 \
        else                                                                                                 \
            name##Baseline args;                                                                             \
    }
