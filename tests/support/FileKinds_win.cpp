/*
 * Makes links and sparse files through Win32 calls. A file link is one call; a folder link is a
 * new empty folder that is then turned into a junction by writing reparse data to it. Both are
 * checked afterwards by looking at the attributes of the name. The link functions report failure
 * as text, growSparse by throwing.
 */
#include "FileKinds.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <windows.h>
#include <winioctl.h>

namespace orv::test {

namespace {

// Reads the thread's last error code, so it has to run before another system call can replace that
// code.
std::string error(const char* what) {
    return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

// A reparse point stands in the name's place; some systems (Wine) answer the call without
// making one.
bool isReparsePoint(const std::filesystem::path& at) {
    const DWORD attributes = GetFileAttributesW(at.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A junction's data: its tag, then where it leads as the system resolves it ("\??\C:\...") and as
// it is shown ("C:\..."), each ended by a NUL.
std::vector<char> junctionData(const std::wstring& target) {
    const std::wstring resolved = L"\\??\\" + target;
    // Lengths are in bytes, two for each UTF-16 unit, and leave out the closing NUL.
    const auto bytes = [](const std::wstring& s) { return static_cast<WORD>(s.size() * 2); };
    const WORD names = static_cast<WORD>(bytes(resolved) + 2 + bytes(target) + 2);
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    // The fields are data length, reserved, then offset and length of the resolved name and of the
    // shown one. For the target "C:\t" the names take 16 and 8 bytes, so names is 28, the data
    // length 36, the shown name starts at 18 and the whole buffer is 44 bytes.
    const WORD header[6] = {static_cast<WORD>(8 + names),
                            0,
                            0,
                            bytes(resolved),
                            static_cast<WORD>(bytes(resolved) + 2),
                            bytes(target)};
    // The zero fill supplies both closing NULs; the copies below skip over them.
    std::vector<char> data(sizeof tag + sizeof header + names, '\0');
    std::memcpy(data.data(), &tag, sizeof tag);
    std::memcpy(data.data() + sizeof tag, header, sizeof header);
    char* text = data.data() + sizeof tag + sizeof header;
    std::memcpy(text, resolved.data(), bytes(resolved));
    std::memcpy(text + bytes(resolved) + 2, target.data(), bytes(target));
    return data;
}

} // namespace

std::string linkToFile(const std::filesystem::path& target, const std::filesystem::path& at) {
    if (!CreateSymbolicLinkW(at.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return error("no symbolic link: a normal user makes one only in developer mode");
    if (!isReparsePoint(at)) return "no symbolic link: the system said it made one, but did not";
    return "";
}

std::string linkToFolder(const std::filesystem::path& target, const std::filesystem::path& at) {
    if (!CreateDirectoryW(at.c_str(), nullptr)) return error("no folder for the junction");
    // A folder opens only with the backup flag; the other flag opens the name itself rather than
    // where a link leads.
    const HANDLE h =
        CreateFileW(at.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    std::string why;
    if (h == INVALID_HANDLE_VALUE) {
        why = error("no junction: its folder does not open");
    } else {
        // A junction stores a full path, so a relative target is resolved against the working
        // folder first.
        std::vector<char> data = junctionData(std::filesystem::absolute(target).wstring());
        DWORD n = 0;
        if (!DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, data.data(),
                             static_cast<DWORD>(data.size()), nullptr, 0, &n, nullptr))
            why = error("no junction: the file system makes none");
        CloseHandle(h);
    }
    if (why.empty() && !isReparsePoint(at)) why = "no junction: the system said it made one";
    // Takes the folder made above away again, so a failed call leaves no ordinary folder where a
    // link was expected.
    if (!why.empty()) RemoveDirectoryW(at.c_str());
    return why;
}

// NTFS leaves a grown file's new part unwritten only in a file marked sparse.
void growSparse(const std::filesystem::path& file, std::uint64_t size) {
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error(error("cannot open the file"));
    DWORD n = 0;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // The sparse mark comes before the new end is set, and a failed step skips the rest.
    const bool grown = DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &n, nullptr) &&
                       SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    // The text is built before CloseHandle, which could change the error code.
    const std::string why = grown ? "" : error("cannot grow the file sparsely");
    CloseHandle(h);
    if (!why.empty()) throw std::runtime_error(why);
}

} // namespace orv::test
