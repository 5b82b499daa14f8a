#pragma once

// What the program's message boxes and file dialogs show, whatever toolkit shows them: the boxes'
// caption, one box for an error that repeats, the file types of a dialog's filter, its default
// extension and where it opens. The toolkits only turn these into their own calls.
#include "Files.h"
#include "Services.h"
#include "Text.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The title of the program's boxes from the path of its executable (UTF-8): the file name without
// its folder (on Windows also without a drive's "X:") and without its last extension, unless the
// name starts with that dot; its first character as it is and the rest in lower case. lower gives
// the lower case of UTF-8 text (the toolkit's own rule for every script).
std::string captionOfProgram(std::string_view programPath,
                             const std::function<std::string(std::string_view)>& lower);

// One type of file a dialog offers: what it shows, and the patterns it takes.
struct FileType {
    Bytes description;
    Bytes pattern;
    bool operator==(const FileType&) const = default;
};
// The types of "description|pattern", more pairs after further bars; a text without a bar, or a
// last description without a pattern, is its own pattern. An empty filter offers none.
std::vector<FileType> fileTypesOf(const Bytes& filter);

// The extension a dialog adds to a name typed without one: "*.txt", ".txt" or "txt" -> "txt".
Bytes defaultExtensionIn(const Bytes& defaultExt);

// Where a file dialog opens and the name it shows: the folder of the file last chosen in it (up to
// and with its last separator) with that file's name, or the state's initial folder the first
// time and for a bare name. Paths in the platform's form.
struct FileDialogStart {
    NativePath folder;
    NativePath fileName;
};
FileDialogStart fileDialogStartOf(const FileDialogState& state);

// The error boxes open now. Timers tick on while a box is open, and a step that keeps failing
// fails again at every tick: one box for the failure is enough, not a pile of them.
class ErrorBoxes {
public:
    // Has show open the box for text (with the full stop rule applied to it) unless a box of the
    // same message is open now; returns once it has closed.
    void show(const Bytes& text, const std::function<void(const Bytes& message)>& open);

private:
    std::set<Bytes> open_;
};

} // namespace orv
