// The one rule by which every program of a study finds its folder.
#include "platform/core/StudyFolderRule.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orv::test {
namespace {

// A path in the platform's form, UTF-8: under the root of the current drive, or of the current
// folder (here), as the rule makes every folder it is given.
NativePath fromRoot(std::initializer_list<std::string_view> names) {
    // u8string() gives char8_t elements in C++20, which do not convert to a char string, so they
    // are copied one by one. A root path already ends in its separator ("/" or "C:\"), so none is
    // added before the names.
    const std::u8string root = std::filesystem::current_path().root_path().u8string();
    return NativePath(root.begin(), root.end()) + pathIn(names);
}
// The current folder normally comes without a final separator, unlike a root, so one is put in
// before the names.
NativePath here(std::initializer_list<std::string_view> names) {
    const std::u8string cwd = std::filesystem::current_path().u8string();
    return NativePath(cwd.begin(), cwd.end()) + nativeSeparator() + pathIn(names);
}

// Each row mixes the sources differently and checks both the folder chosen and the ownFolder flag.
// The study folder is also given with a final separator, and a relative one with "..", to show
// that the result comes back absolute, normalized and without the separator.
TEST(StudyFolderRule, CommandLineThenEnvironmentThenOwnWritableFolderThenHome) {
    const std::string sep = nativeSeparator();
    const NativePath own = fromRoot({"opt", "orvalen"});
    const NativePath home = fromRoot({"home", "ana"});
    const NativePath study = fromRoot({"srv", "estudo"});
    const struct {
        const char* name;
        NativePath commandLine, environment;
        bool ownWritable;
        NativePath path;
        // The flag follows the folder that results, not the source that named it: the last row
        // names the program's own folder on the command line, with a separator too many, and still
        // expects true.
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
                                                            // The rule may ask about writing only for the
                                                            // program's own folder. A probe of a folder that the
                                                            // user named, or of the home folder, would fail
                                                            // here.
                                                            EXPECT_EQ(folder, own) << c.name;
                                                            return c.ownWritable;
                                                        });
        EXPECT_EQ(got.path, c.path) << c.name;
        EXPECT_EQ(got.ownFolder, c.ownFolder) << c.name;
    }
    EXPECT_EQ(recordsFolderOf(study), fromRoot({"srv", "estudo", "registro"}));
}

TEST(StudyFolderRule, AFolderCanBeWrittenWithOrWithoutItsSeparator) {
    TempDir dir;
    const NativePath folder = dir.path().string();
    EXPECT_TRUE(studyFolderCanBeWritten(folder));
    EXPECT_TRUE(studyFolderCanBeWritten(folder + nativeSeparator()));
    // A folder that does not exist counts as not writable, and the probe must not create it: the
    // emptiness check below would find it.
    EXPECT_FALSE(studyFolderCanBeWritten(folder + nativeSeparator() + "nenhuma"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // the probe leaves nothing
}

// The samples are looked for at ../../share/orvalen/amostras, seen from the program folder, and
// only a folder that exists there is taken. The same call is made before and after that folder is
// created, so the answer must come from the disk each time.
TEST(StudyFolderRule, InstalledSamplesAreFoundFromTheProgramFolder) {
    TempDir dir;
    const NativePath lib = dir.file({"usr", "libexec", "orvalen"});
    ASSERT_TRUE(std::filesystem::create_directories(dir.at({"usr", "libexec", "orvalen"})));
    EXPECT_EQ(sampleFolderOf(lib), lib) << "a copied folder holds its samples";
    ASSERT_TRUE(
        std::filesystem::create_directories(dir.at({"usr", "share", "orvalen", "amostras"})));
    EXPECT_EQ(sampleFolderOf(lib), dir.file({"usr", "share", "orvalen", "amostras"}));
}

// The folder's entries by name, as one line that a failure prints readably.
std::string listing(const NativePath& folder) {
    std::vector<Bytes> names = fileSystem().list(folder);
    // Sorted by bytes, so that the expected lines do not depend on the order in which the file
    // system lists its entries.
    std::sort(names.begin(), names.end());
    std::string line;
    for (const Bytes& name : names)
        line += (line.empty() ? "" : " ") + name;
    return line;
}

std::string contentOf(const NativePath& path) {
    Bytes content;
    // A file that cannot be read gives a text of its own, so that it is not mistaken for an empty
    // file.
    return fileSystem().read(path, content) ? content : "<missing>";
}

TEST(StudyFolderRule, AFolderIsMadeReadyWithoutReplacingAnything) {
    TempDir dir;
    const NativePath samples = dir.file({"amostras"});
    ASSERT_TRUE(std::filesystem::create_directory(dir.at({"amostras"})));
    writeWholeFile(dir.file({"amostras", "configpadrao.txt"}), "amostra");
    writeWholeFile(dir.file({"amostras", "correto.txt"}), "Muito bem!");
    // This file lies among the samples but is not in the list of names, so it must not reach a
    // study folder.
    writeWholeFile(dir.file({"amostras", "orvalen.exe"}), "programa");
    // The last name has no file among the samples. Preparing a folder must still succeed, leaving
    // that file out.
    const std::vector<Bytes> names{"configpadrao.txt", "correto.txt", "errado.txt"};
    const auto anyFolder = [](const NativePath&) { return true; };

    // A new folder, two levels down: the samples there are, and an empty registro/.
    const NativePath fresh = dir.file({"a", "estudo"});
    // No message means success. Neither "a" nor "estudo" exists yet, so both levels have to be
    // made before the real write probe can pass.
    EXPECT_EQ(prepareStudyFolder({fresh, false}, samples, names, studyFolderCanBeWritten),
              std::nullopt);
    EXPECT_EQ(listing(fresh), "configpadrao.txt correto.txt registro");
    EXPECT_EQ(contentOf(fresh + nativeSeparator() + "configpadrao.txt"), "amostra");
    EXPECT_EQ(listing(recordsFolderOf(fresh)), "");

    // A folder without a configuration keeps the files it has; one with it gets nothing.
    const NativePath partial = dir.file({"parcial"});
    ASSERT_TRUE(std::filesystem::create_directory(dir.at({"parcial"})));
    writeWholeFile(dir.file({"parcial", "correto.txt"}), "Meu texto");
    // The configuration is missing here, so samples are copied, but only under names the folder
    // does not have yet: correto.txt keeps the participant folder's own text.
    EXPECT_EQ(prepareStudyFolder({partial, false}, samples, names, anyFolder), std::nullopt);
    EXPECT_EQ(contentOf(dir.file({"parcial", "correto.txt"})), "Meu texto");
    EXPECT_EQ(contentOf(dir.file({"parcial", "configpadrao.txt"})), "amostra");
    writeWholeFile(dir.file({"parcial", "registro", "ana1.txt"}), "registro");
    // With the configuration now present, the folder counts as set up. A sample that was deleted
    // must stay deleted, and the records must stay as they are.
    std::filesystem::remove(dir.at({"parcial", "correto.txt"}));
    EXPECT_EQ(prepareStudyFolder({partial, false}, samples, names, anyFolder), std::nullopt);
    EXPECT_EQ(listing(partial), "configpadrao.txt registro");
    EXPECT_EQ(contentOf(dir.file({"parcial", "registro", "ana1.txt"})), "registro");

    // The program's own folder is used as it is.
    EXPECT_EQ(prepareStudyFolder({samples, true}, dir.folder(), names, anyFolder), std::nullopt);
    EXPECT_EQ(listing(samples), "configpadrao.txt correto.txt orvalen.exe");
}

// A program folder the user cannot write (a zip unpacked under Program Files) whose configuration
// names item files and instructions of its own: the new study folder gets them too, so that its
// first session runs, and nothing from outside the program folder.
TEST(StudyFolderRule, ANewFolderGetsEveryFileItsConfigurationNames) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.at({"programa"})));
    const NativePath program = dir.file({"programa"});
    // This file lies beside the program folder, and the configuration below names it through
    // "..\". It must not be copied, since it is outside that folder.
    writeWholeFile(dir.file({"fora.txt"}), "de fora");
    // Names and contents are in a single-byte encoding, where \xE1 is an accented a. pathFromText
    // turns a name into the UTF-8 path form, while the contents must be copied byte for byte.
    const struct {
        const char* name;
        const char* content;
    } files[] = {
        {"configpadrao.txt", "itens-h.txt\r\n50\r\nitens-p.txt\r\n50\r\n..\\fora.txt\r\n50\r\n"
                             "instr \xE1.txt\r\n10\r\n30\r\n10\r\n"},
        {"correto.txt", "Muito bem!"},
        {"itens-h.txt", "Humanismo"},
        {"itens-p.txt", "Psican\xE1lise"},
        {"instr \xE1.txt", "Leia com aten\xE7\xE3o"},
        {"outro.txt", "n\xE3o nomeado"},
    };
    for (const auto& f : files)
        writeWholeFile(program + nativeSeparator() + pathFromText(f.name), f.content);
    // Without write permission on the program folder, the copying has to manage by reading alone.
    std::filesystem::permissions(dir.at({"programa"}), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The refused probe sends the choice on to a folder under "casa", which does not exist yet.
    const StudyFolderChoice study = chooseStudyFolder(program, "", "", dir.file({"casa"}),
                                                      [](const NativePath&) { return false; });
    EXPECT_EQ(prepareStudyFolder(study, program, {"configpadrao.txt", "correto.txt", "errado.txt"},
                                 studyFolderCanBeWritten),
              std::nullopt);
    // On POSIX a folder's entries cannot be deleted without write permission on it, so it is given
    // back before the clean-up. The check above is an EXPECT, not an ASSERT, so that a failure
    // still reaches this line.
    std::filesystem::permissions(dir.at({"programa"}), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // fora.txt and outro.txt are both absent: the first is outside the program folder, the second
    // is named nowhere.
    EXPECT_EQ(listing(study.path), pathFromText("configpadrao.txt correto.txt instr \xE1.txt "
                                                "itens-h.txt itens-p.txt registro"));
    for (const auto& f : files) {
        if (Bytes(f.name) == "outro.txt") continue;
        EXPECT_EQ(contentOf(study.path + nativeSeparator() + pathFromText(f.name)), f.content);
    }
}

TEST(StudyFolderRule, AFolderThatCannotBeMadeOrWrittenIsRefusedInPortuguese) {
    TempDir dir;
    writeWholeFile(dir.file({"arquivo"}), "x");
    // A folder cannot be made under a regular file, whatever rights the user has, so this case
    // fails the same way for an administrator.
    const NativePath underFile = dir.file({"arquivo", "estudo"});
    const auto refused = prepareStudyFolder({underFile, false}, dir.folder(), {},
                                            [](const NativePath&) { return true; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "A pasta do estudo " + pathText(underFile) +
                            " n\xE3o pode ser criada. Escolha outra com --pasta.");
    const NativePath readOnly = dir.file({"somente-leitura"});
    // The folder itself can be made here, and only the probe says no. That gives the other
    // message, and registro must not be left behind in the folder.
    const auto unwritable = prepareStudyFolder({readOnly, false}, dir.folder(), {"x"},
                                               [](const NativePath&) { return false; });
    ASSERT_TRUE(unwritable);
    EXPECT_EQ(*unwritable, "A pasta do estudo " + pathText(readOnly) +
                               " n\xE3o pode ser gravada. Escolha outra com --pasta.");
    EXPECT_EQ(listing(readOnly), "");
}

} // namespace
} // namespace orv::test
