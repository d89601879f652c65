/*
 * Gathers quads into one vertex array and writes an index array that orders them draw by draw.
 * Vertices stay in arrival order; only group numbers move between draws, and Finish turns those
 * lists into indices. groupCount and batchCount, not the vector sizes, mark which entries belong
 * to the current frame.
 */
#include "interface/UiBatch.h"

namespace Lumora
{

using Engine::UiRect;

namespace
{

// Strict comparisons: spans 0 to 10 and 10 to 20 only touch, so they do not overlap.
bool Overlap(const UiRect& a, const UiRect& b)
{
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

} // namespace

void UiBatch::Clear()
{
    vertices.clear();
    indices.clear();
    draws.clear();
    groupCount = 0;
    batchCount = 0;
    open = false;
}

void UiBatch::Begin(int key, const UiRect& bounds)
{
    // The slot at groupCount stays provisional until End advances the count, so a dropped group's
    // slot is reused here.
    if (static_cast<std::size_t>(groupCount) == groups.size())
    {
        groups.emplace_back();
    }
    Group& group = groups[static_cast<std::size_t>(groupCount)];
    group.bounds = bounds;
    group.firstQuad = vertices.size() / 4;
    group.quadCount = 0;
    group.batch = -1;
    openKey = key;
    open = true;
}

void UiBatch::Quad(const UiVertex (&corners)[4])
{
    vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
    ++groups[static_cast<std::size_t>(groupCount)].quadCount;
}

void UiBatch::End()
{
    if (!open)
    {
        return;
    }
    open = false;
    Group& group = groups[static_cast<std::size_t>(groupCount)];
    if (group.quadCount == 0 && openKey >= 0)
    {
        return;
    }
    // The latest draw of the same key that nothing drawn since overlaps.
    int target = -1;
    if (openKey >= 0)
    {
        // Newest first, testing the key before the overlap: a group may overlap its own draw,
        // because it is appended after that draw's groups and still lands on top.
        for (std::size_t b = batchCount; b-- > 0;)
        {
            const Batch& batch = batches[b];
            if (batch.key == openKey)
            {
                target = static_cast<int>(b);
                break;
            }
            bool blocked = false;
            for (int other : batch.groups)
            {
                if (Overlap(groups[static_cast<std::size_t>(other)].bounds, group.bounds))
                {
                    blocked = true;
                    break;
                }
            }
            if (blocked)
            {
                break;
            }
        }
    }
    if (target < 0)
    {
        if (batchCount == batches.size())
        {
            batches.emplace_back();
        }
        Batch& fresh = batches[batchCount];
        fresh.key = openKey;
        // A reused entry still lists an earlier frame's groups; clearing keeps its capacity.
        fresh.groups.clear();
        target = static_cast<int>(batchCount++);
    }
    group.batch = target;
    batches[static_cast<std::size_t>(target)].groups.push_back(groupCount);
    ++groupCount;
}

void UiBatch::Finish()
{
    indices.clear();
    draws.clear();
    for (std::size_t b = 0; b < batchCount; ++b)
    {
        const Batch& batch = batches[b];
        Draw draw;
        draw.key = batch.key;
        draw.firstIndex = indices.size();
        if (batch.key < 0)
        {
            // Such a draw holds exactly one group, as End never searches for a match when the key
            // is negative.
            draw.group = batch.groups.front();
        }
        for (int g : batch.groups)
        {
            const Group& group = groups[static_cast<std::size_t>(g)];
            for (std::size_t q = 0; q < group.quadCount; ++q)
            {
                // With firstQuad 2 and q 1, first is 12 and the triangles are 12, 13, 14 and 12,
                // 14, 15.
                const auto first = static_cast<std::uint32_t>((group.firstQuad + q) * 4);
                const std::uint32_t quad[] = {first, first + 1, first + 2, first, first + 2, first + 3};
                indices.insert(indices.end(), std::begin(quad), std::end(quad));
            }
        }
        // Zero for a negative key's group without quads; its draw is still listed, keeping its
        // place in the order.
        draw.indexCount = indices.size() - draw.firstIndex;
        draws.push_back(draw);
    }
}

} // namespace Lumora
