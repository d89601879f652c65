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

// Over-aligned types come through their own operator new, which would otherwise go uncounted.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    CountingAllocator::allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded))
    {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
