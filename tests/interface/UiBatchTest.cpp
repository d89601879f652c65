#include "interface/UiBatch.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace Lumora;

using Engine::UiRect;

namespace
{

// A group of one quad over `rect`; the quad's first corner carries `tag` in u, so the drawn
// order can be read back from the index array.
void Add(UiBatch& batch, int key, const UiRect& rect, float tag, int quads = 1)
{
    batch.Begin(key, rect);
    for (int q = 0; q < quads; ++q)
    {
        UiVertex corners[4];
        corners[0].u = tag;
        batch.Quad(corners);
    }
    batch.End();
}

// Each draw as "key:tags", e.g. "0:ab".
std::vector<std::string> Drawn(const UiBatch& batch)
{
    std::vector<std::string> out;
    for (const UiBatch::Draw& draw : batch.Draws())
    {
        std::string text = std::to_string(draw.key) + ":";
        for (std::size_t i = draw.firstIndex; i < draw.firstIndex + draw.indexCount; i += 6)
        {
            text += static_cast<char>(batch.Vertices()[batch.Indices()[i]].u);
        }
        out.push_back(text);
    }
    return out;
}

const UiRect Left{0.0f, 0.0f, 100.0f, 100.0f};
const UiRect Right{200.0f, 0.0f, 100.0f, 100.0f};
const UiRect OnLeft{20.0f, 20.0f, 50.0f, 50.0f};
// Touching Left's edge only: no pixel of the two is shared.
const UiRect BesideLeft{100.0f, 0.0f, 50.0f, 100.0f};

struct Case
{
    const char* name;
    // Groups in order: key, bounds, tag.
    std::vector<std::tuple<int, UiRect, char>> groups;
    std::vector<std::string> draws;
};

TEST(UiBatchTest, GroupsJoinADrawOfTheirKeyOnlyWhenNothingDrawnSinceOverlapsThem)
{
    const std::vector<Case> cases = {
        {"one key is one draw", {{0, Left, 'a'}, {0, OnLeft, 'b'}, {0, Right, 'c'}}, {"0:abc"}},
        {"a key change over the same place splits",
         {{0, Left, 'a'}, {1, OnLeft, 'b'}, {0, OnLeft, 'c'}},
         {"0:a", "1:b", "0:c"}},
        {"a later group moves forward past what it does not touch",
         {{0, Left, 'a'}, {1, OnLeft, 'b'}, {0, Right, 'c'}, {1, Right, 'd'}},
         {"0:ac", "1:bd"}},
        {"touching edges do not overlap", {{0, Left, 'a'}, {1, OnLeft, 'b'}, {0, BesideLeft, 'c'}}, {"0:ac", "1:b"}},
        {"it stops at the first overlap going back",
         {{0, Left, 'a'}, {1, Right, 'b'}, {2, Left, 'c'}, {0, Right, 'd'}},
         {"0:a", "1:b", "2:c", "0:d"}},
        {"it joins the latest draw of its key",
         {{0, Left, 'a'}, {1, Left, 'b'}, {0, Left, 'c'}, {1, OnLeft, 'd'}, {0, Right, 'e'}},
         {"0:a", "1:b", "0:ce", "1:d"}},
    };
    for (const Case& c : cases)
    {
        UiBatch batch;
        batch.Clear();
        for (const auto& [key, rect, tag] : c.groups)
        {
            Add(batch, key, rect, tag);
        }
        batch.Finish();
        EXPECT_EQ(Drawn(batch), c.draws) << c.name;
    }
}

TEST(UiBatchTest, StandAloneGroupsKeepTheirPlaceAndEveryQuadIsTwoTriangles)
{
    UiBatch batch;
    for (int frame = 0; frame < 2; ++frame)
    {
        // The second frame reuses the first one's storage and must not see its groups.
        batch.Clear();
        Add(batch, 0, Left, 'a', 2);
        const int standAlone = batch.NextGroup();
        batch.Begin(-1, Right);
        batch.End();
        // Empty groups of a batched key draw nothing and take no place.
        batch.Begin(0, Left);
        batch.End();
        // 'b' lies under the stand-alone group, so it cannot move before it; 'c' then joins the
        // latest draw of its key, the one of 'b'.
        Add(batch, 0, Right, 'b');
        Add(batch, 0, OnLeft, 'c');
        batch.Finish();

        ASSERT_EQ(batch.Draws().size(), 3u);
        EXPECT_EQ(Drawn(batch), (std::vector<std::string>{"0:aa", "-1:", "0:bc"}));
        EXPECT_EQ(batch.Draws()[1].group, standAlone);
        EXPECT_EQ(batch.QuadCount(), 4u);
        // The quads of 'a': corners 0-1-2 and 0-2-3 of each.
        const std::vector<std::uint32_t> first(batch.Indices().begin(), batch.Indices().begin() + 12);
        EXPECT_EQ(first, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    }
}

} // namespace
