#if LUMORA_HAS_DESKTOP
#include "app/WindowModule.h"
#endif
#if LUMORA_HAS_WEB
#include "app/WebRunner.h"
#endif
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/HostOptions.h"
#include "app/InputRecording.h"
#if LUMORA_HAS_LAB
#include "lab/Balance.h"
#endif
#include "scenes/DesignerDataLoader.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
#if LUMORA_HAS_LAB
    // The designers' balance run has a command line of its own.
    if (Lumora::Balance::Wanted(args))
    {
        return Lumora::Balance::Main(args);
    }
#endif
    Lumora::HostOptions options;
    std::vector<std::string> errors;
    if (!Lumora::HostOptions::Parse(args, options, errors))
    {
        for (const std::string& error : errors)
        {
            std::fprintf(stderr, "lumora: %s\n", error.c_str());
        }
        std::fprintf(stderr, "Try lumora --help.\n");
        return 2;
    }
    if (options.help)
    {
        std::fputs(Lumora::HostOptions::Usage(), stdout);
        return 0;
    }
    if (options.version)
    {
        std::printf("lumora %s\n", LUMORA_VERSION);
        return 0;
    }

#if LUMORA_HAS_WEB
    // The page's stored settings come from IndexedDB while the designer data is read.
    if (!options.headless && !options.checkData)
    {
        Lumora::WebRunner::StartLoadingSettings();
    }
#endif
    // Bad designer data stops the program before anything starts or is written.
    const std::string dataDir = Lumora::GameSession::DataFolder(options);
    Lumora::DesignerDataLoader loader(dataDir);
    bool loaded = false;
    try
    {
        loaded = loader.Load();
    }
    catch (const std::bad_alloc&)
    {
        // Each file is bounded in size, but the machine may still be short of memory.
        std::fprintf(stderr, "lumora: out of memory while loading the designer data from %s\n", dataDir.c_str());
        return 1;
    }
    if (!loaded)
    {
        for (const std::string& problem : loader.Problems())
        {
            std::fprintf(stderr, "%s\n", problem.c_str());
        }
        return 1;
    }
    if (options.checkData)
    {
        const Lumora::DesignerData& data = loader.Data();
        std::printf("%s: %zu level records and %zu platform templates, no problem found\n",
                    Lumora::DesignerDataLoader::FolderLabel(dataDir).c_str(), data.levels.size(),
                    data.platforms.size());
        return 0;
    }

    // A recording plays only on the data it was made with, and only whole.
    std::shared_ptr<const Lumora::InputRecording> replay;
    if (!options.replayFile.empty())
    {
        auto recording = std::make_shared<Lumora::InputRecording>();
        std::string reason;
        if (!recording->Load(options.replayFile, reason) || !recording->MatchesData(dataDir, reason))
        {
            std::fprintf(stderr, "lumora: the recording %s %s\n", options.replayFile.c_str(), reason.c_str());
            return 1;
        }
        replay = std::move(recording);
    }

    auto data = std::make_shared<const Lumora::DesignerData>(loader.Data());
    try
    {
        if (options.headless)
        {
            Lumora::GameSession session(options, data, nullptr, replay);
            return Lumora::HeadlessRunner::Run(session);
        }
#if LUMORA_HAS_WEB
        return Lumora::WebRunner::Run(options, data);
#elif LUMORA_HAS_DESKTOP
        return Lumora::WindowModule::Run(options, data, replay);
#else
        std::fprintf(stderr, "lumora: this build has no desktop window; run with --headless\n");
        return 1;
#endif
    }
    catch (const std::exception& error)
    {
        // The session has said where its recording went.
        std::fprintf(stderr, "lumora: stopped: %s\n", error.what());
        return 1;
    }
}
