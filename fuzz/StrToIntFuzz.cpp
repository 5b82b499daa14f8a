// Any text through the whole-number conversion: a value or the conversion error, nothing else,
// and plain decimal texts give the value they spell.
#include "platform/core/Error.h"
#include "platform/core/Text.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const orv::Bytes text(reinterpret_cast<const char*>(data), size);
    try {
        const std::int32_t value = orv::StrToInt(text);
        bool decimal = !text.empty();
        for (char c : text)
            decimal = decimal && c >= '0' && c <= '9';
        if (decimal && text.size() < 10 && std::to_string(value) != std::to_string(std::stol(text)))
            std::abort();
    } catch (const orv::EError& e) {
        if (e.message() != "'" + text + "' is not a valid integer value") std::abort();
    }
    return 0;
}
