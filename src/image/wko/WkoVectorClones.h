// Marks a hot loop function for a second, AVX2 build of its own, chosen when the
// program starts on a processor that has AVX2; the portable build stays for the
// others. The loops it marks are integer arithmetic only, so both builds give
// the same bits. GCC on x86-64 ELF only (the choice is made by an ifunc);
// elsewhere the mark is empty. Empty under ThreadSanitizer too: the ifunc
// resolver is instrumented and runs before the sanitizer's runtime is up, which
// crashes the program as it loads.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_THREAD__)
#define WKO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WKO_VECTOR_CLONES
#endif
