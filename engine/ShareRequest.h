#pragma once

#include <string>
#include <vector>

namespace Engine
{

// What the game hands to the phone's share sheet.
struct ShareRequest
{
    struct File
    {
        std::string path;
        // Empty when not given; the sheet then guesses from the file.
        std::string mimeType;
    };

    std::string subject;
    std::string text;
    std::string title;
    // The receiving app (package and activity class); both empty lets the player choose.
    std::string targetPackage;
    std::string targetClass;
    std::vector<File> files;

    // Subject and text as one message (either alone when the other is empty), for a platform
    // that can only pass on text.
    std::string Message() const
    {
        if (!subject.empty() && !text.empty())
        {
            return subject + "\n" + text;
        }
        return subject.empty() ? text : subject;
    }
};

} // namespace Engine
