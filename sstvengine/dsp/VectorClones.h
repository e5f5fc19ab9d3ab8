// Hot loops over whole blocks, built twice: for processors with AVX2 (twice
// the lanes of the baseline's SSE2) and for any x86-64; the loader picks
// the one the processor runs. Both do the same operations on every lane in
// the same order (AVX2 without FMA: no products fused into sums), so they
// give the same results bit for bit, only in fewer instructions.
#pragma once

// The loader picks through resolvers that run while it relocates the
// program, before a sanitizer's runtime is up: ThreadSanitizer's
// instrumented resolver crashes there. Sanitized builds take the plain
// loops (the same results); the normal build's tests run the AVX2 ones.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) &&                   \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define SSTV_HAVE_VECTOR_CLONES 1
#define SSTV_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SSTV_VECTOR_CLONES
#endif
