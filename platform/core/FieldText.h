#pragma once

#include "Text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// A one-line field on any toolkit: what the model keeps of the text the field holds, and where
// its caret goes when it is given the model's text again. Every toolkit holds a field's text as
// UTF-16 and counts its caret in UTF-16 units; so does this.

// The model's text of what a field holds: one "?" for each character the code page cannot hold
// (a surrogate pair is one character, and so is a lone surrogate), and one blank for each line
// break, as a paste may bring.
Bytes fieldKeeps(std::u16string_view held);

// What a paste puts into a one-line field: the text with one blank for each line break (CR LF,
// CR or LF), the same blank the model keeps, where a toolkit's own field would cut the text at
// its first line break.
std::u16string pastedLine(std::u16string_view pasted);

// The text a field shows for the model's.
std::u16string fieldShows(const Bytes& text);

// Whether a field may go on holding what was typed into it, rather than the model's text: it
// shows what the model keeps, or a character has come in its first half only (a high surrogate,
// whose pair the next key message brings) and is not to be replaced before it is whole.
bool fieldHoldsAsTyped(std::u16string_view held);

// Where a field's caret goes, in UTF-16 units, when the field held `held` with its caret at
// `caret` and is given the text `shows` (the model's, as the field shows it): after the same
// characters, so that what is typed next goes where it was typed. nullopt when what it held is
// not what the model keeps of it: the caret is the toolkit's to place.
std::optional<std::size_t> fieldCaret(std::u16string_view held, std::size_t caret,
                                      std::u16string_view shows);

} // namespace orv
