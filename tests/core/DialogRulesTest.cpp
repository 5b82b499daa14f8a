// What the message boxes and file dialogs show, as every toolkit's are given it: the caption, the
// file types, the default extension, the folder a dialog opens in, one box per repeated error.
#include "platform/core/DialogRules.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace orv {
namespace {

// A stand-in for a toolkit's lower case: ASCII only, enough to see which part is lowered.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool windowsPaths() {
    return nativeSeparator() == "\\";
}

TEST(DialogRules, TheCaptionIsTheProgramsNameWithItsFirstLetterAsItIs) {
    const struct {
        const char *path, *caption;
    } cases[] = {
        {"/opt/lab/orvalen", "orvalen"},
        {"/opt/lab/ORVALEN", "Orvalen"},
        {"/opt/lab/Orvalen.EXE", "Orvalen"},
        {"/usr/bin/Meu.Programa.bin", "Meu.programa"},
        {"/v1.0/orvalen", "orvalen"},
        {"/lab/.ORVALEN", ".orvalen"}, // a name that starts with its only dot keeps it
        {"orvalen.exe", "orvalen"},
        // The first character stays whole, however many bytes it takes.
        {"/lab/\xC3\x89XITO", "\xC3\x89xito"},
        {"/lab/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captionOfProgram(c.path, asciiLower), c.caption) << c.path;
    // Only Windows has drives and takes a backslash between folders.
    EXPECT_EQ(captionOfProgram("C:\\Experimento\\ORVALEN.EXE", asciiLower),
              windowsPaths() ? "Orvalen" : "C:\\experimento\\orvalen");
    EXPECT_EQ(captionOfProgram("E:orvalen.exe", asciiLower),
              windowsPaths() ? "orvalen" : "E:orvalen");
}

TEST(DialogRules, AFilterGivesItsFileTypesInOrder) {
    const struct {
        Bytes filter;
        std::vector<FileType> types;
    } cases[] = {
        {"Arquivos de texto|*.txt", {{"Arquivos de texto", "*.txt"}}},
        {"Arquivos de texto (*.txt)|*.txt|Todos|*.*",
         {{"Arquivos de texto (*.txt)", "*.txt"}, {"Todos", "*.*"}}},
        {"*.txt", {{"*.txt", "*.txt"}}},
        {"Texto|*.txt|*.*", {{"Texto", "*.txt"}, {"*.*", "*.*"}}},
        {"Sess\xF5"
         "es|*.txt;*.log",
         {{"Sess\xF5"
           "es",
           "*.txt;*.log"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileTypesOf(c.filter), c.types) << c.filter;
}

TEST(DialogRules, TheDefaultExtensionIsGivenWithoutItsStarAndDot) {
    for (const char* ext : {"*.txt", ".txt", "txt", "**..txt"})
        EXPECT_EQ(defaultExtensionIn(ext), "txt") << ext;
    EXPECT_EQ(defaultExtensionIn(""), "");
    EXPECT_EQ(defaultExtensionIn("*.*"), "");
}

TEST(DialogRules, ADialogOpensAtTheFileLastChosenInIt) {
    const Bytes sep = nativeSeparator();
    const NativePath program = sep + "lab" + sep + "Experimento" + sep;
    const NativePath other = sep + "estudo \xE2\x82\xAC" + sep; // UTF-8: outside the code page
    const struct {
        NativePath lastChosen;
        NativePath folder, fileName;
    } cases[] = {
        {"", program, ""},
        {program + "itens.txt", program, "itens.txt"},
        {other + "instru\xC3\xA7\xC3\xB5"
                 "es.txt",
         other,
         "instru\xC3\xA7\xC3\xB5"
         "es.txt"},
        {"itens.txt", program, "itens.txt"}, // a bare name: in the initial folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastChosen);
        const FileDialogStart start =
            fileDialogStartOf({"Arquivos de texto|*.txt", "", program, c.lastChosen});
        EXPECT_EQ(start.folder, c.folder);
        EXPECT_EQ(start.fileName, c.fileName);
    }
    // A slash ends a folder on every system.
    const FileDialogStart slashed = fileDialogStartOf({"", "", program, "D:/estudo/itens.txt"});
    EXPECT_EQ(slashed.folder, "D:/estudo/");
    EXPECT_EQ(slashed.fileName, "itens.txt");
}

// While an error's box is open, the same error again (a timer's step failing at every tick) opens
// no second box; another error does, and once the box is closed the error opens one again.
TEST(DialogRules, AnErrorThatRepeatsWhileItsBoxIsOpenOpensNoOtherBox) {
    ErrorBoxes boxes;
    std::vector<Bytes> opened;
    const std::function<void(const Bytes&)> open = [&](const Bytes& message) {
        opened.push_back(message);
        if (opened.size() == 1) {
            boxes.show("Cannot open file a.txt", open); // the same message
            boxes.show("Cannot open file a.txt.", open);
            boxes.show("Cannot open file b.txt", open); // another one
        }
    };
    boxes.show("Cannot open file a.txt", open);
    boxes.show("Cannot open file a.txt", open);
    EXPECT_EQ(opened, (std::vector<Bytes>{"Cannot open file a.txt.", "Cannot open file b.txt.",
                                          "Cannot open file a.txt."}));
}

} // namespace
} // namespace orv
