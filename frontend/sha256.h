// sha256.h -- SHA-256 (FIPS 180-4) over bytes given in any pieces, and its hexadecimal digest
//
// A game's fingerprint is the SHA-256 of its trace's bytes: the same on every host, because the
// trace is. Bytes go in as they come; the digest of what went in so far can be read at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// --- types ------------------------------------------------------------------------------------
struct Sha256 {
    uint32_t state[8];
    uint8_t block[64];
    size_t filled;                 // bytes waiting in block
    uint64_t length;               // bytes taken in all
};

// --- public routines --------------------------------------------------------------------------
void sha256_start(Sha256& sha);
void sha256_add(Sha256& sha, const void* data, size_t size);
void sha256_add(Sha256& sha, std::string_view text);
// The 32 bytes of the digest of everything added so far (sha itself can take more after).
void sha256_digest(const Sha256& sha, uint8_t digest[32]);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(const Sha256& sha);
// The hex digest of one piece of bytes.
std::string sha256_hex_of(std::string_view text);
