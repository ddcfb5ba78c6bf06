// picture.cpp -- a presented frame written as an 8-bit indexed PNG, through libpng
#include "platform/core/picture.h"

#include "files/files.h"
#include "files/shown.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// libpng's bytes into memory.
void append_bytes(png_structp png, png_bytep data, png_size_t size)
{
    // The io pointer is the vector that core_encode_indexed_png hands to png_set_write_fn. libpng
    // delivers the file in many pieces, so each is added at the end.
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

// Memory needs no flushing, but a null flush function would make libpng fall back on its own,
// which takes the io pointer for a FILE.
void no_flush(png_structp) {}

} // namespace

bool core_encode_indexed_png(const PresentFrame& frame, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // A libpng error in any call below jumps back here. png and info are set before this point and
    // not changed after it, so they can still be freed; bytes may then hold part of a file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = png_color{frame.colours[i].red, frame.colours[i].green, frame.colours[i].blue};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    // Rows start stride bytes apart but only width bytes of each are read: with width 320 and
    // stride 384, row 2 starts at byte 768.
    for (int16_t y = 0; y < frame.height; ++y)
        png_write_row(png, frame.indices + static_cast<int64_t>(y) * frame.stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool core_write_indexed_png_file(const PresentFrame& frame, const char* path, std::string* why)
{
    auto failed = [&](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        else
            std::fprintf(stderr, "SkyRake: cannot write %s: %s\n", printable(path).c_str(),
                         reason.c_str());
        return false;
    };
    // Tested before encoding, because libpng refuses a zero size through its error jump, which
    // would be reported below as lack of memory.
    if (frame.indices == nullptr || frame.width <= 0 || frame.height <= 0)
        return failed("the frame is empty");
    std::vector<uint8_t> bytes;
    if (!core_encode_indexed_png(frame, &bytes))
        return failed("out of memory");
    // The whole picture or none: a file that could not be written whole is not left behind.
    int error_number = 0;
    // The path is first touched here, so a failed encoding leaves any earlier file as it was.
    if (!output_save(path, bytes.data(), bytes.size(), &error_number))
        return failed(std::strerror(error_number));
    return true;
}
