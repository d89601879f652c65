#include "interface/UiPass.h"

#include "interface/FontAtlas.h"
#include "interface/FontLocator.h"
#include "interface/UiRenderer.h"

#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

namespace Lumora
{

namespace
{

// What the font worker found and made; read only after the worker is joined.
struct PreparedFonts
{
    bool found = false;
    std::string locateMessage;
    bool built = false;
    std::string buildError;
    FontAtlas atlas;
};

void PrepareFonts(PreparedFonts& out)
{
    FontFiles files;
    out.found = FontLocator::Locate(files, out.locateMessage);
    if (out.found)
    {
        out.built = out.atlas.Build(files.regular, files.bold, out.buildError);
    }
}

// The worker and its result. A worker still running when the program ends (the window never
// opened) is waited for here rather than left to abort the process.
struct FontWorker
{
    std::thread thread;
    std::unique_ptr<PreparedFonts> result;

    ~FontWorker() { Join(); }

    void Join()
    {
        if (thread.joinable())
        {
            thread.join();
        }
    }
};

FontWorker worker;
// Deleted only by Release: at exit the context may already be gone, and GL calls without one
// are not safe, so a renderer never released is left to the end of the process.
UiRenderer* renderer = nullptr;
UiRendererOptions platformOptions;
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
    std::unique_ptr<PreparedFonts> fonts;
    if (worker.result != nullptr)
    {
        worker.Join();
        fonts = std::move(worker.result);
    }
    else
    {
        fonts = std::make_unique<PreparedFonts>();
        PrepareFonts(*fonts);
    }
    renderer = new UiRenderer(platformOptions);
    // A set-but-unusable LUMORA_FONT is worth a word even when another font is found; the
    // messages are said once per run, not once per context.
    if (!reported)
    {
        Report(fonts->locateMessage);
    }
    if (fonts->found)
    {
        if (fonts->built)
        {
            renderer->UseFonts(std::move(fonts->atlas));
        }
        else if (!reported)
        {
            Report("the text cannot be drawn: " + fonts->buildError + ". " + FontLocator::MissingFontMessage());
        }
    }
    reported = true;
    return *renderer;
}

} // namespace

void UiPass::SetOptions(const UiRendererOptions& options) { platformOptions = options; }

void UiPass::Prepare()
{
    if (renderer != nullptr || worker.result != nullptr)
    {
        return;
    }
#if defined(LUMORA_NO_THREADS)
    // No thread to bake on: the first Draw bakes the letters, while the game loads.
    return;
#else
    worker.result = std::make_unique<PreparedFonts>();
    PreparedFonts* target = worker.result.get();
    try
    {
        worker.thread = std::thread([target] { PrepareFonts(*target); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the first Draw bakes the letters itself.
        worker.result.reset();
    }
#endif
}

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

void UiPass::PrepareFrame(Engine::World& world, int vpX, int vpY, int vpW, int vpH)
{
    UiRenderer& r = renderer != nullptr ? *renderer : Make();
    const bool usable = r.Usable();
    r.PrepareFrame(world, vpX, vpY, vpW, vpH);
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

} // namespace Lumora
