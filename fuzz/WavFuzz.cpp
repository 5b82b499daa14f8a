// Any bytes as a sound file: the check answers without reading outside the data.
#include "session/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // Only that it returns without a fault counts.
    static_cast<void>(orv::isPlayableWavData(data, size));
    return 0;
}
