// fuzz_seeds.cpp -- the fuzzers' seed corpus: the default data and every file of the hostile table
//
//   fuzz_seeds DATA_DIR OUT_DIR
// writes OUT_DIR/pcx, OUT_DIR/level and OUT_DIR/sprites, one file per seed, named by its case,
// and OUT_DIR/keys (keys scripts and recordings: whole, ended or not, cut short, damaged) and
// OUT_DIR/settings (window.conf files, and command lines as words between zero bytes).
#include "tests/system/hostile/hostile_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the seeds' \r\n breaks and zero bytes as they are. If the path cannot be
// opened, the stream is already failed, the write does nothing and the result is false.
bool write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Copies by the string's length, not up to a zero, so command line seeds keep all their words.
bool write(const fs::path& path, const std::string& text)
{
    return write(path, Bytes(text.begin(), text.end()));
}

// A command line as the settings fuzzer reads one: its words between zero bytes.
std::string words(std::initializer_list<const char*> list)
{
    std::string text;
    for (const char* word : list) {
        // The zero goes before each word but the first, so the text neither starts nor ends with
        // one: --play, game.rec, --windowed become "--play\0game.rec\0--windowed". The first word
        // must not be empty, or the second would get no zero before it. A char is appended because
        // the literal "\0" would add nothing.
        if (!text.empty())
            text += '\0';
        text += word;
    }
    return text;
}

// The name becomes the file's name, so it must be unique within its table: a second seed of that
// name would overwrite the first.
struct TextSeed {
    const char* name;
    std::string text;
};

const char* const HEADER = "# skyrake recording\n# seed 4321 frame_rate 70 pose_divisor 2\n";

// Scripts and recordings share one folder because the keys fuzzer gives the same bytes to both
// parsers. The cut seeds must stay without a final \n, since that is what makes their last line a
// cut one.
const TextSeed key_seeds[] = {
    {"script", "1 right\n20 up right\n45 up right ctrl\n70 none\n90 any\n# a comment\n"},
    {"script-no-last-break", "1 up\n\t5  down left # aside\r\n9 none"},
    {"recording-ended", std::string(HEADER) + "3 up\n41 none\n150 any up\n# end 400\n"},
    {"recording-not-ended", std::string(HEADER) + "3 up\n41 none\n"},
    {"recording-in-progress", std::string(HEADER) + "3 up\n# game in progress\n"},
    {"recording-cut-key-line", std::string(HEADER) + "3 up\n517 up ri"},
    {"recording-cut-end-line", std::string(HEADER) + "3 up\n# end 4"},
    {"recording-cut-header", "# skyrake recording\n# seed 43"},
    {"recording-other-pace", "# skyrake recording\n# seed 0 frame_rate 35 pose_divisor 1\n1 ctrl\n"},
    {"recording-bad-divisor", "# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 3\n"},
    {"recording-after-end", std::string(HEADER) + "# end 8\n9 up\n"},
};

// A seed with zero bytes needs words() or an explicit length. The last one passes 26 (twice 9 + 1
// + 1 + 2); without it the string would stop at the first zero, after 9 bytes. Its \336 is octal,
// which ends after three digits; a hex escape would also swallow the "ed" that follows.
const TextSeed setting_seeds[] = {
    {"conf-saved", "# SkyRake's window as it was when the game last ended\nwidth=640\nheight=400\n"
                   "fullscreen=0\nscale=stretch\n"},
    {"conf-fullscreen", "width=1920\r\nheight=1080\r\nfullscreen=1\r\nscale=integer\r\n"},
    {"conf-damaged", "width=0\nheight=tall\n"},
    {"conf-escape-codes", "\x1b[31mwidth\x1b[0m=640\n"},
    {"conf-players", "\xEF\xBB\xBF# mine\r\nWidth = 800\r\ncolour=red\r\n\r\n[KEYS]\r\n"
                     "fire = Space, Return\r\n; up=W\r\nkey.left=A\r\n[other]\r\nwidth=1\r\n"},
    {"conf-keys-only", "key.fire=Return\n[keys]\nup=I\nup=W\n\n# the end"},
    {"conf-keys-quoted", "[keys]\nup=Up, \",\", \"Keypad ,\"\nfire=Keypad #, \"say \"\"hi\"\"\" # x\n"
                         "left=\"Keypad ,, A\ndown=\"a\"b, S\n"},
    {"conf-dotfile", "# ~/.profile\nexport PATH=/usr/bin:/bin\nalias ll='ls -l'\n"},
    {"game-options", words({"--data", "/usr/share/skyrake", "--window=900x500", "--fullscreen",
                            "--scale", "aspect", "--record", "game.rec"})},
    {"game-play", words({"--play", "game.rec", "--windowed"})},
    {"run-options", words({"--ticks", "2000", "--seed", "4321", "--fps=60", "--keys", "k",
                           "--trace", "t.jsonl", "--snap", "215", "s.png", "--record", "r"})},
    {"run-replay", words({"--replay", "game.rec", "--ticks", "10"})},
    {"run-compare", words({"--compare", "a.rec", "b.jsonl", "--data", "levels"})},
    // Found by the fuzzer: a comparison taken for a game's run without its length.
    {"run-compare-found", std::string("--compare\0\336ed--compare\0\336ed", 26)},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds DATA_DIR OUT_DIR\n");
        return 2;
    }
    DefaultData data;
    if (!read_default_data(argv[1], &data))
        return 1;
    const fs::path out = argv[2];
    // An output stream does not create folders, so they must exist before the first write. Folders
    // left from an earlier run are accepted.
    for (const char* kind : {"pcx", "level", "sprites", "keys", "settings"})
        fs::create_directories(out / kind);
    bool texts = true;
    // The write stands left of &&, so one failure is remembered while the remaining seeds are
    // still written.
    for (const TextSeed& seed : key_seeds)
        texts = write(out / "keys" / seed.name, seed.text) && texts;
    for (const TextSeed& seed : setting_seeds)
        texts = write(out / "settings" / seed.name, seed.text) && texts;

    bool ok = write(out / "pcx" / "default-SR.PCX", data.sheet) &&
              write(out / "pcx" / "default-SR1.PCX", data.opening) &&
              write(out / "level" / "default-SR.LEV", data.level) &&
              write(out / "sprites" / "default-SR.BMP", data.sprites);
    // Small pictures too, which the fuzzer turns over much faster than the full-size ones.
    for (int32_t width : {1, 7, 64}) {
        PcxPicture small;
        small.width = width;
        small.height = 5;
        // PCX lines have an even number of bytes: width 1 gives 2, 7 gives 8, and 64 stays 64.
        small.bytes_per_line = width + (width % 2);
        // Every third pixel is 0xC7, whose two top bits mark a run in PCX, so it cannot be stored
        // as a plain byte. The two between are equal, as i = 10 and 11 both give 1. The largest
        // plain value is 319 / 9 = 35, well below the run marks.
        for (int32_t i = 0; i < width * small.height; ++i)
            small.pixels.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0xC7 : i / 9));
        // The cast wraps at 256, so entry 0 is (0, 1, 2) and entry 85 is (255, 0, 1).
        for (int i = 0; i < 768; ++i)
            small.palette[i] = static_cast<uint8_t>(i);
        const std::string name = "small-" + std::to_string(width);
        ok = write(out / "pcx" / name, encode_pcx(small)) &&
             write(out / "pcx" / (name + "-runs-cross-lines"), encode_pcx(small, true)) && ok;
    }
    for (const HostileFile& c : hostile_files(data)) {
        // Any file name but these two lands in pcx, so a new kind of file in the table needs its
        // own branch here and its folder above.
        const char* kind = c.file == "SR.LEV" ? "level" : c.file == "SR.BMP" ? "sprites" : "pcx";
        ok = write(out / kind / c.name, c.bytes) && ok;
    }
    if (!ok || !texts) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
