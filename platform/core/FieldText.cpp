/*
 * Converts between the UTF-16 text of a field and the model's one-byte text. fieldKeeps and
 * fieldShows are the two directions, and the typing and caret checks are built on going through
 * both and comparing the result.
 */
#include "FieldText.h"

namespace orv {

namespace {

bool highSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool lowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

Bytes fieldKeeps(std::u16string_view held) {
    Bytes out;
    out.reserve(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        const char16_t u = held[i];
        // A pair is taken as a whole before lone halves are looked at, so it yields one "?" and
        // not two.
        if (highSurrogate(u) && i + 1 < held.size() && lowSurrogate(held[i + 1])) {
            // No character outside the Basic Multilingual Plane is in the code page.
            ++i;
            out += '?';
        } else if (highSurrogate(u) || lowSurrogate(u)) {
            out += '?';
        } else {
            out += static_cast<char>(unicodeToCp1252(u));
        }
    }
    return singleLine(out);
}

std::u16string pastedLine(std::u16string_view pasted) {
    std::u16string out;
    out.reserve(pasted.size());
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const char16_t u = pasted[i];
        // The LF is skipped while u still holds the CR, so "a\r\nb" becomes "a b" with a single
        // blank.
        if (u == u'\r' && i + 1 < pasted.size() && pasted[i + 1] == u'\n') ++i;
        out.push_back(u == u'\r' || u == u'\n' ? u' ' : u);
    }
    return out;
}

std::u16string fieldShows(const Bytes& text) {
    std::u16string out;
    out.reserve(text.size());
    // Every character of the code page lies in the Basic Multilingual Plane: one unit each.
    for (const char c : text)
        out.push_back(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

bool fieldHoldsAsTyped(std::u16string_view held) {
    for (std::size_t i = 0; i < held.size(); ++i)
        if (highSurrogate(held[i]) && (i + 1 == held.size() || !lowSurrogate(held[i + 1])))
            return true;
    // A typed character outside the code page comes back as "?", differs from what is held, and
    // gives false.
    return fieldShows(fieldKeeps(held)) == held;
}

std::optional<std::size_t> fieldCaret(std::u16string_view held, std::size_t caret,
                                      std::u16string_view shows) {
    if (fieldShows(fieldKeeps(held)) != shows) return std::nullopt;
    // Each kept byte shows as one unit, so the byte count of the text before the caret is the new
    // caret. With "a", a surrogate pair and "b", caret 3 becomes 2; a caret inside the pair also
    // becomes 2.
    return fieldKeeps(held.substr(0, caret < held.size() ? caret : held.size())).size();
}

} // namespace orv
