/*
 * Shows a short message on a strip in a separate world with a fixed set of text rows. The
 * constructor builds the rows once and hides the strip; Show wraps the text into them, sizes the
 * strip and starts a countdown, and Step hides the strip when that runs out. Show and Step make
 * that world current while they change it.
 */
#include "app/DataNotice.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "scenes/UiFactory.h"

#include <algorithm>

namespace Lumora
{

using namespace Engine;
using Lumora::UiFactory;

namespace
{
constexpr float LineHeight = 44.0f;
constexpr float FontSize = 32.0f;
} // namespace

std::vector<std::string> DataNotice::Wrap(const std::string& text, std::size_t letters, int maxLines)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size() && static_cast<int>(out.size()) < maxLines)
    {
        while (at < text.size() && text[at] == ' ')
        {
            ++at;
        }
        std::size_t end = std::min(text.size(), at + letters);
        if (end < text.size())
        {
            // The search includes the position just past the line, so a word ending exactly at the
            // limit stays whole: "new data here" at 8 letters gives "new data". With no space
            // after `at`, the word is cut at the limit.
            const std::size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > at)
            {
                end = space;
            }
        }
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    // Spaces left at the end are not lost text and must not bring on the dots.
    while (at < text.size() && text[at] == ' ')
    {
        ++at;
    }
    if (at < text.size() && !out.empty())
    {
        std::string& last = out.back();
        // Three letters make way for the dots, so a full line of 52 keeps 49 and stays within the
        // limit.
        last = last.substr(0, std::min(last.size(), letters > 3 ? letters - 3 : 0)) + "...";
    }
    return out;
}

DataNotice::DataNotice(int screenWidth, int screenHeight)
{
    // The game's world stays the current one: this one is current only while built.
    World::CurrentScope keep(World::HasCurrent() ? &World::Current() : nullptr);
    WorldOptions options;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    world = std::make_unique<World>(options);
    World::CurrentScope use(world.get());
    GameObject* root = world->CreateGameObject("DataNotice");
    root->AddComponent<Canvas>()->sortingOrder = 200;
    root->AddComponent<RectTransform>();
    band = UiFactory::Rect(*world, *root, "Strip", Vector2(0.5f, 1.0f), Vector2(0.0f, 0.0f), Vector2(1040.0f, 0.0f));
    UiFactory::Image(*band, Color(0.1f, 0.12f, 0.16f, 0.88f), 18.0f);
    strip = &band->GetGameObject();
    for (int i = 0; i < MaxLines; ++i)
    {
        // Row centres fall at -34, -78, -122 and -166: 12 units of padding, then half a line.
        // Show's extra 24 units of height are that padding, above and below.
        RectTransform* row = UiFactory::Rect(*world, *strip, "Line", Vector2(0.5f, 1.0f),
                                             Vector2(0.0f, -12.0f - LineHeight * (static_cast<float>(i) + 0.5f)),
                                             Vector2(1000.0f, LineHeight));
        UiText* text = UiFactory::Text(*row, "", FontSize);
        text->alignment = UiText::Alignment::Left;
        rows.push_back(text);
    }
    strip->SetActive(false);
}

DataNotice::~DataNotice()
{
    World::CurrentScope keep(World::HasCurrent() ? &World::Current() : nullptr);
    // Reset here, not left to the member's own destruction, so that the world goes while the scope
    // above still holds.
    world.reset();
}

void DataNotice::Show(const std::string& text, bool problem)
{
    World::CurrentScope use(world.get());
    lines = Wrap(text, LineLetters, MaxLines);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // Rows beyond the new text are emptied, or lines of a longer earlier message would remain.
        rows[i]->SetText(i < lines.size() ? lines[i] : std::string());
        rows[i]->color = problem ? Color(1.0f, 0.78f, 0.72f, 1.0f) : Color(0.8f, 1.0f, 0.84f, 1.0f);
    }
    // The strip holds just its lines, a little below the top edge.
    const float height = LineHeight * static_cast<float>(std::max<std::size_t>(1, lines.size())) + 24.0f;
    band->SetSizeDelta(Vector2(1040.0f, height));
    // The top edge stays 60 units down whatever the height: one line is 68 high and centred at
    // -94, four are 200 high and centred at -160.
    band->SetAnchoredPosition(Vector2(0.0f, -height * 0.5f - 60.0f));
    secondsLeft = problem ? ProblemSeconds : GoodSeconds;
    strip->SetActive(true);
}

void DataNotice::Step(float seconds)
{
    if (secondsLeft <= 0.0f)
    {
        return;
    }
    secondsLeft -= seconds;
    if (secondsLeft <= 0.0f)
    {
        World::CurrentScope use(world.get());
        strip->SetActive(false);
    }
}

} // namespace Lumora
