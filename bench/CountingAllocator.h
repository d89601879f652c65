#pragma once

// Counts every heap allocation of a benchmark program, for the "no heap use per frame" figures.
// Include it in exactly one file of a program: it replaces the global operator new and delete.
// It pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace CountingAllocator
{
inline std::atomic<long> allocations{0};
inline long Count() { return allocations.load(std::memory_order_relaxed); }
} // namespace CountingAllocator

void* operator new(std::size_t size)
{
    CountingAllocator::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
