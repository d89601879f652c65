#pragma once

#include "engine/RectTransform.h"

#include <cstdint>
#include <vector>

namespace Lumora
{

// One corner of an interface quad, as the batched shaders read it: a position in viewport
// pixels, a texture coordinate, a premultiplied colour and four numbers saying how the shader
// turns its texel into coverage.
struct UiVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    float p0 = 0.0f;
    float p1 = 0.0f;
    float p2 = 0.0f;
    float p3 = 0.0f;
};

// Collects a frame's interface quads into one vertex array and sorts them into as few draws
// as the drawing order allows.
//
// Quads come in groups (everything one element draws, e.g. a panel's shadow or a label's
// letters) with a key naming what a draw needs set (the program and its texture, the clip) and
// the group's bounds. A group joins the latest draw of its key when no group drawn after that one
// overlaps it: moving it forward then changes no pixel, since only overlapping quads blend with
// each other. Otherwise it starts a new draw at the end. Groups of a key below zero never join
// another draw: they stand for something drawn on its own, in their place.
//
//     batch.Clear();
//     batch.Begin(key, bounds);
//     batch.Quad(corners);
//     batch.End();
//     batch.Finish();
//     for (const UiBatch::Draw& draw : batch.Draws()) { ... draw.firstIndex, draw.indexCount ... }
class UiBatch
{
  public:
    struct Draw
    {
        int key = 0;
        // Into Indices(): six a quad, in drawing order.
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
        // The group of a key below zero, for the caller to find what it stands for.
        int group = -1;
    };

    void Clear();
    void Begin(int key, const Engine::UiRect& bounds);
    // The corners in order around the quad (the second and fourth are opposite each other).
    void Quad(const UiVertex (&corners)[4]);
    // Closes the group; a group with no quads is dropped, unless its key is below zero.
    void End();
    // Builds the index array and the draws from the groups.
    void Finish();

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<Draw>& Draws() const { return draws; }
    std::size_t QuadCount() const { return vertices.size() / 4; }
    // The number the next group closed with End will have (Draw::group).
    int NextGroup() const { return groupCount; }

  private:
    struct Group
    {
        Engine::UiRect bounds;
        std::size_t firstQuad = 0;
        std::size_t quadCount = 0;
        int batch = -1;
    };
    struct Batch
    {
        int key = 0;
        std::vector<int> groups;
    };

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Draw> draws;
    std::vector<Group> groups;
    // Kept between frames with their group lists, so a steady screen allocates nothing.
    std::vector<Batch> batches;
    std::size_t batchCount = 0;
    int groupCount = 0;
    int openKey = 0;
    bool open = false;
};

} // namespace Lumora
