#include "engine/FolderLock.h"

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct ForeignLock
{
    const char* name;
    const char* kind;
    void (*plant)(const std::string& path);
};

const ForeignLock ForeignLocks[] = {
    {"Folder", "a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"DanglingLink", "a link", [](const std::string& path) { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }},
    {"NamedPipe", "a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
};

class FolderLockForeign : public testing::TestWithParam<ForeignLock>
{
};

} // namespace

// Whatever stands at the lock's path and is not a lock file, two games must never both take the
// folder: no lock is held, the reason names what is there, and it is left as it was.
TEST_P(FolderLockForeign, IsNeverTakenAsALock)
{
    TempFolder folder;
    const std::string path = folder.File(Engine::FolderLock::FileName);
    GetParam().plant(path);
    struct stat before
    {
    };
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    std::string reason;
    Engine::FolderLock lock;
    EXPECT_EQ(lock.Acquire(folder.Path(), reason), Engine::FolderLock::Result::Unavailable);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(reason, path + " is " + GetParam().kind + ", not a lock file");

    struct stat after
    {
    };
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(AtTheLockPath, FolderLockForeign, testing::ValuesIn(ForeignLocks),
                         [](const testing::TestParamInfo<ForeignLock>& param)
                         { return std::string(param.param.name); });
