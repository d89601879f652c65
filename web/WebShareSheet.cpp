/*
 * Reduces a share request to a title, a message and at most one file for the page's script.
 */
#include "web/WebShareSheet.h"

#include <filesystem>
#include <string>
#include <system_error>

// In WebPage.js.
extern "C" void lumora_share(const char* title, const char* message, const char* file);

namespace Lumora
{

void WebShareSheet::Share(const Engine::ShareRequest& request)
{
    std::string file;
    for (const Engine::ShareRequest::File& candidate : request.files)
    {
        // With an error_code a failed lookup yields false instead of throwing, so the next
        // candidate is tried.
        std::error_code error;
        if (!candidate.path.empty() && std::filesystem::is_regular_file(candidate.path, error))
        {
            file = candidate.path;
            break;
        }
    }
    const std::string message = request.Message();
    if (file.empty() && message.empty())
    {
        return;
    }
    // These pointers, two of them into locals, hold only until Share returns.
    lumora_share(request.title.empty() ? "Share" : request.title.c_str(), message.c_str(), file.c_str());
}

} // namespace Lumora
