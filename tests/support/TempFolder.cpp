/*
 * Makes a folder under a name built from the process id, a counter and a random number, and
 * deletes it in the destructor.
 */
#include "tests/support/TempFolder.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path candidate =
            fs::temp_directory_path() / ("lumora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                                         "-" + std::to_string(entropy() % 1000000u));
        std::error_code ec;
        // Returns false when the folder already exists, so an existing one is never taken over;
        // the next attempt uses another name.
        if (fs::create_directory(candidate, ec))
        {
            path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // A test may have removed write permission, which would block the deletion. Errors go to `ec`
    // rather than being thrown from a destructor.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

std::string TempFolder::File(const std::string& name) const { return (fs::path(path) / name).string(); }
