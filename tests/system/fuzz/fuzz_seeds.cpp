// fuzz_seeds.cpp -- the fuzzers' seed corpus: the default data and every file of the hostile table
//
//   fuzz_seeds DATA_DIR OUT_DIR
// writes OUT_DIR/pcx, OUT_DIR/level and OUT_DIR/sprites, one file per seed, named by its case.
#include "tests/system/hostile/hostile_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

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
    for (const char* kind : {"pcx", "level", "sprites"})
        fs::create_directories(out / kind);

    bool ok = write(out / "pcx" / "default-SR.PCX", data.sheet) &&
              write(out / "pcx" / "default-SR1.PCX", data.opening) &&
              write(out / "level" / "default-SR.LEV", data.level) &&
              write(out / "sprites" / "default-SR.BMP", data.sprites);
    // Small pictures too, which the fuzzer turns over much faster than the full-size ones.
    for (int32_t width : {1, 7, 64}) {
        PcxPicture small;
        small.width = width;
        small.height = 5;
        small.bytes_per_line = width + (width % 2);
        for (int32_t i = 0; i < width * small.height; ++i)
            small.pixels.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0xC7 : i / 9));
        for (int i = 0; i < 768; ++i)
            small.palette[i] = static_cast<uint8_t>(i);
        const std::string name = "small-" + std::to_string(width);
        ok = write(out / "pcx" / name, encode_pcx(small)) &&
             write(out / "pcx" / (name + "-runs-cross-lines"), encode_pcx(small, true)) && ok;
    }
    for (const HostileFile& c : hostile_files(data)) {
        const char* kind = c.file == "SR.LEV" ? "level" : c.file == "SR.BMP" ? "sprites" : "pcx";
        ok = write(out / kind / c.name, c.bytes) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
