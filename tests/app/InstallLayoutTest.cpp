#include "app/InstallLayout.h"
#if LUMORA_HAS_DESKTOP
#include "app/WindowModule.h"
#endif

#include "engine/ProgramFolder.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace Lumora;

namespace fs = std::filesystem;

namespace
{

// An unpacked install (root/bin, root/share/lumora/data) beside a build folder and a checkout.
struct Tree
{
    TempFolder root;
    fs::path bin = fs::path(root.Path()) / "bin";
    fs::path data = fs::path(root.Path()) / "share" / "lumora" / "data";
    fs::path build = fs::path(root.Path()) / "build";
    fs::path checkout = fs::path(root.Path()) / "checkout" / "data";

    Tree()
    {
        fs::create_directories(bin);
        fs::create_directories(build);
        fs::create_directories(checkout);
    }

    InstallLayout::Places Places() const
    {
        return {"../share/lumora/data", "/usr/local/share/lumora/data", build.string(), checkout.string()};
    }
};

} // namespace

TEST(InstallLayout, TheDataBesideTheProgramComesFirstAndReadsPlain)
{
    Tree tree;
    fs::create_directories(tree.data);
    EXPECT_EQ(InstallLayout::DataFolder(tree.bin, tree.Places()), tree.data.string());
    // Even a program in the build folder plays an install laid out beside it.
    EXPECT_EQ(InstallLayout::DataFolder(tree.build, tree.Places()), tree.data.string());
}

TEST(InstallLayout, OnlyTheProgramInItsBuildFolderReadsTheCheckout)
{
    Tree tree;
    EXPECT_EQ(InstallLayout::DataFolder(tree.build, tree.Places()), tree.checkout.string());
    // The same folder through a link is still the build folder.
    const fs::path link = fs::path(tree.root.Path()) / "build-link";
    fs::create_directory_symlink(tree.build, link);
    EXPECT_EQ(InstallLayout::DataFolder(link, tree.Places()), tree.checkout.string());
}

TEST(InstallLayout, AnInstallWithoutItsDataNamesWhereItLookedAndNeverReadsTheCheckout)
{
    Tree tree;
    EXPECT_EQ(InstallLayout::DataFolder(tree.bin, tree.Places()), tree.data.string());
    // A file where the folder should be is no data folder either.
    fs::create_directories(tree.data.parent_path());
    std::ofstream(tree.data.string()) << "{}";
    EXPECT_EQ(InstallLayout::DataFolder(tree.bin, tree.Places()), tree.data.string());
}

TEST(InstallLayout, AnUnknownProgramFolderOrTheBrowserUsesTheFixedPlace)
{
    Tree tree;
    EXPECT_EQ(InstallLayout::DataFolder({}, tree.Places()), "/usr/local/share/lumora/data");
    const InstallLayout::Places page = {"", "/data", "", ""};
    EXPECT_EQ(InstallLayout::DataFolder(tree.bin, page), "/data");
}

TEST(ProgramFolder, IsWhereTheProgramLiesWhateverTheWorkingFolder)
{
    const fs::path before = fs::current_path();
    ASSERT_EQ(chdir("/"), 0);
    const fs::path found = Engine::ProgramFolder::Find();
    fs::current_path(before);
    ASSERT_TRUE(found.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(found / "app_tests")) << found;
}

#if LUMORA_HAS_DESKTOP
TEST(WindowModule, IsFoundAsTheDataIsWithTheBuildFolderStandingForTheCheckout)
{
    Tree tree;
    const fs::path lib = fs::path(tree.root.Path()) / "lib" / "lumora";
    const std::string beside = "../lib/lumora";
    const std::string installed = "/usr/local/lib/lumora";
    const std::string build = tree.build.string();
    // Not installed: the program in its build folder finds the module built beside it, any other
    // names the place beside itself where an install would have put it.
    EXPECT_EQ(WindowModule::File(tree.build.string(), beside, installed, build),
              (tree.build / WindowModule::FileName).string());
    EXPECT_EQ(WindowModule::File(tree.bin.string(), beside, installed, build), (lib / WindowModule::FileName).string());
    fs::create_directories(lib);
    EXPECT_EQ(WindowModule::File(tree.build.string(), beside, installed, build),
              (lib / WindowModule::FileName).string());
    EXPECT_EQ(WindowModule::File("", beside, installed, build), installed + "/" + WindowModule::FileName);
}
#endif
