// stretch_test.cpp -- the nearest-neighbour stretch and where the view goes in each scaling mode
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Stretch

// Past the target's last column and row, and past the scratch row, a guard of pixels that the
// scaling must leave as they are: a write past either fails a plain build, not only a
// sanitizer's.
constexpr int32_t GUARD = 3;
constexpr uint32_t GUARD_PIXEL = 0x5A5A5A5A;

// Stretches src over a target of the given size at rect and returns the target, which starts
// filled with 0xEEEEEEEE so that untouched pixels show.
std::vector<uint32_t> stretch(const std::vector<uint32_t>& src, int32_t src_width,
                              int32_t src_height, int32_t target_width, int32_t target_height,
                              StretchRect rect)
{
    const int32_t stride = target_width + GUARD;
    std::vector<uint32_t> guarded(static_cast<size_t>(stride) * (target_height + GUARD), GUARD_PIXEL);
    for (int32_t y = 0; y < target_height; ++y)
        std::fill_n(guarded.begin() + static_cast<ptrdiff_t>(y) * stride, target_width, 0xEEEEEEEE);
    size_t width = static_cast<size_t>(rect.width > 0 ? rect.width : 0);
    std::vector<int32_t> columns(width);
    std::vector<uint32_t> scratch(width + GUARD, GUARD_PIXEL);
    stretch_columns(columns.data(), rect.width, src_width);
    stretch_pixels(src.data(), src_width, src_width, src_height, guarded.data(), stride,
                   target_width, target_height, rect, columns.data(), scratch.data());
    std::vector<uint32_t> target;
    for (int32_t y = 0; y < target_height + GUARD; ++y)
        for (int32_t x = 0; x < stride; ++x) {
            const uint32_t pixel = guarded[static_cast<size_t>(y) * stride + x];
            if (x < target_width && y < target_height)
                target.push_back(pixel);
            else
                EXPECT_EQ(pixel, GUARD_PIXEL) << "written past the target, at " << x << "," << y;
        }
    for (size_t x = width; x < scratch.size(); ++x)
        EXPECT_EQ(scratch[x], GUARD_PIXEL) << "written past the scratch row, at " << x;
    return target;
}

// The expected values follow source = target * source size / target size, rounded down, for
// columns and rows alike. Widening 3 to 7 reads columns 0, 0, 0, 1, 1, 2, 2, hence 1, 1, 1, 2, 2,
// 3, 3; shrinking 4 to 2 reads columns 0 and 2, hence 1 and 3.
TEST(SdlStretch, EachAxisIsScaledOnItsOwn)
{
    struct Case {
        const char* name;
        int32_t src_width, src_height;
        std::vector<uint32_t> src;
        int32_t width, height;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"same size is a copy", 2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
        {"twice the size doubles every pixel", 2, 2, {1, 2, 3, 4}, 4, 4,
         {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
        {"uneven widening repeats the earlier columns", 3, 1, {1, 2, 3}, 7, 1,
         {1, 1, 1, 2, 2, 3, 3}},
        {"only one axis grows", 2, 2, {1, 2, 3, 4}, 2, 3, {1, 2, 1, 2, 3, 4}},
        {"shrinking drops columns and rows", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, {1, 3}},
        {"one pixel shows the top-left one", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stretch(c.src, c.src_width, c.src_height, c.width, c.height,
                          StretchRect{0, 0, c.width, c.height}),
                  c.expected)
            << c.name;
    }
}

// Clipping must not restart the scale at the target's edge. With the rect at (-2, -1), target
// pixel (1, 0) is rect pixel (3, 1), which shows source value 2; a stretch begun afresh at the
// edge would show 1 there.
TEST(SdlStretch, RectPastTheTargetsEdgesKeepsItsScaleAndWritesOnlyInside)
{
    // A 3 x 2 view stretched over a 7 x 5 rect; the same rect shifted so that it hangs over
    // each edge of a 5 x 3 target must show exactly the matching window of the whole stretch.
    std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6};
    // The reference is made with a target of exactly the rect's size, so nothing is clipped in it.
    std::vector<uint32_t> whole = stretch(src, 3, 2, 7, 5, StretchRect{0, 0, 7, 5});
    struct Case {
        const char* name;
        int32_t x, y;
    } cases[] = {
        {"over the left and top edges", -2, -1},
        {"over the right and bottom edges", 1, 1},
        {"over every edge", -1, -1},
        {"wholly outside to the right", 5, 0},
        {"wholly outside above", 0, -5},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> target = stretch(src, 3, 2, 5, 3, StretchRect{c.x, c.y, 7, 5});
        for (int32_t ty = 0; ty < 3; ++ty)
            for (int32_t tx = 0; tx < 5; ++tx) {
                // Turns a target position into one inside the rect; it is negative to the left of
                // the rect or above it.
                int32_t rx = tx - c.x, ry = ty - c.y;
                bool in_rect = rx >= 0 && rx < 7 && ry >= 0 && ry < 5;
                // whole is indexed only when the position is in the rect, with 7 as its row
                // length. Elsewhere the filling must have survived.
                uint32_t expected = in_rect ? whole[static_cast<size_t>(ry * 7 + rx)] : 0xEEEEEEEE;
                EXPECT_EQ(target[static_cast<size_t>(ty * 5 + tx)], expected)
                    << c.name << " at " << tx << "," << ty;
            }
    }
}

// Covers a rect without width, a rect without height and a view without width. In the last case
// four columns are still asked for from a source width of 0, so the column sums must cope with a
// zero size.
TEST(SdlStretch, EmptyRectOrViewWritesNothing)
{
    std::vector<uint32_t> src = {1, 2, 3, 4};
    // Twelve pixels, for the 4 x 3 target used in each call.
    std::vector<uint32_t> untouched(12, 0xEEEEEEEE);
    EXPECT_EQ(stretch(src, 2, 2, 4, 3, StretchRect{0, 0, 0, 3}), untouched);
    EXPECT_EQ(stretch(src, 2, 2, 4, 3, StretchRect{0, 0, 4, 0}), untouched);
    EXPECT_EQ(stretch(src, 0, 2, 4, 3, StretchRect{0, 0, 4, 3}), untouched);
}

// ---------------------------------------------------------------------------------------------
// Scaling: where the view goes in each mode

TEST(SdlScaling, EachModePutsTheViewWhereItBelongs)
{
    // Aspect gives the view a 4:3 shape, although 320 x 200 is not 4:3 in pixels: in 900 x 500 the
    // width is 500 * 4 / 3 = 666 and the left bar (900 - 666) / 2 = 117. Integer takes the smaller
    // whole factor: 1600 x 450 allows 5 across but 2 down, so 640 x 400. Below one whole factor it
    // fits the view's own 8:5 shape, so a width of 160 gives a height of 100.
    struct Case {
        const char* name;
        ScaleMode mode;
        StretchRect area;
        StretchRect expected;
    } cases[] = {
        {"stretch is the whole area, any shape", ScaleMode::stretch, {0, 0, 900, 500},
         {0, 0, 900, 500}},
        {"stretch keeps the area's place", ScaleMode::stretch, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"aspect in a wide area: bars left and right", ScaleMode::aspect, {0, 0, 900, 500},
         {117, 0, 666, 500}},
        {"aspect in a tall area: bars above and below", ScaleMode::aspect, {0, 0, 1280, 1024},
         {0, 32, 1280, 960}},
        {"aspect in a 4:3 area fills it", ScaleMode::aspect, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"aspect is centred in an offset area", ScaleMode::aspect, {100, 50, 400, 600},
         {100, 200, 400, 300}},
        {"aspect in a sliver is never empty", ScaleMode::aspect, {0, 0, 1, 500}, {0, 249, 1, 1}},
        {"integer: twice in 900 x 500", ScaleMode::integer, {0, 0, 900, 500}, {130, 50, 640, 400}},
        {"integer: four times in 1280 x 1024", ScaleMode::integer, {0, 0, 1280, 1024},
         {0, 112, 1280, 800}},
        {"integer: the narrower side decides", ScaleMode::integer, {0, 0, 1600, 450},
         {480, 25, 640, 400}},
        {"integer: exactly once", ScaleMode::integer, {0, 0, 320, 200}, {0, 0, 320, 200}},
        {"integer: too small for once keeps the view's shape", ScaleMode::integer,
         {0, 0, 160, 200}, {0, 50, 160, 100}},
    };
    for (const Case& c : cases) {
        StretchRect got = view_rect(c.mode, c.area, 320, 200);
        // The fields are compared one by one, so a failure tells which of them is off.
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

TEST(SdlScaling, TheSwitchKeyGoesRoundEveryMode)
{
    ScaleMode mode = ScaleMode::stretch;
    std::vector<ScaleMode> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(mode);
        mode = next_scale_mode(mode);
    }
    EXPECT_EQ(seen, (std::vector<ScaleMode>{ScaleMode::stretch, ScaleMode::aspect,
                                            ScaleMode::integer, ScaleMode::sharp,
                                            ScaleMode::stretch}));
}

// A rect may hang over the buffer or miss it altogether. Where it covers everything nothing is
// cleared, and where it is empty or outside the whole buffer goes to 0.
TEST(SdlScaling, OnlyWhatLiesOutsideTheViewIsCleared)
{
    struct Case {
        const char* name;
        StretchRect rect;
    } cases[] = {
        {"centred", {2, 1, 3, 2}},
        {"touching the left and top", {0, 0, 2, 3}},
        {"hanging over every edge", {-1, -1, 9, 9}},
        {"wholly outside", {8, 0, 3, 3}},
        {"empty", {2, 2, 0, 0}},
    };
    constexpr int W = 7, H = 4;
    for (const Case& c : cases) {
        // The filling is not 0, so a cleared pixel can be told from one left alone.
        std::vector<uint32_t> pixels(W * H, 0xEEEEEE);
        clear_outside(pixels.data(), W, W, H, c.rect);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The right and bottom edges are exclusive: the centred rect {2, 1, 3, 2} keeps
                // columns 2 to 4 of rows 1 and 2, six pixels, and the other 22 of the 28 must be
                // 0.
                bool inside = x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y &&
                              y < c.rect.y + c.rect.height;
                EXPECT_EQ(pixels[y * W + x], inside ? 0xEEEEEEu : 0u)
                    << c.name << " at " << x << "," << y;
            }
    }
}

} // namespace

// --- the sharp scaling -------------------------------------------------------------------------

namespace {

// The sharp scaling as its definition says, step by step and slowly: the view enlarged factor
// times into a picture of its own, then each target pixel's centre placed in it (exactly, as a
// fraction), its two neighbours across and down mixed by the fraction in 256ths, rounded to
// the nearest 256th, colour by colour.
std::vector<uint32_t> sharp_reference(const std::vector<uint32_t>& src, int32_t sw, int32_t sh,
                                      int32_t width, int32_t height)
{
    const int32_t k = std::max(1, std::min(width / sw, height / sh));
    const int32_t ew = sw * k, eh = sh * k;
    std::vector<uint32_t> enlarged(static_cast<size_t>(ew) * eh);
    for (int32_t y = 0; y < eh; ++y)
        for (int32_t x = 0; x < ew; ++x)
            enlarged[static_cast<size_t>(y) * ew + x] = src[static_cast<size_t>(y / k) * sw + x / k];
    // Where target pixel t of size falls in an enlarged axis of n: the pixel left of its centre
    // and the weight of the one right of it.
    auto place = [](int32_t t, int32_t size, int32_t n, int32_t* at, int32_t* weight) {
        // Centre at (t + 1/2) * n / size - 1/2 = ((2t + 1) n - size) / (2 size).
        const int64_t num = (2 * int64_t{t} + 1) * n - size, den = 2 * int64_t{size};
        int64_t whole = num / den;
        if (num < 0 && whole * den != num)
            --whole;                      // toward minus infinity
        int64_t rest = num - whole * den;
        if (whole < 0) {
            whole = 0;
            rest = 0;
        }
        if (whole >= n - 1) {
            whole = n - 1;
            rest = 0;
        }
        *at = static_cast<int32_t>(whole);
        *weight = static_cast<int32_t>((rest * 512 + den) / (2 * den));   // rest / den, rounded
    };
    auto channel_mix = [](uint32_t a, uint32_t b, int32_t w) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            out |= ((ca * (256 - w) + cb * w) / 256) << shift;
        }
        return out;
    };
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        int32_t py = 0, wy = 0;
        place(y, height, eh, &py, &wy);
        const int32_t py1 = std::min(py + 1, eh - 1);
        for (int32_t x = 0; x < width; ++x) {
            int32_t px = 0, wx = 0;
            place(x, width, ew, &px, &wx);
            const int32_t px1 = std::min(px + 1, ew - 1);
            auto at = [&](int32_t yy, int32_t xx) { return enlarged[static_cast<size_t>(yy) * ew + xx]; };
            const uint32_t top = channel_mix(at(py, px), at(py, px1), wx);
            const uint32_t bottom = channel_mix(at(py1, px), at(py1, px1), wx);
            out[static_cast<size_t>(y) * width + x] = channel_mix(top, bottom, wy);
        }
    }
    return out;
}

} // namespace

TEST(SdlScaling, SharpMatchesItsDefinitionPixelForPixel)
{
    // A view whose every pixel differs from its neighbours in every colour.
    const int32_t sw = 32, sh = 20;
    std::vector<uint32_t> src(static_cast<size_t>(sw) * sh);
    for (int32_t i = 0; i < sw * sh; ++i)
        src[static_cast<size_t>(i)] = static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);
    struct Case {
        const char* name;
        int32_t width, height;
    };
    for (const Case c : {Case{"a whole multiple: nothing mixes", 96, 60},
                         Case{"4:3 of a wide window", 107, 80},
                         Case{"just over twice", 67, 43},
                         Case{"smaller than the view", 25, 13},
                         Case{"tall and narrow", 40, 97},
                         Case{"1440 x 1080 of 320 x 200 in small", 144, 108}}) {
        const int32_t k = std::max(1, std::min(c.width / sw, c.height / sh));
        std::vector<int32_t> cf(static_cast<size_t>(c.width)), rf(static_cast<size_t>(c.height));
        std::vector<uint16_t> cw(cf.size()), rw(rf.size());
        sharp_taps(cf.data(), cw.data(), c.width, sw, k);
        sharp_taps(rf.data(), rw.data(), c.height, sh, k);
        // Drawn into a target larger than the view, at an offset, over a colour of its own.
        const int32_t tw = c.width + 7, th = c.height + 5;
        std::vector<uint32_t> target(static_cast<size_t>(tw) * th, 0xABCDEF);
        std::vector<uint32_t> scratch(2 * static_cast<size_t>(c.width));
        const StretchRect rect{3, 2, c.width, c.height};
        sharp_pixels(src.data(), sw, sw, sh, target.data(), tw, tw, th, rect, cf.data(),
                     cw.data(), rf.data(), rw.data(), scratch.data());
        const std::vector<uint32_t> expected = sharp_reference(src, sw, sh, c.width, c.height);
        int wrong = 0;
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x) {
                const bool inside = x >= 3 && x < 3 + c.width && y >= 2 && y < 2 + c.height;
                const uint32_t want =
                    inside ? expected[static_cast<size_t>(y - 2) * c.width + (x - 3)] : 0xABCDEF;
                if (target[static_cast<size_t>(y) * tw + x] != want && ++wrong <= 3)
                    ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " is " << std::hex
                                  << target[static_cast<size_t>(y) * tw + x] << ", not " << want;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        if (c.width % sw == 0 && c.height % sh == 0) {
            for (uint16_t w : cw)
                EXPECT_EQ(w, 0) << c.name << ": a whole multiple mixes nothing";
        }
    }
}

TEST(SdlScaling, SharpTakesAspectsRectangleAndItsFactorIsWhole)
{
    const StretchRect area{0, 0, 1920, 1080};
    const StretchRect sharp = view_rect(ScaleMode::sharp, area, 320, 200);
    const StretchRect aspect = view_rect(ScaleMode::aspect, area, 320, 200);
    EXPECT_EQ(sharp.x, aspect.x);
    EXPECT_EQ(sharp.width, 1440);
    EXPECT_EQ(sharp.height, 1080);
    EXPECT_EQ(sharp_factor(sharp, 320, 200), 4);
    EXPECT_EQ(sharp_factor(StretchRect{0, 0, 100, 90}, 320, 200), 1);
}

namespace {

// A view whose every pixel differs from its neighbours in every colour.
std::vector<uint32_t> busy_view(int32_t sw, int32_t sh)
{
    std::vector<uint32_t> src(static_cast<size_t>(sw) * sh);
    for (int32_t i = 0; i < sw * sh; ++i)
        src[static_cast<size_t>(i)] = static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);
    return src;
}

} // namespace

TEST(SdlScaling, SharpsFactorIsTheLargestWholeMultipleThatFits)
{
    struct Case {
        int32_t width, height, factor;
    } cases[] = {
        {319, 199, 1}, {320, 200, 1}, {639, 400, 1}, {640, 399, 1}, {640, 400, 2}, {641, 401, 2},
        {959, 600, 2}, {960, 600, 3}, {1440, 1080, 4}, {1600, 999, 4}, {1600, 1000, 5},
        {3840, 2160, 10}, {1, 1, 1}, {0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharp_factor(StretchRect{0, 0, c.width, c.height}, 320, 200), c.factor)
            << c.width << "x" << c.height;
    EXPECT_EQ(sharp_factor(StretchRect{0, 0, 640, 400}, 0, 200), 1) << "no view";
}

// The sharp scaling at every width from 1 to 160 and many heights, odd and even, below, at and
// between whole multiples of the view, with the factor the back end takes: against the
// definition, written into a target whose last column and row the rectangle runs past in every
// other case, a guard beyond them and beyond the scratch rows that must stay as they were, and
// taps that go on past the rectangle's (a larger window's).
TEST(SdlScaling, SharpAtEverySizeMatchesItsDefinitionAndWritesNothingPastTheTarget)
{
    const int32_t sw = 32, sh = 20;
    const std::vector<uint32_t> src = busy_view(sw, sh);
    constexpr uint32_t OUTSIDE = 0xABCDEF;
    int failures = 0;
    for (int32_t width = 1; width <= 160 && failures < 5; ++width) {
        const int32_t height = 1 + (width * 37) % 131;
        const bool past_the_edges = width % 2 == 0;
        const StretchRect rect{2, 1, width, height};
        // The target ends 3 pixels inside the rectangle's right and bottom edges, or 4 past them.
        const int32_t tw = std::max(1, past_the_edges ? rect.x + width - 3 : rect.x + width + 4);
        const int32_t th = std::max(1, past_the_edges ? rect.y + height - 3 : rect.y + height + 4);
        const int32_t stride = tw + GUARD;
        std::vector<uint32_t> target(static_cast<size_t>(stride) * (th + GUARD), GUARD_PIXEL);
        for (int32_t y = 0; y < th; ++y)
            std::fill_n(target.begin() + static_cast<ptrdiff_t>(y) * stride, tw, OUTSIDE);
        const int32_t k = sharp_factor(rect, sw, sh);
        // The back end's taps only grow: past this size's lie a larger window's, as after it
        // shrank.
        const int32_t larger_w = 2 * width + 8, larger_h = 2 * height + 8;
        std::vector<int32_t> cf(static_cast<size_t>(larger_w)), rf(static_cast<size_t>(larger_h));
        std::vector<uint16_t> cw(cf.size()), rw(rf.size());
        const int32_t larger_k = sharp_factor(StretchRect{0, 0, larger_w, larger_h}, sw, sh);
        sharp_taps(cf.data(), cw.data(), larger_w, sw, larger_k);
        sharp_taps(rf.data(), rw.data(), larger_h, sh, larger_k);
        sharp_taps(cf.data(), cw.data(), width, sw, k);
        sharp_taps(rf.data(), rw.data(), height, sh, k);
        std::vector<uint32_t> scratch(2 * static_cast<size_t>(width) + GUARD, GUARD_PIXEL);
        sharp_pixels(src.data(), sw, sw, sh, target.data(), stride, tw, th, rect, cf.data(), cw.data(),
                     rf.data(), rw.data(), scratch.data());
        const std::vector<uint32_t> expected = sharp_reference(src, sw, sh, width, height);
        for (int32_t y = 0; y < th + GUARD; ++y)
            for (int32_t x = 0; x < stride; ++x) {
                uint32_t want = GUARD_PIXEL;
                if (x < tw && y < th) {
                    const int32_t rx = x - rect.x, ry = y - rect.y;
                    want = rx >= 0 && rx < width && ry >= 0 && ry < height
                               ? expected[static_cast<size_t>(ry) * width + rx]
                               : OUTSIDE;
                }
                const uint32_t got = target[static_cast<size_t>(y) * stride + x];
                if (got != want && ++failures <= 5)
                    ADD_FAILURE() << width << "x" << height << " (factor " << k << "): pixel " << x << ","
                                  << y << " is " << std::hex << got << ", not " << want;
            }
        for (size_t x = 2 * static_cast<size_t>(width); x < scratch.size(); ++x)
            if (scratch[x] != GUARD_PIXEL && ++failures <= 5)
                ADD_FAILURE() << width << "x" << height << ": written past the scratch rows, at " << x;
    }
    EXPECT_EQ(failures, 0);
}
