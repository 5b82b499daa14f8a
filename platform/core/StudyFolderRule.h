#pragma once

// Where a study's materials and records are: one rule for every program of the study (the one
// that runs sessions and the one that merges their records), whatever draws its window.

#include "Files.h"

#include <functional>
#include <optional>
#include <vector>

namespace orv {

struct StudyFolderChoice {
    NativePath path;
    bool ownFolder = false; // the program's own folder, used as it is
};

// The folder given on the command line wins, then the one ORVALEN_PASTA names (environment),
// then the program's own folder when a file can be made in it (a copied folder), else Orvalen/ in
// the user's home folder (an installed program, whose folder belongs to the system). A relative
// folder is taken from the current folder. Empty texts are not given.
[[nodiscard]] StudyFolderChoice
chooseStudyFolder(const NativePath& programFolder, const NativePath& commandLine,
                  const NativePath& environment, const NativePath& home,
                  const std::function<bool(const NativePath&)>& canWrite);

// Whether a file can be made in the folder (given with or without a separator at its end).
[[nodiscard]] bool studyFolderCanBeWritten(const NativePath& folder);

// Makes a chosen study folder ready: created when missing, given the sample files (names in the
// samples folder) when it has no configuration yet (a file already there is never replaced) and
// an empty registro/. The program's own folder is used as it is. Returns the Portuguese message
// (Windows-1252) to show when the folder cannot be created or written.
[[nodiscard]] std::optional<Bytes>
prepareStudyFolder(const StudyFolderChoice& folder, const NativePath& samples,
                   const std::vector<Bytes>& sampleFiles,
                   const std::function<bool(const NativePath&)>& canWrite);

// Where the sample materials lie: in the installed program's shared data
// (share/orvalen/amostras beside the folder the program lies in), or else in the program's own
// folder (a copied folder).
[[nodiscard]] NativePath sampleFolderOf(const NativePath& programFolder);

// The folder of a study's records, registro/ in it.
[[nodiscard]] NativePath recordsFolderOf(const NativePath& studyFolder);

} // namespace orv
