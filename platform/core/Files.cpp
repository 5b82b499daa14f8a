/*
 * Gives the program one current file system and the helpers built on it. The whole-file functions
 * and the folder probe go through fileSystem(), so a ScopedFileSystem redirects them too; the
 * first two turn its results into EError. readOpenFile holds the reading loop apart from how the
 * bytes are fetched.
 */
#include "Files.h"

#include "Error.h"

#include "FilesNative.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace orv {

// The char8_t string makes the path read the bytes as UTF-8; a plain char string would be taken in
// the system's own encoding on Windows.
std::filesystem::path toNative(const NativePath& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

NativePath fromNative(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return NativePath(text.begin(), text.end());
}

namespace {

// Returns the pointer by reference so that ScopedFileSystem can swap it. The statics are made at
// first use, which keeps this usable during the start-up of other globals.
FileSystem*& current() {
    static NativeFileSystem native;
    static FileSystem* fs = &native;
    return fs;
}

} // namespace

FileSystem& fileSystem() {
    return *current();
}

// Nested objects must end in reverse order, since each puts back the pointer it found; fs must
// outlive this object.
ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : previous_(current()) {
    current() = &fs;
}
ScopedFileSystem::~ScopedFileSystem() {
    current() = previous_;
}

Bytes readWholeFile(const Bytes& path) {
    Bytes data;
    if (!fileSystem().read(path, data)) throw EError::cannotOpen(pathText(path));
    return data;
}

void writeWholeFile(const Bytes& path, std::string_view data) {
    switch (fileSystem().write(path, data, false, false)) {
    case FileSystem::Result::Ok:
        return;
    case FileSystem::Result::WriteError:
        throw EError::streamWrite();
    default:
        throw EError::cannotCreate(pathText(path));
    }
}

// next returns the bytes it stored, 0 at the end and a negative number on failure. out is changed
// only on Ok.
FileSystem::ReadResult readOpenFile(std::uint64_t size, std::uint64_t limit, Bytes& out,
                                    const std::function<long long(char*, std::size_t)>& next) {
    if (size > limit) return FileSystem::ReadResult::TooLarge;
    Bytes data;
    // Room for the check that the file has not grown: without it that check alone would copy
    // the whole file into a buffer twice its size.
    data.reserve(static_cast<std::size_t>(size) + 65536);
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    for (;;) {
        // A full buffer would ask next for zero bytes, and the 0 returned would look like the end.
        // A 10-byte file grows to 65546 here, reads 0 more and is cut back to 10.
        if (got == data.size()) data.resize(data.size() + 65536); // the file may have grown
        const long long n = next(data.data() + got, data.size() - got);
        if (n < 0) return FileSystem::ReadResult::CannotOpen;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > limit) return FileSystem::ReadResult::TooLarge;
    }
    data.resize(got);
    out = std::move(data);
    return FileSystem::ReadResult::Ok;
}

bool canCreateFileIn(const NativePath& folder) {
    FileSystem& fs = fileSystem();
    // The name is joined as it is, so folder must end with its separator.
    const Bytes probe = folder + ".orvalen-probe-" + uniqueTag();
    const bool made = fs.write(probe, "", true, false) == FileSystem::Result::Ok;
    fs.remove(probe);
    return made;
}

Bytes uniqueTag() {
    // The shift binds before the xor, putting the process number in the upper half of the seed.
    static std::mt19937_64 generator{std::random_device{}() ^
                                     static_cast<std::uint64_t>(processId()) << 32};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // At most 16, 10 and 8 hex digits with two dashes, so 64 bytes are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%lx-%llx-%llx", static_cast<unsigned long>(processId()),
                  static_cast<unsigned long long>(now & 0xFFFFFFFFFFull),
                  static_cast<unsigned long long>(generator() & 0xFFFFFFFFull));
    return text;
}

} // namespace orv
