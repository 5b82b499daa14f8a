#pragma once

#include "platform/core/StudyFolderRule.h"

namespace orv {

// What the study folder's rule needs to know on Windows, each in the platform's form (UTF-8).

// The folder of the running program, without a separator at its end.
[[nodiscard]] NativePath programFolder();
// The user's Documents folder (FOLDERID_Documents, wherever the user has moved it); empty when
// the system cannot tell it.
[[nodiscard]] NativePath documentsFolder();
// The folder ORVALEN_PASTA names; empty when it is not set.
[[nodiscard]] NativePath environmentStudyFolder();

// The study folder on Windows: the command line's folder, then ORVALEN_PASTA's, then the
// program's own folder when a file can be made in it (a copied folder, a USB stick), else
// Documents\Orvalen (an installed program, whose folder under Program Files is the system's).
[[nodiscard]] StudyFolderChoice chooseWinStudyFolder(const NativePath& commandLine);

} // namespace orv
