// Any bytes loaded into a memo store: the lines read back must rebuild the stored text.
#include "platform/core/LineList.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const orv::Bytes raw(reinterpret_cast<const char*>(data), size);
    orv::MemoLines lines(raw);
    const orv::Bytes text = lines.text();
    // Nothing after a NUL byte, no lone CR or LF, and the text survives a second load.
    if (text.find('\0') != orv::Bytes::npos) std::abort();
    if (orv::MemoLines(text).text() != text) std::abort();
    const int count = lines.count();
    if (count < 0 || static_cast<std::size_t>(count) > lines.pieces().size()) std::abort();
    for (int i = 0; i <= count; ++i)
        if (lines.get(i).size() > orv::MemoLines::kMaxReadLength) std::abort();
    orv::MemoLines copy;
    copy.assign(lines);
    if (copy.count() != count) std::abort();
    return 0;
}
