// Every file the program reads may be empty, binary, huge, without line breaks or full of NULs:
// each gets its result or its error message, never a crash or a hang.
#include "platform/core/FilesNative.h"
#include "support/FileKinds.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace orv::test {
namespace {

// The seed fixes the sequence, so a failure repeats with the same bytes. Each generator value
// gives one byte, its lowest.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& c : out)
        c = static_cast<char>(gen());
    return out;
}

struct BadFile {
    const char* name;
    std::string bytes;
};

// Built once, at the first call, and then shared, so the 100 MB of random bytes are not generated
// again for each test. The "nul first" entry passes its length because a string made from the bare
// literal would end at the leading NUL.
const std::vector<BadFile>& badFiles() {
    static const std::vector<BadFile> files = {
        {"empty", ""},
        {"binary", randomBytes(64 << 10, 1)},
        {"one long line", std::string(3 << 20, 'a')},
        {"nul first", std::string("\0abc\r\n", 6)},
        {"nul bytes", std::string(1 << 16, '\0') + "x"},
        {"100 MB binary", randomBytes(100u << 20, 2)},
    };
    return files;
}

// What a reader of text makes of the file: the lines up to the first NUL byte.
int expectedCount(const std::string& bytes) {
    // The expected count comes from MemoLines itself, so these tests check that a control holds
    // what the store makes of the bytes, not the line splitting as such.
    return MemoLines(bytes).count();
}

TEST(BadInput, PhraseListsAndConfigurationAtStartUp) {
    for (const auto& bad : badFiles()) {
        for (const char* file : {"correto.txt", "configpadrao.txt"}) {
            // A new session for each pair of file and content, with the file written before
            // create(), because the create event is what loads it.
            Session s;
            s.dir.write(file, bad.bytes);
            s.create();
            TForm1& f = *s.form;
            // A phrase list has no format to violate: whatever the bytes, it loads without an
            // error and holds the lines of the store.
            if (std::string(file) == "correto.txt") {
                EXPECT_EQ(f.corretofblist->Lines.count(), expectedCount(bad.bytes)) << bad.name;
                EXPECT_TRUE(s.dialogs.errors.empty()) << bad.name;
            } else {
                // The configuration loads whatever lines it has; a nonsense INSTRUFILE line
                // names no file.
                EXPECT_LE(s.dialogs.errors.size(), 1u) << bad.name;
                if (!s.dialogs.errors.empty()) {
                    EXPECT_TRUE(s.dialogs.errors[0].starts_with("Cannot open file ")) << bad.name;
                }
                EXPECT_EQ(f.humanperc->Caption, f.configmemo->Lines.get(1)) << bad.name;
            }
        }
    }
}

TEST(BadInput, InstructionsFile) {
    for (const auto& bad : badFiles()) {
        Session s;
        s.dir.write("instrucoes.txt", bad.bytes);
        s.create();
        const TMemo& memo = *s.form->instrumemo1;
        // The size of the text as the store holds it decides, not the size of the file: above the
        // memo's capacity the whole text is refused and the memo stays empty, with no part of it
        // loaded.
        if (MemoLines(bad.bytes).textSize() > memo.capacity) {
            // Must stop the test on failure, because the next line reads errors[0].
            ASSERT_EQ(s.dialogs.errors.size(), 1u) << bad.name;
            EXPECT_EQ(s.dialogs.errors[0], "Text exceeds memo capacity.");
            EXPECT_EQ(memo.Lines.count(), 0);
        } else {
            EXPECT_TRUE(s.dialogs.errors.empty()) << bad.name;
            EXPECT_EQ(memo.Lines.count(), expectedCount(bad.bytes)) << bad.name;
        }
    }
}

TEST(BadInput, ItemFilesStartTheirBlock) {
    for (const auto& bad : badFiles()) {
        Session s;
        s.dir.write("humanismo.txt", bad.bytes);
        s.create();
        // These three clicks, in this order, lead from the setup page to the block that takes its
        // items from humanismo.txt. The file is read only here, not in create().
        s.run(&TForm1::BitBtn2Click);
        s.run(&TForm1::Button13Click);
        s.run(&TForm1::Button14Click);
        TForm1& f = *s.form;
        EXPECT_TRUE(s.dialogs.errors.empty()) << bad.name;
        // The item count, the list on the form and the file have to agree, also for an empty file,
        // where all three are 0.
        EXPECT_EQ(f.numitens, expectedCount(bad.bytes)) << bad.name;
        EXPECT_EQ(f.ListR->Items.count(), f.numitens);
        // The file with one line of 3 MB is the case that would exceed this limit.
        EXPECT_LE(f.itemcap->Caption.size(), MemoLines::kMaxReadLength);
        EXPECT_TRUE(f.closeRequest());
    }
}

TEST(BadInput, Pictures) {
    for (const auto& bad : badFiles()) {
        Session s;
        s.dir.write("fbfeliz.jpg", bad.bytes);
        s.create();
        // Exactly one error, for an empty file too: the file opens, so the message comes from the
        // JPEG decoder and not from opening it.
        ASSERT_EQ(s.dialogs.errors.size(), 1u) << bad.name;
        EXPECT_TRUE(s.dialogs.errors[0].starts_with("JPEG error #")) << bad.name;
        EXPECT_EQ(s.form->feliz->picture, nullptr);
    }
}

// A file far larger than memory is refused by its size before a byte of it is read: its store's
// message, the store as it was, and the program goes on. The files are sparse and take no disk.
TEST(BadInput, FilesLargerThanMemoryAreRefusedBeforeReading) {
    constexpr std::uintmax_t kHuge = std::uintmax_t{200} << 30;
    struct Case {
        std::string file;
        std::function<void(Session&)> act; // after the create event
        std::function<void(TForm1&)> check;
        const char* error = "Text exceeds memo capacity.";
    };
    const auto none = [](Session&) {};
    const Case cases[] = {
        {"instrucoes.txt", none,
         [](TForm1& f) {
             EXPECT_EQ(f.instrumemo1->Lines.count(), 0);
             EXPECT_TRUE(f.humanfile->Caption.ends_with("humanismo.txt"));
             EXPECT_EQ(f.tfb2->Caption, "30");
         }},
        {"correto.txt", none,
         [](TForm1& f) {
             EXPECT_EQ(f.corretofblist->Lines.count(), 0);
             EXPECT_EQ(f.configfile->Caption, "");
         }},
        {"configpadrao.txt", none,
         [](TForm1& f) {
             EXPECT_EQ(f.configmemo->Lines.get(0), "HUMANFILE");
             EXPECT_EQ(f.configfile->Caption, "");
             EXPECT_EQ(f.erradofblist->Lines.count(), 1);
         }},
        {pathIn({"registro", ".orvalen-session.journal"}), none,
         [](TForm1& f) {
             // Start-up goes on past the journal it could not recover.
             EXPECT_EQ(f.instrumemo1->Lines.count(), 3);
         },
         "Uma sess\xE3o interrompida n\xE3o p\xF4"
         "de ser salva agora (Text exceeds memo capacity). "
         "Ela continua guardada e ser\xE1 salva na pr\xF3xima vez que o programa for aberto."},
        // Refused at "Começar", where the block would refuse it later.
        {"humanismo.txt", [](Session& s) { s.run(&TForm1::BitBtn2Click); },
         [](TForm1& f) {
             EXPECT_EQ(f.memo2count->Lines.count(), 0);
             EXPECT_EQ(f.ListR->Items.count(), 0);
             EXPECT_EQ(f.regmemo->Lines.count(), 0);
             EXPECT_EQ(f.aabook->activePage(), f.config);
         },
         "O arquivo de \"Itens de Humanismo\" n\xE3o pode ser lido: \"@humanismo.txt\".\n"
         "Corrija isso antes de come\xE7"
         "ar."},
        {"itens.txt",
         [](Session& s) {
             s.form->itensmemo->Lines.setText("antes\r\n");
             s.dialogs.answers.push_back(s.dir.folder() + "itens.txt");
             s.run(&TForm1::Button10Click);
         },
         [](TForm1& f) {
             EXPECT_EQ(f.itensmemo->Lines.text(), "antes\r\n");
             EXPECT_TRUE(f.itensfile->Caption.ends_with("itens.txt"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Session s;
        const auto path = s.dir.path() / toNative(c.file);
        s.dir.write(c.file, "");
        growSparse(path, kHuge);
        s.create();
        c.act(s);
        Bytes error = c.error; // "@" for the program folder
        if (const auto at = error.find('@'); at != Bytes::npos)
            error.replace(at, 1, pathText(s.dir.folder()));
        ASSERT_EQ(s.dialogs.errors, std::vector<Bytes>{error});
        c.check(*s.form);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_TRUE(s.form->closeRequest());
    }
}

} // namespace
} // namespace orv::test
