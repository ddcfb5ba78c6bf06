// picture.cpp -- a presented frame written as an 8-bit indexed PNG, through libpng
#include "platform/core/picture.h"

#include <png.h>

#include <cstdint>
#include <cstdio>

bool core_write_indexed_png(std::FILE* file, const PresentFrame& frame, const char** why)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        *why = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *why = nullptr;                  // the write failed: the caller knows which file
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = png_color{frame.colours[i].red, frame.colours[i].green, frame.colours[i].blue};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int16_t y = 0; y < frame.height; ++y)
        png_write_row(png, frame.indices + static_cast<int64_t>(y) * frame.stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool core_write_indexed_png_file(const PresentFrame& frame, const char* path)
{
    if (frame.indices == nullptr || frame.width <= 0 || frame.height <= 0) {
        std::fprintf(stderr, "SkyRake: cannot write %s: the frame is empty\n", path);
        return false;
    }
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "SkyRake: cannot write %s\n", path);
        return false;
    }
    const char* why = nullptr;
    bool written = core_write_indexed_png(f, frame, &why);
    bool closed = std::fclose(f) == 0;
    if (!written && why != nullptr)
        std::fprintf(stderr, "SkyRake: cannot write %s: %s\n", path, why);
    else if (!written || !closed)
        std::fprintf(stderr, "SkyRake: cannot write %s\n", path);
    return written && closed;
}
