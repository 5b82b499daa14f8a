#pragma once

#include <cstdint>

namespace orv {

// What a block shows and records: its title over the items, the question under them and the
// heading of its part of the record. UTF-8 as written here; W() gives the window's text.
struct BlockSettings {
    const char* title;
    const char* question;
    const char* heading;
};

// The block of a phase from phase::Humanismo to phase::Psicanalise.
const BlockSettings& blockSettings(std::int32_t phase);

} // namespace orv
