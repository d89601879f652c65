#pragma once

#include <cstddef>
#include <string>

namespace Engine
{

// Reading and replacing the files the game keeps (stored settings, screenshots, recordings) so
// that nothing around them can turn a read or a write against the player: a named pipe or a
// device at the path, a link planted where the temporary file goes, or a second writer.
class StoredFile
{
  public:
    enum class ReadResult
    {
        Read,
        // Nothing at the path (or no folder for it).
        Missing,
        // Something is there but could not be read as a file; the reason says why.
        Failed,
    };

    // Reads the whole file at `path`, of at most `maxBytes`. Opens without blocking and reads only
    // a regular file, so a named pipe or a device at the path fails at once with a reason.
    static ReadResult Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& reason);

    // Replaces the file at `path` with `bytes` atomically: a temporary file of a unique name is
    // created fresh in the same folder (exclusive, never through a link, readable by the owner
    // only), written, flushed and renamed over the target. A target that exists and is neither
    // a regular file nor a link (a device, a pipe, a folder) is refused. False with the reason.
    static bool Replace(const std::string& path, const std::string& bytes, std::string& error);
    // What a file mode names, for messages: "a folder", "a link", "a named pipe", "a device"...
    static const char* KindOf(unsigned int mode);
    // Removes the temporary files that replaces of `path` left behind when their process was
    // killed. Only for the one writer of the file: another one's write in progress would fail.
    static void RemoveLeftovers(const std::string& path);
};

} // namespace Engine
