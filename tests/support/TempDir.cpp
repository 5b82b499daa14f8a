#include "TempDir.h"

#include "platform/core/Files.h"

#include <fstream>
#include <iterator>

namespace orv::test {

TempDir::TempDir(const std::string& leaf) {
    // The file layer's unique tag (process, moment, random part): no two folders meet, in one
    // test program or in several run side by side.
    root_ = std::filesystem::temp_directory_path() / ("orvalen-test-" + uniqueTag());
    std::filesystem::remove_all(root_);
    path_ = leaf.empty() ? root_
                         : root_ / std::filesystem::path(std::u8string(leaf.begin(), leaf.end()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

Bytes TempDir::folder() const {
    return path_.string() + nativeSeparator();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempDir::readPath(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines)
        out += W(l) + "\r\n";
    return out;
}

std::set<std::string> names(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

} // namespace orv::test
