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

unsigned long processId() {
    return static_cast<unsigned long>(GetCurrentProcessId());
}

Bytes nativeSeparator() {
    return "\\";
}

bool fileNameCanHold(unsigned char c) {
    if (c < 0x20) return false;
    switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '/':
    case '\\':
    case '|':
    case '?':
    case '*':
        return false;
    default:
        return true;
    }
}

FileSystem::ReadResult NativeFileSystem::read(const Bytes& path, Bytes& out, std::uint64_t limit) {
    if (path.empty()) return ReadResult::CannotOpen;
    // What is checked is what is read: the file of this handle, a file on a disk (not a device,
    // such as CON or COM1, nor a pipe, which could hang the program). Others may go on writing,
    // renaming or removing it meanwhile.
    const HANDLE h = CreateFileW(toNative(path).c_str(), GENERIC_READ,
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

FileSystem::Result NativeFileSystem::write(const Bytes& path, std::string_view data, bool exclusive,
                                           bool durable) {
    if (path.empty()) return Result::CannotCreate;
    // CREATE_NEW fails when the name is taken, by a link or reparse point too, which it never
    // follows. (The C runtime's "x" mode would do no such thing: MinGW's runtime ignores it.)
    const auto native = toNative(path);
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
        CreateFileW(toNative(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Result::CannotCreate;
    return writeHandle(h, data, true, durable);
}

FileSystem::Result NativeFileSystem::renameNew(const Bytes& from, const Bytes& to) {
    // Without the replace flag the move fails when the target exists.
    if (MoveFileExW(toNative(from).c_str(), toNative(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return Result::Ok;
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return Result::Exists;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return Result::Unsupported;
    default:
        return Result::CannotCreate;
    }
}

// A file that cannot be written is removed all the same, as on POSIX: Windows refuses to remove
// a read-only one, which would leave a journal to be recovered again at every start.
void NativeFileSystem::remove(const Bytes& path) {
    const auto native = toNative(path);
    std::error_code ec;
    if (std::filesystem::remove(native, ec) || !ec) return;
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        !SetFileAttributesW(native.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return;
    if (!DeleteFileW(native.c_str())) SetFileAttributesW(native.c_str(), attributes);
}

std::unique_ptr<HeldFile> NativeFileSystem::createHeld(const Bytes& path, Result& result) {
    // CREATE_NEW never opens an existing name, a link included. Others may read and, once this
    // program has ended, remove it.
    const auto native = toNative(path);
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
    const auto native = toNative(path);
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
