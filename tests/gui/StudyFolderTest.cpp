// The choice and making of the folder a session works in.
#include "qt/StudyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// The own folder wins only while the write check accepts it. A folder the user chose wins over
// both it and home, whatever the check says. The check is passed in as a function, so these
// made-up paths need not exist.
TEST(StudyFolder, ChosenFolderThenOwnWritableFolderThenHome) {
    const QString own = QStringLiteral("/opt/orvalen");
    const QString home = QStringLiteral("/home/ana");
    const auto writable = [](const QString&) { return true; };
    const auto readOnly = [](const QString&) { return false; };

    // With nothing chosen and the check saying yes, the program's own folder is taken and
    // ownFolder is set, which later tells prepareStudyFolder to leave it alone.
    const StudyFolder copied = chooseStudyFolder(own, {}, {}, home, writable);
    EXPECT_EQ(copied.path, own);
    EXPECT_TRUE(copied.ownFolder);

    // Same call with the check saying no: the result moves to a folder under home and ownFolder is
    // cleared.
    const StudyFolder installed = chooseStudyFolder(own, {}, {}, home, readOnly);
    EXPECT_EQ(installed.path, QStringLiteral("/home/ana/Orvalen"));
    EXPECT_FALSE(installed.ownFolder);

    // The list takes its type from the first element. The second is braced so that its lambda
    // converts to that type; two bare lambdas have different types and would not compile here.
    for (const auto& check : {std::function<bool(const QString&)>(writable), {readOnly}}) {
        const StudyFolder chosen =
            chooseStudyFolder(own, QStringLiteral("/srv/b/"), {}, home, check);
        // The trailing slash is dropped. The path is the same under both checks, so an unwritable
        // choice is not swapped for home; prepareStudyFolder refuses it later.
        EXPECT_EQ(chosen.path, QStringLiteral("/srv/b"));
        EXPECT_FALSE(chosen.ownFolder);
    }
    // A relative folder is taken from where the program was started.
    EXPECT_EQ(chooseStudyFolder(own, QStringLiteral("x/y"), {}, home, readOnly).path,
              QDir::current().absoluteFilePath(QStringLiteral("x/y")));
    // Choosing the program's own folder is the same as choosing nothing.
    EXPECT_TRUE(
        chooseStudyFolder(own, QStringLiteral("/opt/orvalen/"), {}, home, readOnly).ownFolder);
}

// Each test gets a fresh temporary root holding a samples folder, and studies are made beside it.
class StudyFolderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        samples = root.filePath(QStringLiteral("amostras"));
        ASSERT_TRUE(QDir().mkpath(samples));
        write(samples + QStringLiteral("/configpadrao.txt"), "amostra");
        write(samples + QStringLiteral("/correto.txt"), "Muito bem!");
        // A copied program's folder is also its samples folder: its other files stay there.
        write(samples + QStringLiteral("/orvalen"), "programa");
        write(samples + QStringLiteral("/CMakeCache.txt"), "");
    }
    // Must return void, because ASSERT_TRUE leaves the function with a plain return. A failure
    // ends only this helper, not its caller.
    static void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The marker tells a file that cannot be opened from an empty one, which reads as "".
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The folder's entries by name, as one line that a failure prints readably.
    static std::string listing(const QString& folder) {
        // Sorting by name makes the line comparable as a whole. Hidden entries are not listed, and
        // a folder that does not exist gives "" just like an empty one.
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)
            .join(QStringLiteral(" "))
            .toStdString();
    }
    // Takes the write check out of play, so that a result depends on the other steps alone.
    static bool anyFolder(const QString&) { return true; }

    QTemporaryDir root;
    QString samples;
    // SetUp creates no errado.txt, so a listed sample that is absent must not make the preparation
    // fail.
    const QStringList sampleFiles{"configpadrao.txt", "correto.txt", "errado.txt"};
};

// The parents a and b do not exist either, so the whole path has to be created. No value returned
// means success; otherwise it holds the message.
TEST_F(StudyFolderFiles, NewFolderGetsOnlyTheSamplesAndAnEmptyRecordFolder) {
    const QString study = root.filePath(QStringLiteral("a/b/estudo"));
    EXPECT_EQ(prepareStudyFolder({study, false}, samples, sampleFiles, folderCanBeWritten),
              std::nullopt);
    // Program files lying beside the samples are not copied, and the real write check leaves
    // nothing visible behind.
    EXPECT_EQ(listing(study), "configpadrao.txt correto.txt registro");
    EXPECT_EQ(read(study + QStringLiteral("/configpadrao.txt")), "amostra");
    EXPECT_EQ(listing(study + QStringLiteral("/registro")), "");
}

TEST_F(StudyFolderFiles, ExistingStudyKeepsItsMaterialsAndRecords) {
    const QString study = root.filePath(QStringLiteral("estudo"));
    ASSERT_TRUE(QDir().mkpath(study + QStringLiteral("/registro")));
    write(study + QStringLiteral("/configpadrao.txt"), "do estudo");
    write(study + QStringLiteral("/registro/ana1.txt"), "registro");
    EXPECT_EQ(prepareStudyFolder({study, false}, samples, sampleFiles, anyFolder), std::nullopt);
    // correto.txt is among the samples but is not added: a study already in use is not topped up.
    EXPECT_EQ(listing(study), "configpadrao.txt registro");
    EXPECT_EQ(read(study + QStringLiteral("/configpadrao.txt")), "do estudo");
    EXPECT_EQ(read(study + QStringLiteral("/registro/ana1.txt")), "registro");
}

// With ownFolder set, even an empty folder receives neither samples nor registro.
TEST_F(StudyFolderFiles, OwnFolderIsLeftAsItIs) {
    const QString own = root.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(own));
    EXPECT_EQ(prepareStudyFolder({own, true}, samples, sampleFiles, anyFolder), std::nullopt);
    EXPECT_EQ(listing(own), "");
}

TEST_F(StudyFolderFiles, FolderThatCannotBeMadeOrWrittenIsRefusedInPortuguese) {
    // A path through a plain file cannot be created, whoever runs the program.
    write(root.filePath(QStringLiteral("arquivo")), "x");
    const QString underFile = root.filePath(QStringLiteral("arquivo/estudo"));
    // The write check would accept anything, so this refusal can only come from failing to create
    // the folder.
    const auto refused = prepareStudyFolder({underFile, false}, samples, sampleFiles, anyFolder);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(QStringLiteral("não pode ser criada"))) << refused->toStdString();
    EXPECT_TRUE(refused->contains(underFile)) << refused->toStdString();

    // Here creation can succeed and only the check refuses, which gives the other message.
    const QString study = root.filePath(QStringLiteral("somente-leitura"));
    const auto readOnly = prepareStudyFolder({study, false}, samples, sampleFiles,
                                             [](const QString&) { return false; });
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->contains(QStringLiteral("não pode ser gravada")))
        << readOnly->toStdString();
    // The refusal comes before any sample or registro is put in the folder.
    EXPECT_EQ(listing(study), "");
}

TEST_F(StudyFolderFiles, WriteCheckFollowsTheFolder) {
    EXPECT_TRUE(folderCanBeWritten(root.path()));
    // A missing folder counts as not writable, and asking does not create it, as the listing below
    // confirms.
    EXPECT_FALSE(folderCanBeWritten(root.filePath(QStringLiteral("nenhuma"))));
    EXPECT_EQ(listing(root.path()), "amostras"); // the probe leaves nothing
}

TEST_F(StudyFolderFiles, InstalledSamplesAreFoundFromTheProgramFolder) {
    const QString lib = root.filePath(QStringLiteral("usr/libexec/orvalen"));
    const QString shared = root.filePath(QStringLiteral("usr/share/orvalen/amostras"));
    ASSERT_TRUE(QDir().mkpath(lib));
    // Must run before the shared folder is made: the program's own folder is the answer only while
    // usr/share/orvalen/amostras is absent.
    EXPECT_EQ(sampleFolderOf(lib), lib);
    ASSERT_TRUE(QDir().mkpath(shared));
    EXPECT_EQ(sampleFolderOf(lib), shared);
}

} // namespace
} // namespace orv
