#include "scenes/ViewsBuilder.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "scenes/CharacterViewBuilder.h"
#include "scenes/HomeViewBuilder.h"
#include "scenes/IngameViewsBuilder.h"
#include "scenes/Palette.h"
#include "scenes/UiFactory.h"
#include "screens/IngameViewController.h"
#include "screens/LoadingViewController.h"
#include "screens/PlayingViewController.h"
#include "screens/ViewManager.h"

using namespace Engine;

namespace Lumora
{

namespace
{
constexpr float ProgressRim = 7.0f;

template <class T> T* Screen(World& world, GameObject& canvas, const char* name)
{
    RectTransform* rect = UiFactory::Stretch(world, canvas, name);
    T* screen = rect->GetGameObject().AddComponent<T>();
    rect->GetGameObject().SetActive(false);
    return screen;
}

LoadingViewController* BuildLoading(World& world, GameObject& canvas)
{
    LoadingViewController* loading = Screen<LoadingViewController>(world, canvas, "LoadingView");
    GameObject& root = loading->GetGameObject();
    UiFactory::Image(*root.GetComponent<RectTransform>(), Color(0.96f, 0.94f, 1.0f, 1.0f));
    RectTransform* title = UiFactory::Rect(world, root, "Title", {0.5f, 0.5f}, {0.0f, 260.0f}, {900.0f, 200.0f});
    UiFactory::Text(*title, "LUMORA", 150.0f, Palette::Ink, true);
    RectTransform* barBack = UiFactory::Rect(world, root, "Bar", {0.5f, 0.5f}, {0.0f, -80.0f}, {720.0f, 44.0f});
    UiFactory::Image(*barBack, Color(0.85f, 0.83f, 0.93f, 1.0f), 22.0f);
    RectTransform* barFill = UiFactory::Stretch(world, barBack->GetGameObject(), "Fill");
    UiImage* fill = UiFactory::Image(*barFill, Color(0.55f, 0.45f, 0.95f, 1.0f), 22.0f);
    fill->fillMethod = UiImage::FillMethod::Horizontal;
    RectTransform* text = UiFactory::Rect(world, root, "LoadingText", {0.5f, 0.5f}, {0.0f, -180.0f}, {600.0f, 90.0f});
    UiText* label = UiFactory::Text(*text, "LOADING.", 56.0f, Palette::Ink, true);
    loading->SetElements(label, fill);
    return loading;
}

PlayingViewController* BuildPlaying(World& world, GameObject& ingame)
{
    PlayingViewController* playing = Screen<PlayingViewController>(world, ingame, "PlayingView");
    GameObject& root = playing->GetGameObject();
    // The progress bar stands along the left edge; it slides in from x = -60. The level
    // backgrounds are all pale, so the track is dark ink and the white fill runs inside it with
    // a rim of track all round: the bar reads on every background and the fill on the track.
    RectTransform* leftBar = UiFactory::Rect(world, root, "LeftBar", {0.0f, 0.5f}, {-60.0f, 0.0f}, {40.0f, 1100.0f});
    leftBar->pivot = Vector2(0.0f, 0.5f);
    UiFactory::Image(*leftBar, Color(Palette::Ink.r, Palette::Ink.g, Palette::Ink.b, 0.8f), 20.0f);
    RectTransform* fillRect = UiFactory::Stretch(world, leftBar->GetGameObject(), "Progress");
    fillRect->SetSizeDelta(Vector2(-2.0f * ProgressRim, -2.0f * ProgressRim));
    UiImage* fill = UiFactory::Image(*fillRect, Color::White(), 20.0f - ProgressRim);
    fill->fillMethod = UiImage::FillMethod::Vertical;
    fill->SetFillAmount(0.0f);
    RectTransform* levelHolder =
        UiFactory::Rect(world, root, "LevelText", {0.5f, 1.0f}, {0.0f, 60.0f}, {700.0f, 150.0f});
    levelHolder->pivot = Vector2(0.5f, 1.0f);
    RectTransform* levelTextRect = UiFactory::Stretch(world, levelHolder->GetGameObject(), "Label");
    UiText* levelText = UiFactory::Text(*levelTextRect, "LEVEL: 1", 72.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), true);
    playing->SetElements(leftBar, fill, levelHolder, levelText);
    return playing;
}
} // namespace

void ViewsBuilder::Build(World& world, const GameContent& content)
{
    // The screen manager of an earlier scene lives on, and this scene's copy would only remove
    // itself on waking (at the end of the scene's build, with all its screens): it is not built.
    if (ViewManager::Instance() != nullptr)
    {
        return;
    }
    GameObject* root = world.CreateGameObject("ViewManager");
    ViewManager* views = root->AddComponent<ViewManager>();
    GameObject* canvasObject = world.CreateGameObject("Canvas", &root->GetTransform());
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();

    ViewController* home = HomeViewBuilder::Build(world, *canvasObject, content);
    LoadingViewController* loading = BuildLoading(world, *canvasObject);
    IngameViewController* ingame = Screen<IngameViewController>(world, *canvasObject, "IngameView");
    PlayingViewController* playing = BuildPlaying(world, ingame->GetGameObject());
    const IngameViewsBuilder::SubScreens sub = IngameViewsBuilder::Build(world, ingame->GetGameObject(), content);
    ingame->SetSubScreens(playing, sub.revive, sub.endGame);
    views->SetScreens(home, loading, ingame, CharacterViewBuilder::Build(world, *canvasObject, content));
}

} // namespace Lumora
