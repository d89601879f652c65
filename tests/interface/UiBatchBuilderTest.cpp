#include "interface/UiBatchBuilder.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "interface/FontAtlas.h"
#include "interface/FontLocator.h"
#include "interface/shaders/InterfaceShaders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using namespace Lumora;

namespace
{

// The batch of one frame built on the CPU alone: no GL context, no texture. The screen is
// 540 x 960, half the reference size, drawn into a viewport of the same size: one canvas unit
// is half a pixel.
class UiBatchBuilderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // A rectangle by its lower left corner and size in canvas units, inside `parent`'s.
    RectTransform* Box(GameObject* parent, float x, float y, float w, float h)
    {
        GameObject* object = world.CreateGameObject("Box", &parent->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0.0f, 0.0f});
        rect->pivot = {0.0f, 0.0f};
        rect->SetSizeDelta({w, h});
        rect->SetAnchoredPosition({x, y});
        return rect;
    }
    UiImage* Paint(RectTransform* rect, float cornerRadius = 0.0f, const std::string& sprite = "")
    {
        auto* image = rect->GetGameObject().AddComponent<UiImage>();
        image->color = Color::White();
        image->cornerRadius = cornerRadius;
        image->sprite = sprite;
        return image;
    }

    // One frame: true when the draw list had something and all of it fitted the shape texture.
    bool Build()
    {
        shapes.NextFrame();
        if (!builder.BeginFrame(world, 0, 0, 540, 960))
        {
            return false;
        }
        const bool fitted = builder.Collect(false);
        batch.Finish();
        builder.EndFrame();
        return fitted;
    }

    // The box around the white corners of the batch (not the dark shadows panels and letters
    // cast), in viewport pixels.
    UiRect Extent() const
    {
        float x0 = 1e9f;
        float y0 = 1e9f;
        float x1 = -1e9f;
        float y1 = -1e9f;
        for (const UiVertex& v : batch.Vertices())
        {
            if (v.r < 0.5f)
            {
                continue;
            }
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    World world{[]
                {
                    WorldOptions options;
                    options.screenWidth = 540;
                    options.screenHeight = 960;
                    return options;
                }()};
    GameObject* canvas = nullptr;
    FontAtlas fonts;
    UiShapeAtlas shapes;
    UiBatch batch;
    UiBatchBuilder builder{fonts, shapes, batch};
};

TEST_F(UiBatchBuilderTest, PanelsLandInViewportPixelsAndAnEmptyScreenBuildsNothing)
{
    EXPECT_FALSE(Build()) << "a canvas with nothing on it";

    // A rounded panel is nine pieces of one corner entry (and its shadow more); with its soft
    // edge it may reach half a pixel past its rectangle, never more.
    Paint(Box(canvas, 100, 200, 400, 300), 40.0f);
    ASSERT_TRUE(Build());
    EXPECT_GE(batch.QuadCount(), 9u);
    const UiRect extent = Extent();
    EXPECT_NEAR(extent.x, 50.0f, 0.51f);
    EXPECT_NEAR(extent.y, 100.0f, 0.51f);
    EXPECT_NEAR(extent.XMax(), 250.0f, 0.51f);
    EXPECT_NEAR(extent.YMax(), 250.0f, 0.51f);
    EXPECT_TRUE(builder.AnalyticDraws().empty());
    EXPECT_EQ(builder.Clips().size(), 1u) << "nothing is cut";
}

TEST_F(UiBatchBuilderTest, AScrollViewsContentIsCutToTheViewsBox)
{
    RectTransform* view = Box(canvas, 100, 100, 400, 400);
    auto* scroll = view->GetGameObject().AddComponent<ScrollRect>();
    RectTransform* content = Box(&view->GetGameObject(), 0, 0, 1600, 400);
    scroll->SetContent(content);
    Paint(Box(&content->GetGameObject(), 0, 0, 1600, 400));
    ASSERT_TRUE(Build());
    ASSERT_EQ(builder.Clips().size(), 2u);
    const std::array<int, 4> box = {50, 50, 200, 200};
    EXPECT_EQ(builder.Clips()[1], box);
    ASSERT_FALSE(batch.Draws().empty());
    EXPECT_NEAR(Extent().XMax(), 850.0f, 0.51f) << "the content is batched whole; the scissor cuts it";
}

// A still icon is drawn in its place until it has been asked for two frames running; then it
// gets an entry in the shape texture, to be drawn there once (a pending icon) and sampled after.
// Where icons never go into the texture (the browser), it stays an analytic draw in its place.
TEST_F(UiBatchBuilderTest, AStillIconMovesIntoTheShapeTextureOnlyWhereIconsGoThere)
{
    Paint(Box(canvas, 100, 1500, 120, 120), 0.0f, "coin");
    for (const bool intoTexture : {true, false})
    {
        SCOPED_TRACE(intoTexture ? "into the texture" : "in place");
        shapes.Reset();
        builder.SetIconsIntoTexture(intoTexture);
        ASSERT_TRUE(Build());
        ASSERT_EQ(builder.AnalyticDraws().size(), 1u) << "the first frame works it out in place";
        EXPECT_EQ(builder.AnalyticDraws()[0].icon, InterfaceShaders::UiIcon::Coin);
        EXPECT_EQ(builder.AnalyticDraws()[0].kind, UiBatchBuilder::IconShape);
        EXPECT_TRUE(builder.PendingIcons().empty());

        ASSERT_TRUE(Build());
        if (intoTexture)
        {
            EXPECT_TRUE(builder.AnalyticDraws().empty());
            ASSERT_EQ(builder.PendingIcons().size(), 1u);
            EXPECT_EQ(builder.PendingIcons()[0].icon, InterfaceShaders::UiIcon::Coin);
            EXPECT_EQ(batch.QuadCount(), 1u) << "sampled from its entry";
        }
        else
        {
            EXPECT_EQ(builder.AnalyticDraws().size(), 1u);
            EXPECT_TRUE(builder.PendingIcons().empty());
        }
        builder.PendingIcons().clear();
    }
}

TEST_F(UiBatchBuilderTest, ALabelIsOneQuadALetterInsideItsBox)
{
    FontFiles files;
    std::string message;
    if (!FontLocator::Locate(files, message))
    {
        GTEST_SKIP() << FontLocator::MissingFontMessage();
    }
    std::string error;
    ASSERT_TRUE(fonts.Build(files.regular, files.bold, error)) << error;
    RectTransform* rect = Box(canvas, 100, 100, 600, 200);
    auto* label = rect->GetGameObject().AddComponent<UiText>();
    label->SetText("A B");
    label->fontSize = 80.0f;
    label->color = Color::White();
    ASSERT_TRUE(Build());
    const auto white =
        std::count_if(batch.Vertices().begin(), batch.Vertices().end(), [](const UiVertex& v) { return v.r >= 0.5f; });
    EXPECT_EQ(white, 2 * 4) << "one quad a letter; the space has no ink";
    const UiRect extent = Extent();
    EXPECT_GE(extent.x, 50.0f);
    EXPECT_LE(extent.XMax(), 350.0f);
    EXPECT_GE(extent.y, 50.0f);
    EXPECT_LE(extent.YMax(), 150.0f);
}

} // namespace
