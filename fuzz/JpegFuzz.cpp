// Any bytes as a picture: a decoded picture of the size kept, or the JPEG error.
#include "platform/core/Error.h"
#include "session/Jpeg.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    try {
        // The feedback pictures' area: most inputs are larger, so their rows below it are
        // skipped and their columns right of it cut.
        const orv::Picture p = orv::decodeJpeg(data, size, orv::PictureArea{121, 121});
        if (p.rgb.size() != static_cast<std::size_t>(p.width) * p.height * 3) std::abort();
    } catch (const orv::EError&) {
    }
    return 0;
}
