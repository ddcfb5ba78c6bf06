// fuzz_pcx.cpp -- libFuzzer target: any bytes through the PCX decoder, into a guarded area
//
// The picture goes where the game puts the tile sheet (0, 480 of the 352 x 727 surface) and,
// in a second decode, into a small area that it overlaps on every side. Bytes around each area
// are guards: the decoder must never touch them, and must write nothing at all for a picture
// it refuses. A palette comes only from a block where it belongs. AddressSanitizer catches any
// read outside the input.
#include "platform/core/pcx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t FILL = 0xFF;
constexpr uint8_t GUARD = 0xA5;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_pcx: %s\n", what);
        std::abort();
    }
}

// Decodes into a width x height area inside a buffer with `pad` guard bytes on every side.
void decode_into(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t left,
                 int32_t top)
{
    constexpr int32_t pad = 8;
    const int32_t stride = width + 2 * pad;
    std::vector<uint8_t> buffer(static_cast<size_t>(stride) * (height + 2 * pad), GUARD);
    uint8_t* area = buffer.data() + static_cast<size_t>(pad) * stride + pad;
    for (int32_t y = 0; y < height; ++y)
        std::memset(area + static_cast<size_t>(y) * stride, FILL, static_cast<size_t>(width));

    PcxTarget target{area, stride, width, height, left, top};
    PcxInfo info;
    PcxStatus status = pcx_decode(data, size, &target, &info);

    // Row by row: the guards around the area, and whether anything inside was written.
    const std::vector<uint8_t> guards(static_cast<size_t>(stride), GUARD);
    const std::vector<uint8_t> fill(static_cast<size_t>(width), FILL);
    bool written = false;
    for (int32_t y = -pad; y < height + pad; ++y) {
        const uint8_t* row = area + static_cast<ptrdiff_t>(y) * stride - pad;
        if (y < 0 || y >= height) {
            check(std::memcmp(row, guards.data(), guards.size()) == 0,
                  "a pixel was written above or below the area");
            continue;
        }
        check(std::memcmp(row, guards.data(), pad) == 0 &&
                  std::memcmp(row + pad + width, guards.data(), pad) == 0,
              "a pixel was written beside the area");
        written = written || std::memcmp(row + pad, fill.data(), fill.size()) != 0;
    }
    const bool block = size >= 128 + 769 && data[size - 769] == 12;
    static const uint8_t no_colours[768] = {};
    if (status == PcxStatus::bad_header) {
        check(!written, "a refused picture wrote pixels");
        check(!info.has_palette, "a refused picture gave a palette");
    } else {
        check(info.has_palette == block, "a palette without its block, or a block not taken");
        check(std::memcmp(info.palette, block ? data + size - 768 : no_colours, 768) == 0,
              "the palette is neither the file's last 768 bytes nor empty");
        check(info.lines_done >= 0 && info.lines_done <= info.height, "lines_done out of range");
        check((status == PcxStatus::ok) == (info.lines_done == info.height),
              "the status and the decoded lines disagree");
    }

    PcxInfo inspected;
    PcxStatus first = pcx_inspect(data, size, &inspected);
    check((first == PcxStatus::ok) == (status == PcxStatus::ok || status == PcxStatus::short_data),
          "inspect and decode disagree about the header");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decode_into(data, size, 352, 727 - 480, 0, 0);   // the tile sheet's place, from its top row
    decode_into(data, size, 23, 11, -5, -3);         // cut on the left and at the top
    pcx_decode(data, size, nullptr, nullptr);        // no target at all
    return 0;
}
