#pragma once

#include "engine/Behaviour.h"
#include "engine/Vector2.h"

namespace Engine
{

// Places the active children of its object in a grid of equal cells, first cell at the start
// corner, filling rows (or columns) in sibling order. Children without a rectangle and inactive
// children take no cell. The layout runs every frame before drawing, so children added, removed
// or switched on show in place at once; SetLayoutDirty lays out immediately for code that reads
// the positions in the same step.
//
// Each placed child is pinned to the start corner of the grid and sized to the cell; its own
// pivot is kept.
class GridLayoutGroup : public Behaviour
{
  public:
    enum class Corner
    {
        UpperLeft,
        UpperRight,
        LowerLeft,
        LowerRight,
    };
    enum class Axis
    {
        Horizontal,
        Vertical,
    };
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount,
    };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    // Horizontal fills a row before starting the next; vertical fills a column first.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    // Resize the grid's own rectangle to fit its cells, as a scroll view's content needs.
    bool resizeToFit = false;

    // Lays out the children now.
    void SetLayoutDirty() { ApplyLayout(); }
    void ApplyLayout();

    // Columns and rows that `childCount` cells take with the current settings.
    void GridSize(int childCount, int& columns, int& rows) const;

  protected:
    void Update() override { ApplyLayout(); }
};

} // namespace Engine
