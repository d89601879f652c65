/*
 * Arranges child rectangles in equal cells. ApplyLayout gathers the children that count, asks
 * GridSize for columns and rows, optionally resizes its own rectangle, then turns each child's
 * index into a cell and an anchored position. Both methods read the public settings afresh on each
 * call, so a changed setting shows at the next layout.
 */
#include "engine/GridLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine
{

void GridLayoutGroup::GridSize(int childCount, int& columns, int& rows) const
{
    const int n = std::max(0, childCount);
    const int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount)
    {
        columns = fixed;
        // Rounds up so a part-filled row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
        rows = (n + columns - 1) / columns;
        return;
    }
    if (constraint == Constraint::FixedRowCount)
    {
        rows = fixed;
        columns = (n + rows - 1) / rows;
        return;
    }
    // As many cells as fit across (or down, when filling columns first); at least one.
    const RectTransform* own = GetGameObject().GetComponent<RectTransform>();
    const Vector2 size = own != nullptr ? own->Size() : Vector2{};
    auto fit = [](float room, float cell, float gap)
    {
        // n cells have only n - 1 gaps, so one gap is added to the room: 320 wide with cells of
        // 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing an exact
        // fit.
        const float step = cell + gap;
        return step > 0.0f ? std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / step))) : 1;
    };
    if (startAxis == Axis::Horizontal)
    {
        columns = std::max(1, std::min(n, fit(size.x - paddingLeft - paddingRight, cellSize.x, spacing.x)));
        rows = (n + columns - 1) / columns;
    }
    else
    {
        rows = std::max(1, std::min(n, fit(size.y - paddingTop - paddingBottom, cellSize.y, spacing.y)));
        columns = (n + rows - 1) / rows;
    }
}

void GridLayoutGroup::ApplyLayout()
{
    RectTransform* own = GetGameObject().GetComponent<RectTransform>();
    if (own == nullptr)
    {
        return;
    }
    std::vector<RectTransform*> cells;
    const Transform& t = GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
    {
        GameObject& child = t.GetChild(i)->GetGameObject();
        // Tests the child's own flag, so a layout made while the grid itself is inactive still
        // counts its children.
        if (!child.ActiveSelf() || child.IsDestroyed())
        {
            continue;
        }
        if (RectTransform* rect = child.GetComponent<RectTransform>())
        {
            cells.push_back(rect);
        }
    }
    int columns = 1;
    int rows = 1;
    GridSize(static_cast<int>(cells.size()), columns, rows);

    if (resizeToFit)
    {
        const float width = paddingLeft + paddingRight + static_cast<float>(columns) * cellSize.x +
                            static_cast<float>(std::max(0, columns - 1)) * spacing.x;
        const float height = paddingTop + paddingBottom + static_cast<float>(rows) * cellSize.y +
                             static_cast<float>(std::max(0, rows - 1)) * spacing.y;
        own->SetSize({width, height});
    }

    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    const Vector2 corner{fromRight ? 1.0f : 0.0f, fromBottom ? 0.0f : 1.0f};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int index = static_cast<int>(i);
        // The divisors are at least 1 here, because the loop runs only when there are cells. With
        // 3 columns filled by rows, index 4 lands in column 1, row 1.
        const int column = startAxis == Axis::Horizontal ? index % columns : index / rows;
        const int row = startAxis == Axis::Horizontal ? index / columns : index % rows;
        // Distance of the cell's near edges from the start corner, inside the padding.
        const float across =
            (fromRight ? paddingRight : paddingLeft) + static_cast<float>(column) * (cellSize.x + spacing.x);
        const float down =
            (fromBottom ? paddingBottom : paddingTop) + static_cast<float>(row) * (cellSize.y + spacing.y);

        RectTransform& cell = *cells[i];
        cell.SetAnchors(corner);
        cell.SetSizeDelta(cellSize);
        // Cell edges measured from the corner, then the child's pivot placed inside the cell.
        const float left = fromRight ? -across - cellSize.x : across;
        const float bottom = fromBottom ? down : -down - cellSize.y;
        cell.SetAnchoredPosition({left + cell.pivot.x * cellSize.x, bottom + cell.pivot.y * cellSize.y});
    }
}

} // namespace Engine
