/*
 * Checks SHA-256 against known digests, then that a message fed in pieces hashes like the whole
 * one, and that an object can be used again after Finish. The last two tests take the one-shot Hex
 * as their reference, so they mean little unless the known vectors pass.
 */
#include "engine/platform/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel {
namespace {

TEST(Sha256Test, KnownVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256::Hex(c.message), c.digest) << "length " << c.message.size();
    }
}

TEST(Sha256Test, PiecesAroundBlockEdgesMatchTheWholeMessage) {
    std::string message;
    for (int i = 0; i < 300; ++i) {
        // Multiples of 7 modulo 256 repeat only after 256 bytes, so neighbouring pieces differ and
        // a lost or swapped one changes the digest.
        message.push_back(static_cast<char>(i * 7));
    }
    // Lengths 55, 56 and 64 put the length field on either side of a block boundary.
    for (size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 300u}) {
        const std::string whole = Sha256::Hex(std::string_view(message).substr(0, length));
        // Single bytes, a size that does not divide the 64-byte block, and exactly one block.
        for (size_t split : {1u, 13u, 64u}) {
            Sha256 hash;
            // The last piece is cut to fit: 55 bytes by 13 go in as four pieces of 13 and one of
            // 3. For length 0 the loop does not run, so Finish is called without an Update.
            for (size_t at = 0; at < length; at += split) {
                hash.Update(std::string_view(message).substr(at, std::min(split, length - at)));
            }
            EXPECT_EQ(Sha256::ToHex(hash.Finish()), whole) << "length " << length << " split " << split;
        }
    }
}

TEST(Sha256Test, FinishStartsANewMessage) {
    Sha256 hash;
    hash.Update("something else");
    hash.Finish();
    hash.Update("abc");
    EXPECT_EQ(Sha256::ToHex(hash.Finish()), Sha256::Hex("abc"));
}

}  // namespace
}  // namespace tessel
