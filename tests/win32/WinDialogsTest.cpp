// The system's message boxes and file dialogs, opened for real and answered from inside their
// modal loops.
#include "win32/WinDialogs.h"
#include "DialogWindows.h"
#include "support/TempDir.h"
#include "win32/WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv {
namespace {

using test::DialogAnswer;

TEST(WinDialogs, TheCaptionIsTheProgramsNameWithItsFirstLetterAsItIs) {
    const struct {
        const wchar_t *path, *caption;
    } cases[] = {
        {L"C:\\Experimento\\orvalen.exe", L"orvalen"},
        {L"C:\\Experimento\\ORVALEN.EXE", L"Orvalen"},
        {L"D:\\pen\\Orvalen", L"Orvalen"},
        {L"C:\\v1.0\\Meu.Programa.exe", L"Meu.programa"},
        {L"C:\\Lab\\\u00C9XITO.EXE", L"\u00C9xito"},
        {L"E:orvalen.exe", L"orvalen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boxCaptionOf(c.path), c.caption) << cp1252FromWide(c.path);
}

TEST(WinDialogs, FiltersAndExtensionsInTheDialogsForm) {
    using namespace std::string_literals;
    EXPECT_EQ(filterListOf("Arquivos de texto|*.txt"), L"Arquivos de texto\0*.txt\0\0"s);
    EXPECT_EQ(filterListOf("Arquivos de texto (*.txt)|*.txt|Todos|*.*"),
              L"Arquivos de texto (*.txt)\0*.txt\0Todos\0*.*\0\0"s);
    EXPECT_EQ(filterListOf("*.txt"), L"*.txt\0*.txt\0\0"s);
    EXPECT_EQ(filterListOf("Sess\xF5"
                           "es|*.txt"),
              L"Sess\u00F5es\0*.txt\0\0"s);
    for (const char* ext : {"*.txt", ".txt", "txt"})
        EXPECT_EQ(defaultExtensionOf(ext), L"txt") << ext;
    EXPECT_EQ(defaultExtensionOf(""), L"");
}

TEST(WinDialogs, ADialogStartsAtTheFileLastChosenInIt) {
    FileDialogState first{"Arquivos de texto|*.txt", "", "C:\\Experimento\\", ""};
    EXPECT_EQ(dialogStartOf(first).folder, L"C:\\Experimento\\");
    EXPECT_EQ(dialogStartOf(first).fileName, L"");
    FileDialogState later = first;
    later.fileName = "D:\\estudo \xE2\x82\xAC\\itens.txt"; // UTF-8: a folder outside the code page
    EXPECT_EQ(dialogStartOf(later).folder, L"D:\\estudo \u20AC\\");
    EXPECT_EQ(dialogStartOf(later).fileName, L"itens.txt");
}

// The message box of an error: caption, text with its full stop, the error icon. While it is
// open the same error again (a timer's step failing at every tick) opens no second box.
TEST(WinDialogs, AnErrorShowsOneBoxWithTheProgramsCaption) {
    WinDialogs dialogs;
    std::wstring caption;
    std::vector<std::wstring> texts;
    bool errorIcon = false;
    DialogAnswer answer([&](HWND box) {
        caption = test::windowText(box);
        texts = test::childTexts(box);
        EnumChildWindows(
            box,
            [](HWND child, LPARAM found) -> BOOL {
                const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                if (icon && icon == LoadIconW(nullptr, IDI_ERROR))
                    *reinterpret_cast<bool*>(found) = true;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&errorIcon));
        dialogs.showError("Cannot open file C:\\x\\corr\xEAto.txt"); // returns at once
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    dialogs.showError("Cannot open file C:\\x\\corr\xEAto.txt");
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(answer.others(), 0U);
    EXPECT_EQ(caption, L"orvalen_win32_tests");
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Cannot open file C:\\x\\corr\u00EAto.txt."),
              texts.end());
    EXPECT_TRUE(errorIcon);
}

// The icon a box shows, among the system's standard ones.
LPCWSTR iconOf(HWND box) {
    LPCWSTR found = nullptr;
    struct Search {
        LPCWSTR* found;
    } search{&found};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            if (!icon) return TRUE;
            for (LPCWSTR standard : {IDI_ERROR, IDI_INFORMATION, IDI_WARNING, IDI_QUESTION})
                if (icon == LoadIconW(nullptr, standard))
                    *reinterpret_cast<Search*>(param)->found = standard;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

// A note (a record recovered, a returning participant) has the information icon and its text,
// accents and line breaks as they are.
TEST(WinDialogs, ANoteShowsItsTextAsItIsWithTheInformationIcon) {
    WinDialogs dialogs(L"Orvalen");
    std::wstring caption;
    std::vector<std::wstring> texts;
    LPCWSTR icon = nullptr;
    DialogAnswer answer([&](HWND box) {
        caption = test::windowText(box);
        texts = test::childTexts(box);
        icon = iconOf(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    dialogs.showInfo("J\xE1 existe um registro de Jo\xE3o:\n\nJo\xE3o7.txt");
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(caption, L"Orvalen");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        L"J\u00E1 existe um registro de Jo\u00E3o:\n\nJo\u00E3o7.txt"),
              texts.end());
    EXPECT_EQ(icon, IDI_INFORMATION);
}

// Types a name into a file dialog and confirms it.
void typeAndConfirm(HWND dialog, const wchar_t* name) {
    // The name's field: the combo box of explorer-style dialogs, or the plain edit.
    if (!SetDlgItemTextW(dialog, 0x47C /* cmb13 */, name))
        SetDlgItemTextW(dialog, 0x480 /* edt1 */, name);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

std::wstring currentFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// The file dialogs open in the folder of the file last chosen in them and leave the current
// folder alone; the save dialog adds the default extension and replaces without asking.
TEST(WinDialogs, FileDialogsStartAtTheLastFileAndReturnFullPaths) {
    test::TempDir dir;
    const NativePath folder = dir.folder();
    writeWholeFile(dir.file({"a.txt"}), "a");
    const std::wstring before = currentFolder();
    WinDialogs dialogs;

    FileDialogState open{"Arquivos de texto|*.txt", "", "C:\\", folder + "a.txt"};
    std::wstring firstType;
    {
        DialogAnswer answer([&](HWND dialog) {
            wchar_t type[64] = {};
            SendDlgItemMessageW(dialog, 0x470 /* cmb1 */, CB_GETLBTEXT, 0,
                                reinterpret_cast<LPARAM>(type));
            firstType = type;
            // A file that does not exist is taken: the load that follows reports it.
            typeAndConfirm(dialog, L"nenhum.txt");
        });
        const auto chosen = dialogs.openFile(open);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(answer.others(), 0U);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, folder + "nenhum.txt");
        EXPECT_EQ(open.fileName, folder + "nenhum.txt");
    }
    EXPECT_EQ(firstType, L"Arquivos de texto");

    FileDialogState save{"Arquivos de texto (*.txt)|*.txt", "*.txt", "C:\\", folder + "a.txt"};
    for (const auto& [typed, expected] : {std::pair{L"novo", "novo.txt"}, {L"a.txt", "a.txt"}}) {
        DialogAnswer answer([&, name = typed](HWND dialog) { typeAndConfirm(dialog, name); });
        const auto chosen = dialogs.saveFile(save);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(answer.others(), 0U) << expected; // no question before replacing
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, folder + expected);
    }
    EXPECT_EQ(currentFolder(), before);

    // Cancelled: nothing chosen, and the dialog keeps its last file.
    DialogAnswer cancel([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(dialogs.saveFile(save), std::nullopt);
    EXPECT_EQ(save.fileName, folder + "a.txt");
}

} // namespace
} // namespace orv
