#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orv {

// The folder whose materials a session reads and whose registro/ receives its records.
struct StudyFolder {
    QString path;
    bool ownFolder = false; // the program's own folder, used as it is
};

// The study folder by the one rule of every program (platform/core/StudyFolderRule.h): the
// command line's folder, then ORVALEN_PASTA's (environment), then the program's own folder when it
// can be written, then Orvalen/ in the user's home folder.
StudyFolder chooseStudyFolder(const QString& programFolder, const QString& commandLine,
                              const QString& environment, const QString& home,
                              const std::function<bool(const QString&)>& canWrite);

// Whether a file can be created in the folder: the permission bits do not tell it for root or
// on a read-only file system.
[[nodiscard]] bool folderCanBeWritten(const QString& folder);

// Where the sample materials lie: beside the installed program's shared data, or else in the
// program's own folder (a copied folder).
QString sampleFolderOf(const QString& programFolder);

// Makes a study folder ready: created when missing, given the sample files (names in the
// samples folder) when it has no configuration yet (a file already there is never replaced) and
// an empty registro/. Returns the Portuguese message to show when the folder cannot be created
// or written.
[[nodiscard]] std::optional<QString>
prepareStudyFolder(const StudyFolder& folder, const QString& samples,
                   const QStringList& sampleFiles,
                   const std::function<bool(const QString&)>& canWrite);

} // namespace orv
