#pragma once

// Where a study's materials and records are: one rule for every program of the study (the one
// that runs sessions and the one that merges their records), whatever draws its window.

#include "Files.h"

#include <functional>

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

// The folder of a study's records, registro/ in it.
[[nodiscard]] NativePath recordsFolderOf(const NativePath& studyFolder);

} // namespace orv
