#pragma once

#include "platform/core/Text.h"

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

namespace orv::test {

// Names joined by the platform's separator, as the program joins a folder and a file name: a
// path inside a folder, in UTF-8 (pathIn({"registro", "Ana5.txt"})).
std::string pathIn(std::initializer_list<std::string_view> names);

// A fresh folder under the system's temporary folder, removed again at the end of the test.
// Names and paths inside it are UTF-8 text, as the program's own paths are.
class TempDir {
public:
    // leaf: the name of the folder itself, inside a fresh one.
    explicit TempDir(const std::string& leaf = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the program names it: in the platform's form, with a trailing separator.
    Bytes folder() const;
    // A file or folder inside, as the program names it.
    Bytes file(std::initializer_list<std::string_view> names) const {
        return folder() + pathIn(names);
    }
    // The same as a path of the file system.
    std::filesystem::path at(std::initializer_list<std::string_view> names) const;

    // Writes raw bytes; name is a path inside the folder (pathIn() for one in a sub-folder).
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    static std::string readPath(const std::filesystem::path& p);
    void mkdir(const std::string& name) const;

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// Lines joined by CR LF, each one ended by it; the text is given in UTF-8 and stored as
// Windows-1252, as the program's files are.
std::string crlf(std::initializer_list<const char*> lines);

// The names in a folder, in UTF-8.
std::set<std::string> names(const std::filesystem::path& dir);

} // namespace orv::test
