#pragma once

#include <cstddef>
#include <vector>

namespace Engine
{

// Recycles the memory of routine frames. Routines start on every landing and every animation,
// so after the first moments of a level every frame comes from these free lists instead of the
// heap. Single-threaded, like everything that runs routines.
class RoutineFramePool
{
  public:
    static void* Allocate(std::size_t size);
    static void Release(void* memory, std::size_t size);

    // Blocks handed out from the heap so far (for the allocation benchmarks).
    static std::size_t HeapBlocks();

  private:
    static constexpr std::size_t Granule = 64;
    static constexpr std::size_t Classes = 32; // frames up to 2 KiB are pooled
};

} // namespace Engine
