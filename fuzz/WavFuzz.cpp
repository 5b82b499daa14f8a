// Any bytes as a sound file: the check answers without reading outside the data.
#include "session/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    orv::isPlayableWavData(data, size);
    return 0;
}
