// Counts every allocation made through the global operator new in the test
// program that includes this header (include it in one file of the program
// only: it replaces the global allocation functions).
//
// Every plain and nothrow form, single and array, is replaced together with
// its delete, so that whatever one form allocates another frees with the
// same allocator (libraries allocate with new(nothrow) and free with delete).
// The aligned forms are left to the library: they pair among themselves.
#pragma once

#include <cstdlib>
#include <new>

inline size_t g_allocations = 0;

inline void* CountedAllocation(size_t size) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}

void* operator new(size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
