// The real disk on Windows.
#include "Files.h"
#include "FilesNative.h"

#include <algorithm>
#include <cstdio>
#include <windows.h>

namespace orv {

std::FILE* openCFile(const NativePath& path, const char* mode) {
    // The mode is ASCII: each letter widens to itself.
    const std::string_view narrow(mode);
    const std::wstring wideMode(narrow.begin(), narrow.end());
    return _wfopen(toNative(path).c_str(), wideMode.c_str());
}

namespace {

class WinHeldFile : public HeldFile {
public:
    explicit WinHeldFile(HANDLE h) : h_(h) {}
    ~WinHeldFile() override { CloseHandle(h_); } // the lock goes with the handle
    WinHeldFile(const WinHeldFile&) = delete;
    WinHeldFile& operator=(const WinHeldFile&) = delete;

    std::size_t writeAt(std::uint64_t offset, std::string_view data) override {
        std::size_t done = 0;
        while (done < data.size()) {
            OVERLAPPED at{};
            const std::uint64_t where = offset + done;
            at.Offset = static_cast<DWORD>(where);
            at.OffsetHigh = static_cast<DWORD>(where >> 32);
            DWORD n = 0;
            const DWORD ask =
                static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1 << 30));
            if (!WriteFile(h_, data.data() + done, ask, &n, &at) || n == 0) break;
            done += n;
        }
        return done;
    }
    bool truncate(std::uint64_t size) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(size);
        return SetFilePointerEx(h_, to, nullptr, FILE_BEGIN) && SetEndOfFile(h_);
    }
    bool sync() override { return FlushFileBuffers(h_) != 0; }
    std::optional<std::uint64_t> size() override {
        LARGE_INTEGER bytes;
        if (!GetFileSizeEx(h_, &bytes)) return std::nullopt;
        return static_cast<std::uint64_t>(bytes.QuadPart);
    }
    bool readAll(Bytes& out) override {
        Bytes data;
        char buf[65536];
        for (std::uint64_t where = 0;;) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(where);
            at.OffsetHigh = static_cast<DWORD>(where >> 32);
            DWORD n = 0;
            if (!ReadFile(h_, buf, sizeof buf, &n, &at))
                return GetLastError() == ERROR_HANDLE_EOF ? (out = std::move(data), true) : false;
            if (n == 0) break;
            data.append(buf, n);
            where += n;
        }
        out = std::move(data);
        return true;
    }

private:
    HANDLE h_;
};

// Writes all data at the handle's position, or with atEnd always at the end of the file as it is
// then, so that writes of other programs in between are kept.
bool writeAll(HANDLE h, std::string_view data, bool atEnd) {
    std::size_t done = 0;
    while (done < data.size()) {
        OVERLAPPED end{};
        end.Offset = end.OffsetHigh = MAXDWORD;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1 << 30));
        DWORD n = 0;
        if (!WriteFile(h, data.data() + done, ask, &n, atEnd ? &end : nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

FileSystem::Result writeHandle(HANDLE h, std::string_view data, bool atEnd, bool durable) {
    bool ok = writeAll(h, data, atEnd);
    if (ok && durable) ok = FlushFileBuffers(h) != 0;
    if (!CloseHandle(h)) ok = false;
    return ok ? FileSystem::Result::Ok : FileSystem::Result::WriteError;
}

// Why a new file could not be made: its name is taken (a taken name may also be refused as
// "access denied": a folder, a file being removed), or it cannot be made there.
FileSystem::Result createFailure(const std::filesystem::path& path) {
    const DWORD e = GetLastError();
    const bool taken =
        e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS ||
        (e == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    return taken ? FileSystem::Result::Exists : FileSystem::Result::CannotCreate;
}

// The lock that tells other programs the file is held: one byte far beyond any data, since a
// Windows lock keeps others from reading what it covers, and the POSIX layer's lock does not.
// It fails at once when another program holds it.
bool lockNow(HANDLE h) {
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000; // byte 2^62
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Still the file that the path names: not removed or replaced meanwhile.
bool stillNamed(HANDLE h, const std::filesystem::path& path) {
    const HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION open{}, byName{};
    const bool same =
        GetFileInformationByHandle(h, &open) && GetFileInformationByHandle(named, &byName) &&
        open.dwVolumeSerialNumber == byName.dwVolumeSerialNumber &&
        open.nFileIndexHigh == byName.nFileIndexHigh && open.nFileIndexLow == byName.nFileIndexLow;
    CloseHandle(named);
    return same;
}

} // namespace

std::filesystem::path systemPath(const NativePath& path) {
    const std::wstring given = toNative(path).wstring();
    // Below the limit of a folder's path (260 less room for a file name of 8.3) as it was given,
    // so that short paths reach the system exactly as before.
    constexpr std::size_t kShort = 248;
    if (given.size() < kShort || given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\"))
        return given;
    // The long form takes no "." or "..", no "/" and no relative path: the system's own full
    // path has none.
    std::wstring full(given.size() + MAX_PATH, L'\0');
    DWORD n =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (n == 0 || n >= full.size()) return given;
    full.resize(n);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool NativeFileSystem::exists(const Bytes& path) {
    return GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::int64_t> NativeFileSystem::modifiedSeconds(const Bytes& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(systemPath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // Hundreds of nanoseconds since 1601.
    const auto ticks = static_cast<std::int64_t>(
        static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
        data.ftLastWriteTime.dwLowDateTime);
    constexpr std::int64_t k1601To1970 = 11644473600;
    return ticks / 10000000 - k1601To1970;
}

bool NativeFileSystem::isDirectory(const Bytes& path) {
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's own listing: the C runtime's, under std::filesystem, has a fixed buffer of 260
// characters and lists another folder for a longer path.
std::vector<Bytes> NativeFileSystem::list(const Bytes& folder) {
    std::vector<Bytes> names;
    if (folder.empty()) return names;
    const Bytes pattern = folder + (folder.ends_with("\\") || folder.ends_with("/") ? "*" : "\\*");
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileExW(systemPath(pattern).c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(fromNative(std::filesystem::path(name)));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

unsigned long processId() {
    return static_cast<unsigned long>(GetCurrentProcessId());
}

Bytes nativeSeparator() {
    return "\\";
}

FileSystem::ReadResult NativeFileSystem::read(const Bytes& path, Bytes& out, std::uint64_t limit) {
    if (path.empty()) return ReadResult::CannotOpen;
    // What is checked is what is read: the file of this handle, a file on a disk (not a device,
    // such as CON or COM1, nor a pipe, which could hang the program). Others may go on writing,
    // renaming or removing it meanwhile.
    const HANDLE h = CreateFileW(systemPath(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ReadResult::CannotOpen;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        return ReadResult::CannotOpen;
    }
    const std::uint64_t size =
        static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    const auto next = [h](char* into, std::size_t room) -> long long {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(room, 1 << 30));
        return ReadFile(h, into, ask, &n, nullptr) ? static_cast<long long>(n) : -1;
    };
    const ReadResult r = readOpenFile(size, limit, out, next);
    CloseHandle(h);
    return r;
}

bool NativeFileSystem::readStart(const Bytes& path, Bytes& out, std::size_t count) {
    if (path.empty()) return false;
    const HANDLE h = CreateFileW(toNative(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        return false;
    }
    Bytes data(count, '\0');
    std::size_t got = 0;
    bool ok = true;
    while (got < count) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1 << 30));
        if (!ReadFile(h, data.data() + got, ask, &n, nullptr)) ok = false;
        if (!ok || n == 0) break;
        got += n;
    }
    CloseHandle(h);
    if (!ok) return false;
    data.resize(got);
    out = std::move(data);
    return true;
}

FileSystem::Result NativeFileSystem::write(const Bytes& path, std::string_view data, bool exclusive,
                                           bool durable) {
    if (path.empty()) return Result::CannotCreate;
    // CREATE_NEW fails when the name is taken, by a link or reparse point too, which it never
    // follows. (The C runtime's "x" mode would do no such thing: MinGW's runtime ignores it.)
    const auto native = systemPath(path);
    const HANDLE h = CreateFileW(
        native.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        exclusive ? CREATE_NEW : CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | (exclusive ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (h == INVALID_HANDLE_VALUE) return exclusive ? createFailure(native) : Result::CannotCreate;
    return writeHandle(h, data, false, durable);
}

FileSystem::Result NativeFileSystem::append(const Bytes& path, std::string_view data,
                                            bool durable) {
    const HANDLE h =
        CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Result::CannotCreate;
    return writeHandle(h, data, true, durable);
}

FileSystem::Result NativeFileSystem::renameNew(const Bytes& from, const Bytes& to) {
    // Without the replace flag the move fails when the target exists.
    if (MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return Result::Ok;
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return Result::Exists;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    // Wine says so for a share mounted on Linux that offers neither a rename refusing to replace
    // nor hard links (smbnetfs); the record is then written under its name, which also never
    // replaces a file.
    case ERROR_LOCK_VIOLATION:
        return Result::Unsupported;
    default:
        return Result::CannotCreate;
    }
}

namespace {

// The removal the system offers: POSIX-style where it has it (the name goes at once, even while
// other programs keep the file open, and a read-only file goes too), else the file goes once the
// last program that has it open lets it go.
bool removeByHandle(const std::filesystem::path& path) {
    const HANDLE h =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The class and the flags of the disposition, named here since the headers give them only
    // to programs that require Windows 10.
    constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    constexpr DWORD kDelete = 0x1, kPosixSemantics = 0x2, kIgnoreReadOnly = 0x10;
    struct {
        DWORD flags;
    } posix{kDelete | kPosixSemantics | kIgnoreReadOnly};
    bool done = SetFileInformationByHandle(h, kDispositionInfoEx, &posix, sizeof posix) != 0;
    if (!done) {
        FILE_DISPOSITION_INFO plain{TRUE};
        done = SetFileInformationByHandle(h, FileDispositionInfo, &plain, sizeof plain) != 0;
    }
    CloseHandle(h);
    return done;
}

} // namespace

// A file that cannot be written is removed all the same, as on POSIX: Windows refuses to remove
// a read-only one, which would leave a journal to be recovered again at every start.
void NativeFileSystem::remove(const Bytes& path) {
    const auto native = systemPath(path);
    if (removeByHandle(native)) return;
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(native.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_READONLY) ||
        !SetFileAttributesW(native.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return;
    if (!removeByHandle(native)) SetFileAttributesW(native.c_str(), attributes);
}

std::unique_ptr<HeldFile> NativeFileSystem::createHeld(const Bytes& path, Result& result) {
    // CREATE_NEW never opens an existing name, a link included. Others may read and, once this
    // program has ended, remove it.
    const auto native = systemPath(path);
    const HANDLE h =
        CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        result = createFailure(native);
        return nullptr;
    }
    // Between the create and the lock another program may have taken the new file for a
    // journal left behind: then this name is given up.
    if (!lockNow(h) || !stillNamed(h, native)) {
        CloseHandle(h);
        result = Result::Exists;
        return nullptr;
    }
    result = Result::Ok;
    return std::make_unique<WinHeldFile>(h);
}

std::unique_ptr<HeldFile> NativeFileSystem::takeHeld(const Bytes& path) {
    const auto native = systemPath(path);
    const auto open = [&](DWORD access) {
        return CreateFileW(
            native.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    HANDLE h = open(GENERIC_READ | GENERIC_WRITE);
    // A file that cannot be written (read-only, or on a disk that is) is taken to be read.
    if (h == INVALID_HANDLE_VALUE &&
        (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT))
        h = open(GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    // A file whose lock cannot be taken is left alone: it may belong to a running program.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
        !lockNow(h) || !stillNamed(h, native)) {
        CloseHandle(h);
        return nullptr;
    }
    return std::make_unique<WinHeldFile>(h);
}

} // namespace orv
