#pragma once

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace orv::test {

// A fresh folder under the system's temporary folder, removed again at the end of the test.
class TempDir {
public:
    // leaf (UTF-8): the name of the folder itself, inside a fresh one.
    explicit TempDir(const std::string& leaf = "") {
        // The file layer's unique tag (process, moment, random part): no two folders meet, in
        // one test program or in several run side by side.
        root_ = std::filesystem::temp_directory_path() / ("orvalen-test-" + uniqueTag());
        std::filesystem::remove_all(root_);
        path_ = leaf.empty()
                    ? root_
                    : root_ / std::filesystem::path(std::u8string(leaf.begin(), leaf.end()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the program names it: in the platform's form, with a trailing separator.
    Bytes folder() const { return path_.string() + nativeSeparator(); }

    // Writes raw bytes (the file name is given in UTF-8).
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return readPath(path_ / name); }
    static std::string readPath(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void mkdir(const std::string& name) const { std::filesystem::create_directories(path_ / name); }

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// Lines joined by CR LF, each one ended by it; the text is given in UTF-8 and stored as
// Windows-1252, as the program's files are.
inline std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines)
        out += W(l) + "\r\n";
    return out;
}

} // namespace orv::test
