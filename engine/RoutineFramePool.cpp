/*
 * Serves coroutine frames from blocks rounded up to whole granules, with one free list per block
 * size. A released block is pushed on the head of its list, its own first bytes holding the link,
 * and the next request of that size pops it. The lists are thread-local, so a block joins the
 * lists of the thread that releases it.
 */
#include "engine/RoutineFramePool.h"

#include <array>
#include <new>

namespace Engine
{

namespace
{
struct FreeBlock
{
    FreeBlock* next;
};

struct PoolState
{
    std::array<FreeBlock*, 32> heads{};
    std::size_t heapBlocks = 0;

    ~PoolState()
    {
        for (FreeBlock*& head : heads)
        {
            while (head != nullptr)
            {
                FreeBlock* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
        }
    }
};

PoolState& State()
{
    thread_local PoolState state;
    return state;
}
} // namespace

void* RoutineFramePool::Allocate(std::size_t size)
{
    // Rounds up: 100 bytes gives index 2, a 128-byte block from heads[1]. Release repeats this
    // sum, so it needs the size that was allocated.
    const std::size_t index = (size + Granule - 1) / Granule;
    if (index == 0 || index > Classes)
    {
        return ::operator new(size);
    }
    PoolState& state = State();
    FreeBlock*& head = state.heads[index - 1];
    if (head != nullptr)
    {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    ++state.heapBlocks;
    return ::operator new(index* Granule);
}

void RoutineFramePool::Release(void* memory, std::size_t size)
{
    const std::size_t index = (size + Granule - 1) / Granule;
    if (index == 0 || index > Classes)
    {
        ::operator delete(memory);
        return;
    }
    FreeBlock* block = static_cast<FreeBlock*>(memory);
    FreeBlock*& head = State().heads[index - 1];
    block->next = head;
    head = block;
}

std::size_t RoutineFramePool::HeapBlocks() { return State().heapBlocks; }

} // namespace Engine
