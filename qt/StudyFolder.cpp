/*
 * Settles where a session's materials and records live, then makes that place usable.
 * chooseStudyFolder hands its strings to the shared rule and returns a path with Qt's separators
 * plus the ownFolder mark. prepareStudyFolder takes that result; the mark makes it skip creating,
 * testing and filling the folder. It stops at the first step that fails and returns the text for
 * it, or nullopt when none did.
 */
#include "StudyFolder.h"

#include "platform/core/Files.h"
#include "platform/core/StudyFolderRule.h"
#include "qt/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

StudyFolder chooseStudyFolder(const QString& programFolder, const QString& commandLine,
                              const QString& environment, const QString& home,
                              const std::function<bool(const QString&)>& canWrite) {
    const StudyFolderChoice choice = orv::chooseStudyFolder(
        programFolder.toStdString(), commandLine.toStdString(), environment.toStdString(),
        home.toStdString(),
        [&canWrite](const NativePath& folder) { return canWrite(QString::fromStdString(folder)); });
    return {QDir::fromNativeSeparators(QString::fromStdString(choice.path)), choice.ownFolder};
}

bool folderCanBeWritten(const QString& folder) {
    return studyFolderCanBeWritten(nativePath(folder));
}

QString sampleFolderOf(const QString& programFolder) {
    // From /usr/lib/orvalen this gives /usr/share/orvalen/amostras; cleanPath resolves the two
    // ".." steps.
    QString shared = QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral("../../share/orvalen/amostras")));
    if (QFileInfo(shared).isDir()) return shared;
    return programFolder;
}

namespace {

// Both values go in through one arg call, so a "%2" inside a folder name is not taken for the
// second placeholder.
QString cannotUse(const QString& folder, const char* what) {
    return QStringLiteral("A pasta do estudo %1 não pode ser %2. Escolha outra com --pasta.")
        .arg(QDir::toNativeSeparators(folder), QString::fromUtf8(what));
}

} // namespace

std::optional<QString> prepareStudyFolder(const StudyFolder& folder, const QString& samples,
                                          const QStringList& sampleFiles,
                                          const std::function<bool(const QString&)>& canWrite) {
    QDir dir(folder.path);
    if (!folder.ownFolder) {
        if (!QDir().mkpath(folder.path) || !QFileInfo(folder.path).isDir())
            return cannotUse(folder.path, "criada");
        // Tested only after mkpath, because the test needs an existing folder to create a file in.
        if (!canWrite(folder.path)) return cannotUse(folder.path, "gravada");
        // A folder that already holds a study keeps its own materials.
        const bool hasStudy = dir.exists(QStringLiteral("configpadrao.txt"));
        const QDir from(samples);
        // The samples folder may be a copied program's own folder, which holds other files too.
        if (!hasStudy && from != dir) {
            for (const QString& name : sampleFiles) {
                const QString target = dir.filePath(name);
                // Checked per file, so a folder filled only in part gets just the names it lacks.
                if (QFileInfo::exists(target)) continue;
                // A sample that cannot be copied (a full disk) shows as a missing file at start-up.
                if (!QFile::copy(from.filePath(name), target))
                    qWarning("Orvalen: %s não foi copiado para a pasta do estudo.",
                             qPrintable(name));
            }
        }
    }
    // mkdir fails on a folder that already exists, so existence is checked first.
    if (!dir.exists(QStringLiteral("registro")) && !folder.ownFolder &&
        !dir.mkdir(QStringLiteral("registro")))
        return cannotUse(dir.filePath(QStringLiteral("registro")), "criada");
    return std::nullopt;
}

} // namespace orv
