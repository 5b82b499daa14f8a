#pragma once

#include "platform/core/StudyFolderRule.h"

#include <vector>

namespace orv {

// What the study folder's rule needs to know on Windows, each in the platform's form (UTF-8).

// The folder of the running program, without a separator at its end.
[[nodiscard]] NativePath programFolder();
// The user's Documents folder (FOLDERID_Documents, wherever the user has moved it); empty when
// the system cannot tell it.
[[nodiscard]] NativePath documentsFolder();
// The folder ORVALEN_PASTA names; empty when it is not set.
[[nodiscard]] NativePath environmentStudyFolder();

// Whether a folder is one of the system's folders for installed programs (Program Files, for
// 64-bit and 32-bit programs, and the user's own programs folder, %LOCALAPPDATA%\Programs, of an
// installation for one user) or lies inside one. Letter case does not count, as in Windows'
// names; "C:\Program Files Extra" is not inside "C:\Program Files".
[[nodiscard]] bool isInstalledProgramFolder(const NativePath& folder);
// Those folders, as this system names them.
[[nodiscard]] std::vector<NativePath> installedProgramFolders();
// Whether `folder` is `parent` or lies inside it, both in the platform's form, ignoring case.
[[nodiscard]] bool folderIsWithin(const NativePath& folder, const NativePath& parent);

// The study folder on Windows: the command line's folder, then ORVALEN_PASTA's, then the
// program's own folder when a file can be made in it (a copied folder, a USB stick), else
// Documents\Orvalen. An installed program's folder under Program Files is the system's, and
// never the study folder, even where it can be written (a program run as administrator).
[[nodiscard]] StudyFolderChoice chooseWinStudyFolder(const NativePath& commandLine);

} // namespace orv
