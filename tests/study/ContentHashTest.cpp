// The digest that tells two copies of one record from two records, on the published SHA-256 test
// texts and on a record's kind of bytes (Windows-1252, a NUL, CR LF).
#include "study/ContentHash.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::study {
namespace {

TEST(ContentHash, GivesTheSha256OfEveryByte) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"Jo\xE3o\0\r\n\xFF"s, "ec505fd93640b76fec37c87ff11584468217a08086c947770a439190b79eaa44"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sha256Hex(c.bytes), c.hex) << c.bytes.size() << " bytes";
}

} // namespace
} // namespace orv::study
