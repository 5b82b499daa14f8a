#include "StudyFolder.h"

#include "platform/core/Files.h"
#include "qt/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

StudyFolder chooseStudyFolder(const QString& programFolder, const QString& chosen,
                              const QString& home,
                              const std::function<bool(const QString&)>& canWrite) {
    if (!chosen.isEmpty()) {
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
        return {path, QDir(path) == QDir(programFolder)};
    }
    if (canWrite(programFolder)) return {programFolder, true};
    return {QDir(home).filePath(QStringLiteral("Orvalen")), false};
}

bool folderCanBeWritten(const QString& folder) {
    return canCreateFileIn(folderPath(folder));
}

QString sampleFolderOf(const QString& programFolder) {
    QString shared = QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral("../../share/orvalen/amostras")));
    if (QFileInfo(shared).isDir()) return shared;
    return programFolder;
}

namespace {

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
        if (!canWrite(folder.path)) return cannotUse(folder.path, "gravada");
        // A folder that already holds a study keeps its own materials.
        const bool hasStudy = dir.exists(QStringLiteral("configpadrao.txt"));
        const QDir from(samples);
        // The samples folder may be a copied program's own folder, which holds other files too.
        if (!hasStudy && from != dir) {
            for (const QString& name : sampleFiles) {
                const QString target = dir.filePath(name);
                if (QFileInfo::exists(target)) continue;
                // A sample that cannot be copied (a full disk) shows as a missing file at start-up.
                if (!QFile::copy(from.filePath(name), target))
                    qWarning("Orvalen: %s não foi copiado para a pasta do estudo.",
                             qPrintable(name));
            }
        }
    }
    if (!dir.exists(QStringLiteral("registro")) && !folder.ownFolder &&
        !dir.mkdir(QStringLiteral("registro")))
        return cannotUse(dir.filePath(QStringLiteral("registro")), "criada");
    return std::nullopt;
}

} // namespace orv
