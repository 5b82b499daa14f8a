/*
 * Keeps a text as the pieces between its line breaks and answers questions about lines from those
 * pieces. The methods here leave at least one piece in place: an empty text is one empty piece,
 * and an empty last piece means that the text ends with a break. Taking the last piece, or one
 * less than the number of pieces, relies on that. Methods that change the text raise revision_,
 * and loading a file goes through setText.
 */
#include "LineList.h"

#include "Error.h"
#include "Files.h"

#include <cstring>
#include <new>

namespace orv {

// Pieces "a" and "" count as 1 line, "a" and "b" as 2, and a lone empty piece as 0.
int MemoLines::count() const {
    std::size_t n = pieces_.size();
    if (pieces_.back().empty()) --n;
    return static_cast<int>(n);
}

Bytes MemoLines::get(long long i) const {
    if (i < 0 || i >= static_cast<long long>(pieces_.size())) return Bytes();
    const Bytes& piece = pieces_[static_cast<std::size_t>(i)];
    if (piece.size() > kMaxReadLength) return piece.substr(0, kMaxReadLength);
    return piece;
}

void MemoLines::set(long long i, const Bytes& line) {
    if (i < 0 || i >= static_cast<long long>(pieces_.size())) return;
    pieces_[static_cast<std::size_t>(i)] = line;
    ++revision_;
}

void MemoLines::append(const Bytes& line) {
    if (pieces_.back().empty()) {
        // Empty text, or a text ending with a line break: the line takes the empty last piece and
        // gets a break of its own.
        pieces_.back() = line;
        pieces_.emplace_back();
    } else {
        // The line becomes an unended last line: "b" appended to "a" gives no break after "b".
        pieces_.push_back(line);
    }
    ++revision_;
}

void MemoLines::clear() {
    pieces_.assign(1, Bytes());
    ++revision_;
}

void MemoLines::assign(const MemoLines& source) {
    clear();
    const int n = source.count();
    // One more than the lines, for the empty piece that append keeps at the end.
    pieces_.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        append(source.get(i));
}

void MemoLines::assignLines(const std::vector<Bytes>& lines) {
    clear();
    pieces_.reserve(lines.size() + 1);
    for (const Bytes& line : lines)
        append(line);
}

Bytes MemoLines::text() const {
    Bytes out;
    out.reserve(textSize());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (i) out += "\r\n";
        out += pieces_[i];
    }
    return out;
}

std::size_t MemoLines::textSize() const {
    // Two characters for each break between neighbours: "a", "b" and "" give 4 + 2 = 6.
    std::size_t size = 2 * (pieces_.size() - 1);
    for (const Bytes& p : pieces_)
        size += p.size();
    return size;
}

void MemoLines::setText(const Bytes& raw) {
    std::vector<Bytes> pieces;
    const char* data = raw.data();
    std::size_t n = raw.size();
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): it looks for the NUL, copies nothing
    if (const void* nul = std::memchr(data, '\0', n)) n = static_cast<const char*>(nul) - data;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        pieces.emplace_back(data + start, i - start);
        // CR LF is one break; without this skip its LF would end a second, empty line.
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // What follows the last break, even if empty: "a\r\nb\n" gives "a", "b" and "", and an empty
    // text gives one empty piece.
    pieces.emplace_back(data + start, n - start);
    pieces_ = std::move(pieces);
    ++revision_;
}

void MemoLines::loadFromFile(const Bytes& path, std::uint64_t limit) {
    try {
        Bytes data;
        switch (fileSystem().read(path, data, limit)) {
        case FileSystem::ReadResult::Ok:
            break;
        case FileSystem::ReadResult::TooLarge:
            throw EError::memoCapacity();
        case FileSystem::ReadResult::CannotOpen:
            throw EError::cannotOpen(path);
        }
        setText(data);
    } catch (const std::bad_alloc&) {
        // setText builds the new lines aside, so the old ones are still whole.
        throw EError::memoCapacity();
    }
}

void MemoLines::saveToFile(const Bytes& path) const {
    writeWholeFile(path, text());
}

const Bytes& ListLines::get(long long i) const {
    if (i < 0 || i >= static_cast<long long>(lines_.size())) throw EError::listIndex(i);
    return lines_[static_cast<std::size_t>(i)];
}

} // namespace orv
