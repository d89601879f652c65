#include "desktop/UiPass.h"

#include "desktop/FontLocator.h"
#include "desktop/UiRenderer.h"

#include <iostream>

namespace
{

// Deleted only by Release: at exit the context may already be gone, and GL calls without one
// are not safe, so a renderer never released is left to the end of the process.
UiRenderer* renderer = nullptr;
bool reported = false;

void Report(const std::string& message)
{
    if (!message.empty())
    {
        std::cerr << "lumora: " << message << "\n";
    }
}

UiRenderer& Make()
{
    renderer = new UiRenderer();
    FontFiles files;
    std::string message;
    const bool found = FontLocator::Locate(files, message);
    // A set-but-unusable LUMORA_FONT is worth a word even when another font is found; the
    // messages are said once per run, not once per context.
    if (!reported)
    {
        Report(message);
    }
    if (found)
    {
        std::string error;
        if (!renderer->LoadFonts(files, error) && !reported)
        {
            Report("the text cannot be drawn: " + error + ". " + FontLocator::MissingFontMessage());
        }
    }
    reported = true;
    return *renderer;
}

} // namespace

void UiPass::Draw(Engine::World& world, int vpX, int vpY, int vpW, int vpH)
{
    UiRenderer& r = renderer != nullptr ? *renderer : Make();
    const bool usable = r.Usable();
    r.Draw(world, vpX, vpY, vpW, vpH);
    if (usable && !r.Usable())
    {
        Report(r.Problem());
    }
}

void UiPass::Release()
{
    delete renderer;
    renderer = nullptr;
}

UiRenderer* UiPass::Renderer() { return renderer; }
