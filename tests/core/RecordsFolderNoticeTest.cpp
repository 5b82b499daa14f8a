// "Começar" tells the researcher when the record could not be saved at the end.
#include "support/FailingDisk.h"
#include "support/Session.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Clicks the start button with the records folder ready, missing or read-only, and checks that a
// problem gives one information dialog while the session opens regardless. Materials decides
// whether the folder exists, and the FailingDisk makes it read-only.
TEST(RecordsFolderNotice, ToldAtTheStartAndTheSessionStartsAllTheSame) {
    const struct {
        const char* what;
        bool folder;
        bool readOnly;
        const char* notice; // nullptr: nothing to tell
    } cases[] = {
        {"ready", true, false, nullptr},
        {"missing", false, false, "A pasta de registros não existe:\n"},
        {"read-only", true, true, "Não é possível gravar na pasta de registros:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Materials m;
        m.registro = c.folder;
        Session s(m);
        s.create();
        FailingDisk disk;
        disk.readOnly = c.readOnly;
        // Put in use after create(), so the read-only disk affects the click and not the building
        // of the form.
        ScopedFileSystem use(disk);
        s.run(&TForm1::BitBtn2Click);
        if (c.notice) {
            ASSERT_EQ(s.dialogs.infos.size(), 1u);
            const Bytes folder = s.dir.file({"registro"}) + nativeSeparator();
            // A result of 0 from rfind at position 0 means the message starts with this text;
            // whatever follows the folder's line is left open.
            EXPECT_EQ(s.dialogs.infos[0].rfind(W(c.notice) + folder + "\n", 0), 0u);
        } else {
            EXPECT_TRUE(s.dialogs.infos.empty());
        }
        EXPECT_TRUE(s.dialogs.errors.empty());
        EXPECT_TRUE(s.form->instru->Visible());
        EXPECT_EQ(s.form->regmemo->Lines.count(), 14);
        // Nothing of the check is left behind.
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_empty(s.dir.path() / "registro"));
        }
    }
}

} // namespace
} // namespace orv::test
