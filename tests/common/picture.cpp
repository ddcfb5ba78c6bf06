// picture.cpp -- the tests' PNG reader, through libpng's own reading routines
#include "tests/common/picture.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// libpng reports errors by a long jump: everything it may skip over is plain data held here.
struct Reading {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // One pointer per picture row, aimed into the TestPicture's own indices or rgba buffer, so
    // that buffer must keep its size while libpng writes through them.
    std::vector<png_bytep> rows;
    std::string why;
};

void on_error(png_structp png, png_const_charp message)
{
    // The error pointer is the Reading that read_png gave to png_create_read_struct. The text is
    // stored before the jump because control doesn't come back here, and libpng requires that an
    // error handler never return.
    static_cast<Reading*>(png_get_error_ptr(png))->why = message;
    png_longjmp(png, 1);
}

// Drops warnings; with no handler given, libpng would print them to standard error.
void on_warning(png_structp, png_const_charp)
{
}

bool decode(Reading& r, TestPicture& p)
{
    // A direct call yields 0 and goes on. An error in a later libpng call lands here again with a
    // nonzero value, so this must stand before those calls.
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    p.width = static_cast<int>(png_get_image_width(r.png, r.info));
    p.height = static_cast<int>(png_get_image_height(r.png, r.info));
    p.colour_type = png_get_color_type(r.png, r.info);
    p.bit_depth = png_get_bit_depth(r.png, r.info);
    // All 256 colours exist even when the file lists fewer, so a pixel whose index lies past the
    // file's entries reads as black instead of running off the table.
    p.palette.assign(768, 0);
    png_colorp colours = nullptr;
    if (p.colour_type == PNG_COLOR_TYPE_PALETTE &&
        png_get_PLTE(r.png, r.info, &colours, &p.palette_entries) != 0) {
        for (int i = 0; i < p.palette_entries && i < 256; ++i) {
            p.palette[size_t(i) * 3] = colours[i].red;
            p.palette[size_t(i) * 3 + 1] = colours[i].green;
            p.palette[size_t(i) * 3 + 2] = colours[i].blue;
        }
    }
    const size_t pixels = size_t(p.width) * size_t(p.height);
    p.rgba.assign(pixels * 4, 0);
    r.rows.resize(size_t(p.height));
    // Palette pictures of 1, 2 or 4 bits take the other branch: they are expanded to colours, and
    // indices stays empty.
    if (p.colour_type == PNG_COLOR_TYPE_PALETTE && p.bit_depth == 8) {
        // The indices as they are, then their colours (fully opaque).
        png_set_interlace_handling(r.png);
        png_read_update_info(r.png, r.info);
        p.indices.assign(pixels, 0);
        for (int y = 0; y < p.height; ++y)
            r.rows[size_t(y)] = p.indices.data() + size_t(y) * size_t(p.width);
        png_read_image(r.png, r.rows.data());
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* c = &p.palette[size_t(p.indices[i]) * 3];
            p.rgba[i * 4] = c[0];
            p.rgba[i * 4 + 1] = c[1];
            p.rgba[i * 4 + 2] = c[2];
            p.rgba[i * 4 + 3] = 255;
        }
    } else {
        // Any other kind as 8-bit red, green, blue and alpha.
        png_set_expand(r.png);
        png_set_strip_16(r.png);
        png_set_gray_to_rgb(r.png);
        // Fills in opaque alpha only where the pixels have none by now; transparency that
        // png_set_expand turned into alpha is kept.
        png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(r.png);
        png_read_update_info(r.png, r.info);
        // The row pointers below are width * 4 bytes apart, so a longer row would overwrite the
        // next one and the last would leave the buffer. A width of 10 must give 40.
        if (png_get_rowbytes(r.png, r.info) != size_t(p.width) * 4) {
            r.why = "unexpected row size";
            return false;
        }
        for (int y = 0; y < p.height; ++y)
            r.rows[size_t(y)] = p.rgba.data() + size_t(y) * size_t(p.width) * 4;
        png_read_image(r.png, r.rows.data());
    }
    // Reads on to the end chunk, so a file damaged after its pixels still fails.
    png_read_end(r.png, nullptr);
    return true;
}

} // namespace

bool read_png(const std::string& path, TestPicture* picture, std::string* why)
{
    *picture = TestPicture{};
    Reading r;
    r.file = std::fopen(path.c_str(), "rb");
    if (r.file == nullptr) {
        if (why != nullptr)
            *why = "cannot open " + path;
        return false;
    }
    png_byte signature[8] = {};
    bool ok = std::fread(signature, 1, 8, r.file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
    if (!ok)
        r.why = "not a PNG";
    // libpng is not told that eight bytes were consumed, so it must find the signature again at
    // the start.
    std::rewind(r.file);
    if (ok) {
        r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning);
        if (r.png != nullptr)
            r.info = png_create_info_struct(r.png);
        ok = r.png != nullptr && r.info != nullptr && decode(r, *picture);
        // Runs after success and failure alike, since a libpng error returns through decode
        // instead of leaving this function.
        png_destroy_read_struct(&r.png, &r.info, nullptr);
    }
    std::fclose(r.file);
    if (!ok) {
        if (why != nullptr)
            *why = path + ": " + (r.why.empty() ? "cannot be read" : r.why);
        *picture = TestPicture{};
    }
    return ok;
}
