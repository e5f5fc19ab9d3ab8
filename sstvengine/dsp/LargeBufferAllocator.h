// Memory for the long buffers that fill as a recording goes by (an audio
// file's samples, a picture's frequency track): where the system has huge
// pages (Linux), such a buffer asks for them. Filled a 4 KB page at a time,
// a buffer of megabytes takes a page fault for every page, which costs more
// than the decoding of the samples in it; a 2 MB page takes one fault for
// 512 of them. Buffers under 1 MB (half a huge page: rounded up to whole
// huge pages, a buffer leaves at most as much unused as it uses), and
// systems without huge pages, get ordinary memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sstv::dsp {

template <typename T> struct LargeBufferAllocator {
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr size_t kLeast = kHugePage / 2;

    LargeBufferAllocator() = default;
    template <typename U> LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (bytes < kLeast)
            return std::allocator<T>().allocate(n);
        // Whole huge pages, on a huge page's boundary.
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = nullptr;
        if (posix_memalign(&p, kHugePage, rounded) != 0)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Advice only: without huge pages the memory is as good.
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kLeast)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }

    template <typename U> bool operator==(const LargeBufferAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace sstv::dsp
