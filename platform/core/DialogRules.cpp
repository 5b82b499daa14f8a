/*
 * Works out the texts and starting places of boxes and dialogs from plain strings, with no toolkit
 * call of its own. The caption and the dialog's start both cut a path with fileNameStart, the
 * filter and extension functions stand alone, and only ErrorBoxes keeps state between calls.
 */
#include "DialogRules.h"

#include "Error.h"
#include "Files.h"

namespace orv {

namespace {

// Where the file name of a path starts: after its folder's last separator, and on Windows after a
// drive's colon.
std::size_t fileNameStart(std::string_view path, bool withDrive) {
    const bool windows = nativeSeparator() == "\\";
    const std::string_view separators = windows ? (withDrive ? "\\/:" : "\\/") : "/";
    const std::size_t last = path.find_last_of(separators);
    return last == std::string_view::npos ? 0 : last + 1;
}

// The length of the UTF-8 character that starts with byte b.
std::size_t utf8Length(unsigned char b) {
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

} // namespace

std::string captionOfProgram(std::string_view programPath,
                             const std::function<std::string(std::string_view)>& lower) {
    std::string_view name = programPath.substr(fileNameStart(programPath, true));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    if (name.empty()) return {};
    // The length comes from the first byte alone, so a name cut inside its first character would
    // put the following substr past the end, which throws. "App.Main.exe" becomes "App.Main" and
    // then "App.main".
    const std::size_t first =
        std::min(utf8Length(static_cast<unsigned char>(name[0])), name.size());
    return std::string(name.substr(0, first)) + lower(name.substr(first));
}

std::vector<FileType> fileTypesOf(const Bytes& filter) {
    std::vector<FileType> types;
    if (filter.empty()) return types;
    std::vector<Bytes> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        // At the last part bar is npos; the difference is then huge and substr stops at the end of
        // the text.
        parts.push_back(filter.substr(start, bar - start));
        if (bar == Bytes::npos) break;
        start = bar + 1;
    }
    // "Text|*.txt|All" has three parts, so "All" is doubled into its own pattern. A trailing bar
    // likewise yields a type with both texts empty.
    if (parts.size() % 2 == 1) parts.push_back(parts.back());
    for (std::size_t i = 0; i < parts.size(); i += 2)
        types.push_back({parts[i], parts[i + 1]});
    return types;
}

Bytes defaultExtensionIn(const Bytes& defaultExt) {
    const std::size_t start = defaultExt.find_first_not_of("*.");
    return start == Bytes::npos ? Bytes() : defaultExt.substr(start);
}

FileDialogStart fileDialogStartOf(const FileDialogState& state) {
    if (state.fileName.empty()) return {state.initialDir, {}};
    // A drive's colon does not count as a separator here, so "C:a.txt" is a bare name and opens in
    // the initial folder.
    const std::size_t name = fileNameStart(state.fileName, false);
    if (name == 0) return {state.initialDir, state.fileName};
    return {state.fileName.substr(0, name), state.fileName.substr(name)};
}

void ErrorBoxes::show(const Bytes& text, const std::function<void(const Bytes& message)>& open) {
    const Bytes message = errorBoxText(text);
    if (!open_.insert(message).second) return;
    // Erases the message even when open throws; otherwise that error could never be shown again. A
    // nested call with the same message returns at once, without waiting for the box.
    struct Closed {
        std::set<Bytes>& open;
        const Bytes& message;
        ~Closed() { open.erase(message); }
    } closed{open_, message};
    open(message);
}

} // namespace orv
