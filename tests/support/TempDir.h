#pragma once

#include "platform/core/Text.h"

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>

namespace orv::test {

// A fresh folder under the system's temporary folder, removed again at the end of the test.
class TempDir {
public:
    // leaf (UTF-8): the name of the folder itself, inside a fresh one.
    explicit TempDir(const std::string& leaf = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the program names it: in the platform's form, with a trailing separator.
    Bytes folder() const;

    // Writes raw bytes (the file name is given in UTF-8).
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const { return readPath(path_ / name); }
    static std::string readPath(const std::filesystem::path& p);
    void mkdir(const std::string& name) const { std::filesystem::create_directories(path_ / name); }

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// Lines joined by CR LF, each one ended by it; the text is given in UTF-8 and stored as
// Windows-1252, as the program's files are.
std::string crlf(std::initializer_list<const char*> lines);

// The names in a folder.
std::set<std::string> names(const std::filesystem::path& dir);

} // namespace orv::test
