// sprites.cpp -- the sprite file SR.BMP, the sprite table and the named sets with their anchors
//
// SR.BMP: a count, then per sprite its width, height (little-endian 16 bits) and width x height
// pixel bytes, bottom row first. The pixels stay as read: that is the order the image draw takes.
#include "game/sprites/sprites.h"

#include "game/app/app.h"
#include "files/files.h"
#include "platform/platform.h"
#include "game/support/memory.h"
#include "game/support/narrow.h"

#include <cstddef>
#include <cstring>
#include <vector>

int16_t nsprites = 0;
SpriteInfo* sprite_table[MAX_SPRITES] = {};
SpriteInfo* ship_pose[SHIP_POSES] = {};
SpriteInfo* blast_frames[BLAST_FRAMES] = {};

namespace {

// sprite_table entry of each ship pose 0..7.
constexpr int16_t POSE_SLOTS[SHIP_POSES] = {0, 9, 1, 10, 3, 11, 2, 12};
constexpr int16_t REFERENCE_POSE = 2;        // the poses are centred on pose 2's middle row

// The most of a file any sprite set reads: the count and 40 sprites of 65,535 bytes. Bytes
// after the last sprite are never read.
constexpr size_t MAX_FILE_BYTES = 2 + MAX_SPRITES * (4 + size_t{0xFFFF});

// The bytes of the file, read in order as the original read the file itself.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

bool read16(Reader* in, int16_t* value)
{
    if (in->size - in->at < 2)
        return false;
    *value = to_int16(in->data[in->at] | (in->data[in->at + 1] << 8));
    in->at += 2;
    return true;
}

bool read_bytes(Reader* in, uint8_t* to, size_t count)
{
    if (in->size - in->at < count)
        return false;
    std::memcpy(to, in->data + in->at, count);
    in->at += count;
    return true;
}

} // namespace

void load_sprites()
{
    // As for SR.LEV: a regular file only, never a wait, and a text that says what is wrong.
    // The file's bytes live only while they are parsed; the sprites get their own blocks.
    std::vector<uint8_t> bytes(MAX_FILE_BYTES);
    const InputRead read = read_input_file("SR.BMP", bytes.data(), bytes.size());
    switch (read.fault) {
    case ReadFault::none:
    case ReadFault::too_large:
        break;
    case ReadFault::missing:
        wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP not found.");
        fatal_error();
    case ReadFault::not_regular:
        wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP is not a regular file.");
        fatal_error();
    case ReadFault::unreadable:
        wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP cannot be read.");
        fatal_error();
    }
    const char* error = parse_sprites(bytes.data(), read.size);
    std::vector<uint8_t>().swap(bytes);
    if (error != nullptr)
        fatal_error();
}

const char* parse_sprites(const uint8_t* data, size_t size)
{
    Reader in{data, size, 0};

    // The original read any count and wrote past the table; we take only what the slots need.
    int16_t count = 0;
    if (!read16(&in, &count)) {
        wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP is cut short inside its count.");
        return message_text;
    }
    if (count > MAX_SPRITES || count < MIN_SPRITES) {
        wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP holds %d sprites; the game needs 25 to 40.",
                 count);
        return message_text;
    }
    nsprites = count;

    for (int16_t n = 0; n < nsprites; ++n) {
        int16_t width = 0;
        int16_t height = 0;
        if (!read16(&in, &width) || !read16(&in, &height)) {
            wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP is cut short inside sprite %d.", n);
            return message_text;
        }
        // The byte count is kept to 16 bits; 0 there counts as a failed allocation and gets the
        // original's report, whatever made it 0 (width 0, height 0, or 256 x 256).
        int32_t product = static_cast<int32_t>(width) * height;
        uint16_t nbytes = static_cast<uint16_t>(product);
        if (nbytes != 0 && (width < 0 || height < 0 || product > 0xFFFF)) {
            // The original allocated the wrapped count and drew past it; we stop here.
            wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP: sprite %d has a bad size, %d x %d.", n,
                     width, height);
            return message_text;
        }
        auto* pixels = nbytes != 0 ? static_cast<uint8_t*>(game_alloc(nbytes)) : nullptr;
        if (!pixels) {
            wsprintf(message_text, MESSAGE_TEXT_SIZE, "nsprites=%d n=%d width=%d height=%d nbytes=%d\n",
                     nsprites, n, width, height, to_int16(nbytes));
            return message_text;
        }
        auto* sprite = static_cast<SpriteInfo*>(game_alloc(sizeof(SpriteInfo)));
        if (!sprite) {
            game_free(pixels);
            wsprintf(message_text, MESSAGE_TEXT_SIZE, "Out of sprite memory.");
            return message_text;
        }
        // The pixels are read before the record is stored, so a short file leaves no half sprite.
        if (!read_bytes(&in, pixels, nbytes)) {
            game_free(pixels);
            game_free(sprite);
            wsprintf(message_text, MESSAGE_TEXT_SIZE, "SR.BMP is cut short inside sprite %d.", n);
            return message_text;
        }
        *sprite = SpriteInfo{pixels, width, height, 0, 0};
        sprite_table[n] = sprite;
    }

    set_sprite_anchors();
    return nullptr;
}

void set_sprite_anchors()
{
    for (int16_t k = 0; k < SHIP_POSES; ++k)
        ship_pose[k] = sprite_table[POSE_SLOTS[k]];
    for (int16_t i = 0; i < BLAST_FRAMES; ++i)
        blast_frames[i] = sprite_table[FIRST_BLAST_SPRITE + i];

    // Each height is halved on its own before the difference: 15 beside 20 gives 7 - 10 = -3.
    int16_t reference_half = to_int16(ship_pose[REFERENCE_POSE]->height / 2);
    for (SpriteInfo* pose : ship_pose) {
        pose->x_offset = 0;
        pose->y_offset = to_int16(pose->height / 2 - reference_half);
    }

    // Frames 1..10 are centred on the top-right corner of frame 0, from frame 0's full sizes.
    SpriteInfo* first = blast_frames[0];
    first->x_offset = 0;
    first->y_offset = 0;
    for (int16_t i = 1; i < BLAST_FRAMES; ++i) {
        SpriteInfo* frame = blast_frames[i];
        frame->x_offset = to_int16(first->width - frame->width / 2);
        frame->y_offset = to_int16(frame->height / 2 - first->height);
    }
}
