#pragma once

#include "Text.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orv {

// A path in the platform's own form, as the file system names the file: UTF-8 here. Every file
// operation takes one, so that a folder whose name has characters outside Windows-1252 works.
// Texts shown and written in records stay Windows-1252: pathText() gives a path as such a text.
using NativePath = std::string;

// The text of a path as the program shows and records it; a character the code page cannot hold
// becomes "?".
inline Bytes pathText(const NativePath& path) {
    return utf8ToCp1252(path);
}
// A name or path given as Windows-1252 text (a configuration's bare names, a path typed into a
// field) in the platform's form.
inline NativePath pathFromText(const Bytes& text) {
    return cp1252ToUtf8(text);
}

Bytes nativeSeparator();

// A C stream on the file, for what reads or writes through one (a library, a table written in
// pieces), with the C runtime's mode ("rb", "wb"); nullptr when it cannot be opened. On Windows
// the name goes to the system wide, whatever its characters.
[[nodiscard]] std::FILE* openCFile(const NativePath& path, const char* mode);

// Reads a regular file whole, or raises "Cannot open file %s" with the path.
[[nodiscard]] Bytes readWholeFile(const Bytes& path);
// Creates or empties the file and writes the data ("Cannot create file %s", "Stream write error").
void writeWholeFile(const Bytes& path, std::string_view data);

// A file this program created or took over, kept open, with a lock that tells other running
// programs it is in use. The lock goes with the object.
class HeldFile {
public:
    virtual ~HeldFile() = default;
    // Writes at the offset and returns how many bytes reached the file: fewer than asked when the
    // disk is full or the write fails.
    [[nodiscard]] virtual std::size_t writeAt(std::uint64_t offset, std::string_view data) = 0;
    // Cuts the file to the size (a write cut short is taken back with it).
    [[nodiscard]] virtual bool truncate(std::uint64_t size) = 0;
    // Waits until what was written is on the disk.
    [[nodiscard]] virtual bool sync() = 0;
    // The whole content as it is now.
    [[nodiscard]] virtual bool readAll(Bytes& out) = 0;
    // The size in bytes, read without reading the content; nullopt when it cannot be told.
    [[nodiscard]] virtual std::optional<std::uint64_t> size() = 0;
};

// The file operations the program makes, behind one interface so that tests can put a disk that
// fills up, or a folder that cannot be written, in place of the real one.
class FileSystem {
public:
    // Unsupported: the file system offers no way to give a name without replacing (no rename
    // that refuses to replace and no hard links, as on FAT, exFAT and many network shares).
    enum class Result { Ok, Exists, CannotCreate, WriteError, Unsupported };
    enum class ReadResult { Ok, CannotOpen, TooLarge };
    static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

    virtual ~FileSystem() = default;
    // Reads a regular file whole; one of more than limit bytes is not read (TooLarge).
    [[nodiscard]] virtual ReadResult read(const Bytes& path, Bytes& out, std::uint64_t limit) = 0;
    // False when the path is not a regular file that can be read.
    [[nodiscard]] bool read(const Bytes& path, Bytes& out) {
        return read(path, out, kNoLimit) == ReadResult::Ok;
    }
    // Reads the first bytes of a regular file, at most count of them (all of a shorter file);
    // false when it cannot be read.
    [[nodiscard]] virtual bool readStart(const Bytes& path, Bytes& out, std::size_t count) = 0;
    // Creates (exclusive: fails with Exists when the name is taken, a symbolic link included, and
    // never follows one) or replaces the file, writes all data and, with durable, waits until it
    // is on the disk.
    [[nodiscard]] virtual Result write(const Bytes& path, std::string_view data, bool exclusive,
                                       bool durable) = 0;
    // Appends to the file (creating it), and with durable waits until it is on the disk.
    [[nodiscard]] virtual Result append(const Bytes& path, std::string_view data, bool durable) = 0;
    // Gives the file a new name that must not exist yet; never replaces a file. The strongest
    // way the file system offers is used, chosen by the error each one returns; Unsupported when
    // none works there.
    [[nodiscard]] virtual Result renameNew(const Bytes& from, const Bytes& to) = 0;
    // Creates a new file (never through a symbolic link) and holds it; result tells why not.
    [[nodiscard]] virtual std::unique_ptr<HeldFile> createHeld(const Bytes& path,
                                                               Result& result) = 0;
    // Opens an existing regular file (never through a symbolic link) and holds it; nothing when
    // another running program holds it, or it cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<HeldFile> takeHeld(const Bytes& path) = 0;
    // The names of the entries of a folder (no "." or "..").
    [[nodiscard]] virtual std::vector<Bytes> list(const Bytes& folder) = 0;
    [[nodiscard]] virtual bool exists(const Bytes& path) = 0;
    // When the file last changed, in seconds since 1970 (UTC); nullopt when it cannot be told.
    [[nodiscard]] virtual std::optional<std::int64_t> modifiedSeconds(const Bytes& path) = 0;
    virtual void remove(const Bytes& path) = 0;
    [[nodiscard]] virtual bool isDirectory(const Bytes& path) = 0;
};

FileSystem& fileSystem();

// Puts another file system in place for the lifetime of the object (tests).
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& fs);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

// A name no other program will pick: the process, the moment and a random part, in hex.
[[nodiscard]] Bytes uniqueTag();

// Whether a file can be made in the folder now: only making one tells, since permissions, a
// read-only mount and a share's rights all count. The probe is removed again.
[[nodiscard]] bool canCreateFileIn(const NativePath& folder);

// The real disk.
class NativeFileSystem : public FileSystem {
public:
    using FileSystem::read;
    ReadResult read(const Bytes& path, Bytes& out, std::uint64_t limit) override;
    bool readStart(const Bytes& path, Bytes& out, std::size_t count) override;
    Result write(const Bytes& path, std::string_view data, bool exclusive, bool durable) override;
    Result append(const Bytes& path, std::string_view data, bool durable) override;
    Result renameNew(const Bytes& from, const Bytes& to) override;
    std::unique_ptr<HeldFile> createHeld(const Bytes& path, Result& result) override;
    std::unique_ptr<HeldFile> takeHeld(const Bytes& path) override;
    std::vector<Bytes> list(const Bytes& folder) override;
    bool exists(const Bytes& path) override;
    std::optional<std::int64_t> modifiedSeconds(const Bytes& path) override;
    void remove(const Bytes& path) override;
    bool isDirectory(const Bytes& path) override;
};

} // namespace orv
