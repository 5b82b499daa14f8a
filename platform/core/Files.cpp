#include "Files.h"

#include "Error.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orv {

namespace {

std::filesystem::path toNative(const NativePath& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

FileSystem*& current() {
    static NativeFileSystem native;
    static FileSystem* fs = &native;
    return fs;
}

#ifndef _WIN32
bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

FileSystem::Result writeFd(int fd, std::string_view data, bool durable) {
    bool ok = writeAll(fd, data);
    if (ok && durable) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok ? FileSystem::Result::Ok : FileSystem::Result::WriteError;
}
#endif

} // namespace

Bytes nativeSeparator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

FileSystem& fileSystem() {
    return *current();
}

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

#ifndef _WIN32

FileSystem::ReadResult NativeFileSystem::read(const Bytes& path, Bytes& out, std::uint64_t limit) {
    if (path.empty()) return ReadResult::CannotOpen;
    // Non-blocking, so that a FIFO named by a configuration cannot hang the program.
    const int fd = ::open(toNative(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ReadResult::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::CannotOpen;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    Bytes data;
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    bool ok = true;
    for (;;) {
        if (got == data.size()) data.resize(data.size() + 65536); // the file may have grown
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > limit) break;
    }
    ::close(fd);
    if (!ok) return ReadResult::CannotOpen;
    if (got > limit) return ReadResult::TooLarge;
    data.resize(got);
    out = std::move(data);
    return ReadResult::Ok;
}

FileSystem::Result NativeFileSystem::write(const Bytes& path, std::string_view data, bool exclusive,
                                           bool durable) {
    if (path.empty()) return Result::CannotCreate;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(toNative(path).c_str(), flags, 0644);
    if (fd < 0) return errno == EEXIST ? Result::Exists : Result::CannotCreate;
    return writeFd(fd, data, durable);
}

FileSystem::Result NativeFileSystem::append(const Bytes& path, std::string_view data,
                                            bool durable) {
    const int fd = ::open(toNative(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Result::CannotCreate;
    return writeFd(fd, data, durable);
}

FileSystem::Result NativeFileSystem::renameNew(const Bytes& from, const Bytes& to) {
    // A hard link fails when the target exists, so an earlier record is never replaced.
    if (::link(toNative(from).c_str(), toNative(to).c_str()) != 0)
        return errno == EEXIST ? Result::Exists : Result::CannotCreate;
    ::unlink(toNative(from).c_str());
    return Result::Ok;
}

#else

FileSystem::ReadResult NativeFileSystem::read(const Bytes& path, Bytes& out, std::uint64_t limit) {
    std::error_code ec;
    const auto p = toNative(path);
    if (path.empty() || !std::filesystem::is_regular_file(p, ec)) return ReadResult::CannotOpen;
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (!ec && size > limit) return ReadResult::TooLarge;
    FILE* f = _wfopen(p.c_str(), L"rb");
    if (!f) return ReadResult::CannotOpen;
    Bytes data;
    char buf[65536];
    size_t n;
    while (data.size() <= limit && (n = fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    const bool ok = !ferror(f);
    fclose(f);
    if (!ok) return ReadResult::CannotOpen;
    if (data.size() > limit) return ReadResult::TooLarge;
    out = std::move(data);
    return ReadResult::Ok;
}

FileSystem::Result NativeFileSystem::write(const Bytes& path, std::string_view data, bool exclusive,
                                           bool durable) {
    if (path.empty()) return Result::CannotCreate;
    FILE* f = _wfopen(toNative(path).c_str(), exclusive ? L"wbx" : L"wb");
    if (!f) return exclusive && exists(path) ? Result::Exists : Result::CannotCreate;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size() && fflush(f) == 0;
    if (ok && durable) ok = _commit(_fileno(f)) == 0;
    if (fclose(f) != 0) ok = false;
    return ok ? Result::Ok : Result::WriteError;
}

FileSystem::Result NativeFileSystem::append(const Bytes& path, std::string_view data,
                                            bool durable) {
    FILE* f = _wfopen(toNative(path).c_str(), L"ab");
    if (!f) return Result::CannotCreate;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size() && fflush(f) == 0;
    if (ok && durable) ok = _commit(_fileno(f)) == 0;
    if (fclose(f) != 0) ok = false;
    return ok ? Result::Ok : Result::WriteError;
}

FileSystem::Result NativeFileSystem::renameNew(const Bytes& from, const Bytes& to) {
    if (MoveFileExW(toNative(from).c_str(), toNative(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return Result::Ok;
    return GetLastError() == ERROR_ALREADY_EXISTS ? Result::Exists : Result::CannotCreate;
}

#endif

bool NativeFileSystem::exists(const Bytes& path) {
    std::error_code ec;
    return std::filesystem::exists(toNative(path), ec);
}

void NativeFileSystem::remove(const Bytes& path) {
    std::error_code ec;
    std::filesystem::remove(toNative(path), ec);
}

bool NativeFileSystem::isDirectory(const Bytes& path) {
    std::error_code ec;
    return std::filesystem::is_directory(toNative(path), ec);
}

} // namespace orv
