#include "app/DataWatcher.h"

#include "scenes/DesignerData.h"
#include "scenes/DesignerDataLoader.h"

#include <filesystem>
#include <system_error>

namespace Lumora
{

namespace fs = std::filesystem;

DataWatcher::DataWatcher(std::string dataFolder) : folder(std::move(dataFolder))
{
    taken = Look(folder);
    seen = taken;
}

std::string DataWatcher::Look(const std::string& folder)
{
    // Only what the directory itself says: a pipe or a device among the files is never opened
    // here, and a link is followed only for its size and time, so the loader reports it.
    std::string look;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
    {
        return "unreadable: " + error.message();
    }
    // A folder of thousands of entries is no designer's data; the first few hundred tell.
    int entries = 0;
    for (const fs::directory_iterator end; it != end && entries < 512; it.increment(error), ++entries)
    {
        if (error)
        {
            break;
        }
        const fs::path& path = it->path();
        if (path.extension() != ".json")
        {
            continue;
        }
        std::error_code statError;
        const fs::file_status status = fs::status(path, statError);
        look += path.filename().string();
        look += ':';
        look += std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status))
        {
            look += ':' + std::to_string(fs::file_size(path, statError));
            look += ':' + std::to_string(
                              static_cast<long long>(fs::last_write_time(path, statError).time_since_epoch().count()));
        }
        look += '\n';
    }
    return look;
}

std::optional<DataWatcher::Change> DataWatcher::Poll(float seconds)
{
    untilLook -= seconds;
    if (untilLook > 0.0f)
    {
        return std::nullopt;
    }
    untilLook = LookSeconds;
    const std::string now = Look(folder);
    // An editor may still be writing: the edit is taken once two looks agree.
    const bool settled = now == seen;
    seen = now;
    if (!settled || now == taken)
    {
        return std::nullopt;
    }
    taken = now;
    Change change;
    Lumora::DesignerDataLoader loader(folder);
    if (loader.Load())
    {
        change.data = std::make_shared<const Lumora::DesignerData>(loader.Data());
    }
    else
    {
        change.problems = static_cast<int>(loader.Problems().size());
        change.firstProblem = loader.Problems().empty() ? "the data could not be read" : loader.Problems().front();
    }
    return change;
}

} // namespace Lumora
