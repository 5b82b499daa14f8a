// The one rule by which every program of a study finds its folder.
#include "platform/core/StudyFolderRule.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace orv::test {
namespace {

// A path in the platform's form, UTF-8: under the root of the current drive, or of the current
// folder (here), as the rule makes every folder it is given.
NativePath fromRoot(std::initializer_list<std::string_view> names) {
    // The root path ends in its own separator, as in "/" or "C:\", so the names are joined on
    // directly. The characters are copied through iterators because u8string holds char8_t, which
    // does not convert to the char strings that NativePath works with.
    const std::u8string root = std::filesystem::current_path().root_path().u8string();
    return NativePath(root.begin(), root.end()) + pathIn(names);
}
NativePath here(std::initializer_list<std::string_view> names) {
    // Unlike a root path, a current folder below the root has no separator at its end, so one goes
    // in before the names.
    const std::u8string cwd = std::filesystem::current_path().u8string();
    return NativePath(cwd.begin(), cwd.end()) + nativeSeparator() + pathIn(names);
}

TEST(StudyFolderRule, CommandLineThenEnvironmentThenOwnWritableFolderThenHome) {
    const std::string sep = nativeSeparator();
    const NativePath own = fromRoot({"opt", "orvalen"});
    const NativePath home = fromRoot({"home", "ana"});
    const NativePath study = fromRoot({"srv", "estudo"});
    // The first two rows name no folder, so ownWritable alone decides between own and Orvalen
    // under home. Expected paths carry no separator at the end and no "..": x/../y becomes y under
    // the current folder.
    const struct {
        const char* name;
        NativePath commandLine, environment;
        bool ownWritable;
        NativePath path;
        bool ownFolder;
    } cases[] = {
        {"a copied program", "", "", true, own, true},
        {"an installed program", "", "", false, fromRoot({"home", "ana", "Orvalen"}), false},
        {"ORVALEN_PASTA beside a copied program", "", study, true, study, false},
        {"ORVALEN_PASTA beside an installed program", "", study + sep, false, study, false},
        {"the command line over ORVALEN_PASTA", fromRoot({"srv", "a"}), fromRoot({"srv", "b"}),
         true, fromRoot({"srv", "a"}), false},
        {"a relative folder", "", pathIn({"x", "..", "y"}), false, here({"y"}), false},
        {"the program's own folder by name", own + sep, "", false, own, true},
    };
    for (const auto& c : cases) {
        const StudyFolderChoice got = chooseStudyFolder(own, c.commandLine, c.environment, home,
                                                        [&](const NativePath& folder) {
                                                            // The rule may ask about the program's own folder
                                                            // alone; a question about a named folder or the home
                                                            // fails here.
                                                            EXPECT_EQ(folder, own) << c.name;
                                                            return c.ownWritable;
                                                        });
        EXPECT_EQ(got.path, c.path) << c.name;
        // ownFolder follows from the path, not from its source: own named on the command line,
        // even with a separator at its end, still counts as the program's folder.
        EXPECT_EQ(got.ownFolder, c.ownFolder) << c.name;
    }
    EXPECT_EQ(recordsFolderOf(study), fromRoot({"srv", "estudo", "registro"}));
}

TEST(StudyFolderRule, AFolderCanBeWrittenWithOrWithoutItsSeparator) {
    TempDir dir;
    const NativePath folder = dir.path().string();
    EXPECT_TRUE(studyFolderCanBeWritten(folder));
    EXPECT_TRUE(studyFolderCanBeWritten(folder + nativeSeparator()));
    // A missing folder counts as not writable, and asking must not create it, or the emptiness
    // check below would fail.
    EXPECT_FALSE(studyFolderCanBeWritten(folder + nativeSeparator() + "nenhuma"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // the probe leaves nothing
}

} // namespace
} // namespace orv::test
