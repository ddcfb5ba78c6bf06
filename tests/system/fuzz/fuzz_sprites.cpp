// fuzz_sprites.cpp -- libFuzzer target: any bytes as SR.BMP through the sprite loader's parser
//
// An accepted file fills 25 to 40 slots with sprites of 1 to 65,535 pixels and sets the poses
// and blast frames; a refused one says why. Either way every block the parser took is either a
// listed sprite or given back: after freeing the table the game's allocations balance again.
#include "game/app/app.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_sprites: %s\n", what);
        std::abort();
    }
}

// Gives back every sprite in the table; the number of blocks freed.
int64_t free_sprites()
{
    int64_t freed = 0;
    for (SpriteInfo*& s : sprite_table) {
        if (s == nullptr)
            continue;
        game_free(s->pixels);
        game_free(s);
        s = nullptr;
        freed += 2;
    }
    for (SpriteInfo*& s : ship_pose)
        s = nullptr;
    for (SpriteInfo*& s : blast_frames)
        s = nullptr;
    nsprites = 0;
    return freed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int64_t held_before = alloc_count - free_count;
    const char* error = parse_sprites(data, size);
    if (error == nullptr) {
        check(nsprites >= MIN_SPRITES && nsprites <= MAX_SPRITES, "nsprites out of 25..40");
        for (int n = 0; n < MAX_SPRITES; ++n) {
            SpriteInfo* s = sprite_table[n];
            check((s != nullptr) == (n < nsprites), "the table's filled slots are not 0..nsprites-1");
            if (s != nullptr)
                check(s->width > 0 && s->height > 0 &&
                          int32_t(s->width) * int32_t(s->height) <= 0xFFFF && s->pixels != nullptr,
                      "a loaded sprite has a bad size");
        }
        for (SpriteInfo* s : ship_pose)
            check(s != nullptr, "a ship pose is missing");
        for (SpriteInfo* s : blast_frames)
            check(s != nullptr, "a blast frame is missing");
    } else {
        check(std::strncmp(error, "SR.BMP", 6) == 0 || std::strncmp(error, "nsprites=", 9) == 0 ||
                  std::strcmp(error, "Out of sprite memory.") == 0,
              "a refusal with an unknown text");
        check(std::strlen(error) < MESSAGE_TEXT_SIZE, "the text overran message_text");
    }
    const int64_t freed = free_sprites();
    check(alloc_count - free_count == held_before, "the parser kept blocks it did not list");
    (void)freed;
    return 0;
}
