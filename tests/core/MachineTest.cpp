// What the system tells of the running program and its user.
#include "platform/core/Machine.h"
#include "platform/core/FilesNative.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orv {
namespace {

namespace fs = std::filesystem;

TEST(Machine, TellsTheProgramsFolderAndTheUsersHome) {
    const NativePath folder = runningProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(folder.ends_with('/') || folder.ends_with('\\')) << folder;
    // Finding the test program itself in the folder shows that it is the running program's own,
    // not merely one that exists; the second name is the one it has on Windows.
    const fs::path native = toNative(folder);
    EXPECT_TRUE(fs::is_regular_file(native / "orvalen_core_tests") ||
                fs::is_regular_file(native / "orvalen_core_tests.exe"))
        << folder;
    const NativePath home = userHomeFolder();
    // An empty home ends the test before it is used as a path.
    ASSERT_FALSE(home.empty());
    EXPECT_TRUE(fs::is_directory(toNative(home))) << home;
}

} // namespace
} // namespace orv
