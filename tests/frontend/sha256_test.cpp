// sha256_test.cpp -- SHA-256 against the standard's own examples, whole and in pieces
#include "frontend/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
    std::string text;
    const char* digest;
};

// FIPS 180-4's examples and NIST's long messages: one block, two blocks, the padding's edge
// (56 bytes leave no room for the length), a million bytes.
const Vector VECTORS[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
     "mnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, GivesTheStandardsDigests)
{
    for (const Vector& v : VECTORS)
        EXPECT_EQ(sha256_hex_of(v.text), v.digest) << v.text.size() << " bytes";
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    for (const Vector& v : VECTORS) {
        for (size_t piece : {size_t{1}, size_t{3}, size_t{55}, size_t{63}, size_t{64}, size_t{65}, size_t{1000}}) {
            Sha256 sha;
            sha256_start(sha);
            for (size_t at = 0; at < v.text.size(); at += piece) {
                sha256_add(sha, std::string_view(v.text).substr(at, piece));
                // A digest read on the way leaves the sum as it was.
                if (at == piece)
                    (void)sha256_hex(sha);
            }
            EXPECT_EQ(sha256_hex(sha), v.digest) << v.text.size() << " bytes in pieces of " << piece;
        }
    }
}

} // namespace
