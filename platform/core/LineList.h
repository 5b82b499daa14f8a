#pragma once

#include "Text.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace orv {

// A memo-held line list: one text whose lines are the stretches between CR LF breaks. The text is
// kept as its pieces, so reading, replacing and appending a line never rescans the whole text.
class MemoLines {
public:
    static constexpr std::size_t kMaxReadLength = 4096;

    MemoLines() = default;
    explicit MemoLines(const Bytes& text) { setText(text); }

    // Lines of the text, not counting the one empty piece after a final line break.
    int count() const;
    // At most the first 4096 characters of line i; past the end an empty text.
    Bytes get(long long i) const;
    // Replaces an existing piece (the empty one after a final break included); past it, nothing.
    void set(long long i, const Bytes& line);
    void append(const Bytes& line);
    void clear();
    // Empties the store, then appends each of the source's lines.
    void assign(const MemoLines& source);
    void assignLines(const std::vector<Bytes>& lines);
    // Takes the other list's lines without copying them.
    void take(MemoLines&& other) {
        pieces_ = std::move(other.pieces_);
        other.pieces_.assign(1, Bytes());
        ++revision_;
    }

    // The whole text: pieces joined by CR LF.
    Bytes text() const;
    // Replaces the text; CR LF, LF and CR each end a line, and the text ends at a NUL byte.
    void setText(const Bytes& raw);
    std::size_t textSize() const;

    // Loads a file whole ("Cannot open file %s" when it cannot be read). A file of more than
    // limit bytes is not read, and a text that memory cannot hold is not kept: both raise "Text
    // exceeds memo capacity". On every failure the store is unchanged.
    void loadFromFile(const Bytes& path,
                      std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());
    // Writes the text byte for byte ("Cannot create file %s", "Stream write error").
    void saveToFile(const Bytes& path) const;

    // Grows on every change, so a view can tell whether it must redraw the text.
    std::uint64_t revision() const { return revision_; }
    const std::vector<Bytes>& pieces() const { return pieces_; }

private:
    std::vector<Bytes> pieces_{Bytes()};
    std::uint64_t revision_ = 0;
};

// A list-box-held line list: reading outside its lines is an error.
class ListLines {
public:
    int count() const { return static_cast<int>(lines_.size()); }
    const Bytes& get(long long i) const;
    void append(Bytes line) {
        lines_.push_back(std::move(line));
        ++revision_;
    }
    void clear() {
        lines_.clear();
        ++revision_;
    }
    void reserve(std::size_t n) { lines_.reserve(n); }
    // Takes the given lines in place of its own.
    void assign(std::vector<Bytes> lines) {
        lines_ = std::move(lines);
        ++revision_;
    }
    const std::vector<Bytes>& lines() const { return lines_; }
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<Bytes> lines_;
    std::uint64_t revision_ = 0;
};

} // namespace orv
