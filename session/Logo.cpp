#include "Logo.h"

namespace orv {

const std::vector<unsigned char>& logoJpeg() {
    // Logo.inc is written by tools/make_samples.py; draw a new logo there, not here.
    static const std::vector<unsigned char> bytes{
#include "Logo.inc"
    };
    return bytes;
}

} // namespace orv
