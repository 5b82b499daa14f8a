// The resources the programs carry, read back out of the built programs as the system reads
// them: the manifest (the Windows versions, per-monitor scaling, common controls 6, long paths),
// the icon and the version with its description in Portuguese.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orv {
namespace {

// One built program under test: where it lies and the exact file description its version resource
// must carry.
struct Program {
    const char* path;
    const wchar_t* description;
};

const Program kPrograms[] = {
    {ORVALEN_PROGRAM, L"Orvalen \u2013 sess\u00E3o de um participante do experimento"},
    {ORVALEN_DADOS_PROGRAM,
     L"Orvalen \u2013 junta os registros de um estudo em tabelas, planilha e relat\u00F3rio"},
};

// Runs each test once per program. The module handle serves the manifest and icon lookups; the
// version functions take the file's path instead.
class ProgramResources : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        path = std::filesystem::path(GetParam().path).wstring();
        // Mapped as data only: the program's entry point does not run and its imports are not
        // loaded, yet its resources can be found through the handle.
        module = LoadLibraryExW(path.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // A fatal failure here keeps the test body from running with a null module.
        ASSERT_NE(module, nullptr) << GetParam().path;
    }
    void TearDown() override {
        // Runs after a failed SetUp too, when there is no module to free.
        if (module) FreeLibrary(module);
    }

    std::wstring path;
    HMODULE module = nullptr;
};

TEST_P(ProgramResources, ManifestAsksForWhatTheProgramDoes) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(found, nullptr) << "no manifest in " << GetParam().path;
    // The pointer leads into the mapped module, so it needs no release of its own and holds until
    // TearDown frees the module.
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(bytes, nullptr);
    // A resource has no terminating zero to rely on, so its length comes from its recorded size.
    const std::string manifest(bytes, SizeofResource(module, found));
    const char* wanted[] = {
        // Scaled by the program on every monitor: version 2 where the system knows it, else
        // the first per-monitor scaling, and on systems older than Windows 10 the older setting.
        ">PerMonitorV2, PerMonitor</dpiAwareness>",
        "http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
        ">true/pm</dpiAware>",
        ">true</longPathAware>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"",
        // Windows 7, 8, 8.1, 10 and 11.
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
        // No administrator asked for.
        "level=\"asInvoker\"",
    };
    // A plain text search, not an XML parse: attribute order, quotes and spacing must match these
    // fragments. Each missing one is reported, not just the first.
    for (const char* w : wanted)
        EXPECT_NE(manifest.find(w), std::string::npos) << w << " missing from\n" << manifest;
}

TEST_P(ProgramResources, IconOfEverySizeTheShellAsksFor) {
    ASSERT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr)
        << "no icon group"; // RT_GROUP_ICON
    for (const int size : {16, 32, 48, 256}) {
        // Loaded without sharing, so each icon belongs to the test and is destroyed at the end of
        // its round.
        HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        // GetIconInfo makes new bitmaps for the caller, which destroying the icon would not
        // release.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(static_cast<HICON>(icon));
    }
}

// Reads one named string from the version block. The key's 0416 is the language and 04B0 the code
// page in hexadecimal, 1200 in decimal, the same pair the translation table must list. A missing
// string gives "(none)", so a comparison fails with a readable text.
std::wstring versionText(const std::vector<char>& info, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041604B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || !value) return L"(none)";
    std::wstring text(static_cast<const wchar_t*>(value), length);
    // The reported length can include the terminating zero, which would make an otherwise equal
    // text differ.
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

TEST_P(ProgramResources, VersionInPortuguese) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version in " << GetParam().path;
    // Holds the whole version block; the pointers the queries below return lead into it, so it
    // must outlive them.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major number and the low word the minor: 0x00010002 reads as "1.2". The
    // remaining two parts of the file version are not compared.
    const std::wstring version = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS));
    // The empty wide literal joins the macro's text at compile time, so the macro must be a string
    // literal.
    EXPECT_EQ(version, L"" ORVALEN_VERSION_WIDE);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // Brazilian Portuguese, in UTF-16, is the one language the version speaks.
    const WORD* languages = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(const_cast<WORD**>(&languages)), &length));
    // For this binary value the length is in bytes: one pair of two 16-bit words, language then
    // code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(languages[0], 0x0416);
    EXPECT_EQ(languages[1], 1200);

    EXPECT_EQ(versionText(info, L"FileDescription"), GetParam().description);
    EXPECT_EQ(versionText(info, L"ProductName"), L"Orvalen");
    EXPECT_EQ(versionText(info, L"ProductVersion"), L"" ORVALEN_VERSION_WIDE);
    // The expected name comes from the built file itself, so renaming a program means changing its
    // version resource too.
    const std::wstring file = std::filesystem::path(GetParam().path).filename().wstring();
    EXPECT_EQ(versionText(info, L"OriginalFilename"), file);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramResources, ::testing::ValuesIn(kPrograms),
                         [](const auto& program) {
                             // Names the cases by position, so the order of kPrograms must stay in
                             // step with these names.
                             return program.index == 0 ? "orvalen" : "dados";
                         });

} // namespace
} // namespace orv
