// crc32.h -- the CRC-32 of the trace's pictures and lines, fast
//
// The value is zlib's crc32 (the polynomial 0x04C11DB7, reflected, inverted before and after),
// bit for bit: a trace's "view" field and a recording's checkpoints hold it. Where the processor
// has a carry-less multiply (PCLMULQDQ, looked for at run time) the bytes are folded 64 at a
// time with it; elsewhere (and for what is left over) zlib computes it.
#pragma once

#include <cstddef>
#include <cstdint>

// --- public routines --------------------------------------------------------------------------
// The CRC-32 of size bytes.
uint32_t crc32_of(const uint8_t* bytes, size_t size);
// The CRC-32 of the rows of a picture, one after the other: height rows of width bytes, each
// stride bytes after the one before.
uint32_t crc32_of_rows(const uint8_t* first, size_t width, size_t height, ptrdiff_t stride);
// Whether the carry-less fold is in use on this machine (the benchmarks say which they timed).
bool crc32_folds();
