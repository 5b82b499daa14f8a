// The real disk on Linux and other POSIX systems.
#include "Files.h"
#include "FilesNative.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

std::FILE* openCFile(const NativePath& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

namespace {

bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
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

// The error of a way of naming that this file system does not offer at all, as opposed to one
// that failed for this file (a full disk, no right to write).
bool notOffered(int error) {
    // EOPNOTSUPP and ENOTSUP are one number on Linux, not on every system.
    // NOLINTBEGIN(misc-redundant-expression)
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
           error == EPERM || error == ENOTTY;
    // NOLINTEND(misc-redundant-expression)
}

// Still the file that the path names: not removed or replaced meanwhile.
bool stillNamed(int fd, const std::filesystem::path& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The hold other running programs see: flock, which every earlier version of this program takes,
// and a lock on one byte far beyond any data, byte 2^62, the byte the Windows layer locks. That
// lock belongs to the open file (an open-file-description lock, not one of the process, which
// any close of the file in the process would drop) and is the kind Wine gives a Windows
// program's lock on a Linux disk, so a Linux program and a Windows one on one folder see each
// other's hold. A file open only to be read gets a read lock, which still keeps a Windows program
// from its exclusive one. Fails at once when another program holds it; with strict, also when
// flock fails otherwise.
bool lockNow(int fd, bool writable, bool strict) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (strict || errno == EWOULDBLOCK)) return false;
    struct flock byte {};
    byte.l_type = writable ? F_WRLCK : F_RDLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = static_cast<off_t>(1) << 62;
    byte.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) return true;
    // A file system without such locks (some FUSE ones) has only flock.
    return errno != EAGAIN && errno != EACCES;
}

class PosixHeldFile : public HeldFile {
public:
    explicit PosixHeldFile(int fd) : fd_(fd) {}
    ~PosixHeldFile() override { ::close(fd_); } // the lock goes with the descriptor
    PosixHeldFile(const PosixHeldFile&) = delete;
    PosixHeldFile& operator=(const PosixHeldFile&) = delete;

    std::size_t writeAt(std::uint64_t offset, std::string_view data) override {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                                       static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    bool truncate(std::uint64_t size) override {
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
    }
    bool sync() override { return ::fsync(fd_) == 0; }
    std::optional<std::uint64_t> size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_size);
    }
    bool readAll(Bytes& out) override {
        Bytes data;
        char buf[65536];
        for (std::uint64_t at = 0;;) {
            const ssize_t n = ::pread(fd_, buf, sizeof buf, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            data.append(buf, static_cast<std::size_t>(n));
            at += static_cast<std::uint64_t>(n);
        }
        out = std::move(data);
        return true;
    }

private:
    int fd_;
};

} // namespace

std::filesystem::path systemPath(const NativePath& path) {
    return toNative(path);
}

bool NativeFileSystem::exists(const Bytes& path) {
    std::error_code ec;
    return std::filesystem::exists(toNative(path), ec);
}

std::optional<std::int64_t> NativeFileSystem::modifiedSeconds(const Bytes& path) {
    struct stat st {};
    if (::stat(toNative(path).c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtime);
}

bool NativeFileSystem::isDirectory(const Bytes& path) {
    std::error_code ec;
    return std::filesystem::is_directory(toNative(path), ec);
}

std::vector<Bytes> NativeFileSystem::list(const Bytes& folder) {
    std::vector<Bytes> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(toNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(fromNative(it->path().filename()));
    }
    return names;
}

unsigned long processId() {
    return static_cast<unsigned long>(::getpid());
}

Bytes nativeSeparator() {
    return "/";
}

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
    const auto next = [fd](char* into, std::size_t room) -> long long {
        ssize_t n = 0;
        do
            n = ::read(fd, into, room);
        while (n < 0 && errno == EINTR);
        return n;
    };
    const ReadResult r = readOpenFile(static_cast<std::uint64_t>(st.st_size), limit, out, next);
    ::close(fd);
    return r;
}

bool NativeFileSystem::readStart(const Bytes& path, Bytes& out, std::size_t count) {
    if (path.empty()) return false;
    const int fd = ::open(toNative(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    Bytes data(count, '\0');
    std::size_t got = 0;
    bool ok = true;
    while (got < count) {
        const ssize_t n = ::read(fd, data.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) return false;
    data.resize(got);
    out = std::move(data);
    return true;
}

FileSystem::Result NativeFileSystem::write(const Bytes& path, std::string_view data, bool exclusive,
                                           bool durable) {
    if (path.empty()) return Result::CannotCreate;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL | O_NOFOLLOW : O_TRUNC);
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
    const auto source = toNative(from);
    const auto target = toNative(to);
    // A rename that refuses to replace: one step, nothing left behind.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Result::Ok;
    if (errno == EEXIST) return Result::Exists;
    if (!notOffered(errno)) return Result::CannotCreate;
    // A hard link fails when the target exists, so an earlier record is never replaced.
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return Result::Ok;
    }
    if (errno == EEXIST) return Result::Exists;
    return notOffered(errno) ? Result::Unsupported : Result::CannotCreate;
}

void NativeFileSystem::remove(const Bytes& path) {
    std::error_code ec;
    std::filesystem::remove(toNative(path), ec);
}

std::unique_ptr<HeldFile> NativeFileSystem::createHeld(const Bytes& path, Result& result) {
    const auto native = toNative(path);
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        result = errno == EEXIST ? Result::Exists : Result::CannotCreate;
        return nullptr;
    }
    // Between the create and the lock another program may have taken the new file for a
    // journal left behind: then this name is given up.
    if (!lockNow(fd, true, false)) {
        ::close(fd);
        result = Result::Exists;
        return nullptr;
    }
    if (!stillNamed(fd, native)) {
        ::close(fd);
        result = Result::Exists;
        return nullptr;
    }
    result = Result::Ok;
    return std::make_unique<PosixHeldFile>(fd);
}

std::unique_ptr<HeldFile> NativeFileSystem::takeHeld(const Bytes& path) {
    const auto native = toNative(path);
    bool writable = true;
    int fd = ::open(native.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        writable = false;
        fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return nullptr;
    struct stat st {};
    // A file whose lock cannot be taken is left alone: it may belong to a running program.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !lockNow(fd, writable, true) ||
        !stillNamed(fd, native)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixHeldFile>(fd);
}

} // namespace orv
