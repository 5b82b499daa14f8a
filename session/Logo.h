#pragma once

#include <vector>

namespace orv {

// The lab's logo (171x73, baseline JPEG) built into the program, so the start screen shows it
// even when the materials folder holds nothing else.
const std::vector<unsigned char>& logoJpeg();

} // namespace orv
