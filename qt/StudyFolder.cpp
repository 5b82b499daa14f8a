/*
 * Carries study folder questions between Qt's strings and the shared rules of platform/core,
 * converting paths on the way in and results on the way out. The caller's canWrite is wrapped
 * likewise, so the rules can call it with their own path type. Only sampleFolderOf decides here,
 * by looking at the disk.
 */
#include "StudyFolder.h"

#include "platform/core/Files.h"
#include "platform/core/StudyFolderRule.h"
#include "qt/QtText.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace orv {

StudyFolder chooseStudyFolder(const QString& programFolder, const QString& commandLine,
                              const QString& environment, const QString& home,
                              const std::function<bool(const QString&)>& canWrite) {
    // The std::string arguments select the shared rule's overload, not this function again.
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
    // From /usr/lib/orvalen this gives /usr/share/orvalen/amostras; cleanPath resolves the ".."
    // steps in the text alone, without following links.
    QString shared = QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral("../../share/orvalen/amostras")));
    if (QFileInfo(shared).isDir()) return shared;
    return programFolder;
}

std::optional<QString> prepareStudyFolder(const StudyFolder& folder, const QString& samples,
                                          const QStringList& sampleFiles,
                                          const std::function<bool(const QString&)>& canWrite) {
    std::vector<Bytes> names;
    names.reserve(static_cast<std::size_t>(sampleFiles.size()));
    for (const QString& name : sampleFiles)
        names.push_back(nativePath(name));
    const auto problem = orv::prepareStudyFolder(
        {nativePath(folder.path), folder.ownFolder}, nativePath(samples), names,
        [&canWrite](const NativePath& path) { return canWrite(fromNativePath(path)); });
    if (!problem) return std::nullopt;
    // The message is Windows-1252 text, unlike the paths above, so it needs fromCp1252 and not
    // fromNativePath.
    return fromCp1252(*problem);
}

} // namespace orv
