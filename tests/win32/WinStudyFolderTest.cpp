// Where the study folder is on Windows: the names the rule is given, read from the system.
#include "win32/WinStudyFolder.h"
#include "win32/WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>

namespace orv {
namespace {

std::filesystem::path asPath(const NativePath& path) {
    return {wideFromPath(path)};
}

TEST(WinStudyFolder, ProgramAndDocumentsFoldersAreFolders) {
    const NativePath program = programFolder();
    EXPECT_TRUE(std::filesystem::exists(asPath(program) / L"orvalen_win32_tests.exe")) << program;
    const NativePath documents = documentsFolder();
    ASSERT_FALSE(documents.empty());
    EXPECT_TRUE(std::filesystem::is_directory(asPath(documents))) << documents;
}

TEST(WinStudyFolder, TheEnvironmentsFolderKeepsCharactersOutsideTheCodePage) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"ORVALEN_PASTA", L"D:\\\u0413rupo \u20AC\\estudo"));
    EXPECT_EQ(environmentStudyFolder(), "D:\\\xD0\x93rupo \xE2\x82\xAC\\estudo");
    const StudyFolderChoice chosen = chooseWinStudyFolder("");
    EXPECT_EQ(chosen.path, "D:\\\xD0\x93rupo \xE2\x82\xAC\\estudo");
    EXPECT_FALSE(chosen.ownFolder);
    // The command line goes first.
    EXPECT_EQ(chooseWinStudyFolder("E:\\outro").path, "E:\\outro");
    ASSERT_TRUE(SetEnvironmentVariableW(L"ORVALEN_PASTA", nullptr));
    EXPECT_EQ(environmentStudyFolder(), "");
    // The test program's folder, a build folder, can be written: a copied program's case.
    const StudyFolderChoice own = chooseWinStudyFolder("");
    EXPECT_TRUE(own.ownFolder);
    EXPECT_EQ(own.path, programFolder());
}

TEST(WinStudyFolder, AProgramInAFolderForInstalledProgramsIsAnInstalledOne) {
    struct Case {
        NativePath folder, parent;
        bool within;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Orvalen", "C:\\Program Files", true},
        {"c:\\PROGRAM FILES\\orvalen\\", "C:\\Program Files\\", true},
        {"C:\\Program Files", "C:\\Program Files", true},
        {"C:\\Program Files Extra\\Orvalen", "C:\\Program Files", false},
        {"C:\\Program", "C:\\Program Files", false},
        {"D:\\Program Files\\Orvalen", "C:\\Program Files", false},
        {"C:\\Program Files\\\xC3\x89tudes", "C:\\Program Files", true},
        {"C:\\Users\\lab\\Desktop\\orvalen-1.0", "C:\\Program Files", false},
        {"C:\\anything", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderIsWithin(c.folder, c.parent), c.within) << c.folder << " in " << c.parent;

    // The system's own names for them, wherever this system keeps them: an installation for
    // every user, and one for the current user alone (%LOCALAPPDATA%\Programs), which may write
    // its own folder.
    PWSTR programFiles = nullptr, local = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &programFiles)));
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)));
    for (const NativePath& installed :
         {pathFromWide(programFiles) + "\\Orvalen", pathFromWide(local) + "\\Programs\\Orvalen"})
        EXPECT_TRUE(isInstalledProgramFolder(installed)) << installed;
    CoTaskMemFree(programFiles);
    CoTaskMemFree(local);
    EXPECT_FALSE(isInstalledProgramFolder(programFolder())) << programFolder();
}

} // namespace
} // namespace orv
