// The one rule by which every program of a study finds its folder.
#include "platform/core/StudyFolderRule.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orv::test {
namespace {

TEST(StudyFolderRule, CommandLineThenEnvironmentThenOwnWritableFolderThenHome) {
    const NativePath own = "/opt/orvalen";
    const NativePath home = "/home/ana";
    const NativePath cwd = std::filesystem::current_path().string();
    const struct {
        const char* name;
        NativePath commandLine, environment;
        bool ownWritable;
        NativePath path;
        bool ownFolder;
    } cases[] = {
        {"a copied program", "", "", true, own, true},
        {"an installed program", "", "", false, "/home/ana/Orvalen", false},
        {"ORVALEN_PASTA beside a copied program", "", "/srv/estudo", true, "/srv/estudo", false},
        {"ORVALEN_PASTA beside an installed program", "", "/srv/estudo/", false, "/srv/estudo",
         false},
        {"the command line over ORVALEN_PASTA", "/srv/a", "/srv/b", true, "/srv/a", false},
        {"a relative folder", "", "x/../y", false, cwd + "/y", false},
        {"the program's own folder by name", "/opt/orvalen/", "", false, own, true},
    };
    for (const auto& c : cases) {
        const StudyFolderChoice got = chooseStudyFolder(own, c.commandLine, c.environment, home,
                                                        [&](const NativePath& folder) {
                                                            EXPECT_EQ(folder, own) << c.name;
                                                            return c.ownWritable;
                                                        });
        EXPECT_EQ(got.path, c.path) << c.name;
        EXPECT_EQ(got.ownFolder, c.ownFolder) << c.name;
    }
    EXPECT_EQ(recordsFolderOf("/srv/estudo"), "/srv/estudo/registro");
}

TEST(StudyFolderRule, AFolderCanBeWrittenWithOrWithoutItsSeparator) {
    TempDir dir;
    const NativePath folder = dir.path().string();
    EXPECT_TRUE(studyFolderCanBeWritten(folder));
    EXPECT_TRUE(studyFolderCanBeWritten(folder + "/"));
    EXPECT_FALSE(studyFolderCanBeWritten(folder + "/nenhuma"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // the probe leaves nothing
}

} // namespace
} // namespace orv::test
