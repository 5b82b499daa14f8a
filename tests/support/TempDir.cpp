/*
 * Makes a throwaway folder for a test and reads and writes files in it as raw bytes. Names come in
 * as UTF-8 and turn into file system paths at the last step, through toNative. The destructor
 * takes the whole tree away again.
 */
#include "TempDir.h"

#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"

#include <fstream>
#include <iterator>

namespace orv::test {

std::string pathIn(std::initializer_list<std::string_view> names) {
    std::string out;
    for (const std::string_view name : names)
        out += (out.empty() ? "" : nativeSeparator()) + std::string(name);
    return out;
}

TempDir::TempDir(const std::string& leaf) {
    // The file layer's unique tag (process, moment, random part): no two folders meet, in one
    // test program or in several run side by side.
    root_ = std::filesystem::temp_directory_path() / ("orvalen-test-" + uniqueTag());
    std::filesystem::remove_all(root_);
    // With a leaf the test's folder lies one level below the unique root, and it is the root that
    // gets removed.
    path_ = leaf.empty() ? root_ : root_ / toNative(leaf);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // A folder that cannot be removed must not throw here: an exception leaving a destructor ends
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

Bytes TempDir::folder() const {
    return fromNative(path_) + nativeSeparator();
}

std::filesystem::path TempDir::at(std::initializer_list<std::string_view> names) const {
    return path_ / toNative(pathIn(names));
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // The sub-folder has to be there already (mkdir), since a stream makes the file but not its
    // folder.
    std::ofstream(path_ / toNative(name), std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
    return readPath(path_ / toNative(name));
}

std::string TempDir::readPath(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void TempDir::mkdir(const std::string& name) const {
    std::filesystem::create_directories(path_ / toNative(name));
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
        out.insert(fromNative(e.path().filename()));
    return out;
}

} // namespace orv::test
