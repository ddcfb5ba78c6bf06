// main.cpp -- skyrake-mkdata: writes the game's default data files, and contact sheets on request
//
//   skyrake-mkdata OUT_DIR [--sheet SHEET_DIR]
//
// Writes SR.LEV, SR.BMP, SR.PCX and SR1.PCX into OUT_DIR, the same bytes on every run; with
// --sheet also sprites.png, tiles.png, level.png, start-view.png and title.png into SHEET_DIR.
#include "tools/mkdata/art.h"
#include "tools/mkdata/formats.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::string out_dir, sheet_dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sheet" && i + 1 < argc) sheet_dir = argv[++i];
        else if (!a.empty() && a[0] != '-' && out_dir.empty()) out_dir = a;
        else {
            std::fprintf(stderr, "usage: skyrake-mkdata OUT_DIR [--sheet SHEET_DIR]\n");
            return 2;
        }
    }
    if (out_dir.empty()) {
        std::fprintf(stderr, "usage: skyrake-mkdata OUT_DIR [--sheet SHEET_DIR]\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(out_dir);
        if (!sheet_dir.empty())
            std::filesystem::create_directories(sheet_dir);
        const Palette palette = make_palette();
        const World world = make_world();
        const std::vector<Image> sprites = make_sprites();
        const Image title = make_title(world, sprites);
        bool ok = write_bytes(out_dir + "/SR.LEV", encode_level(world.level));
        ok = write_bytes(out_dir + "/SR.BMP", encode_sprites(sprites)) && ok;
        ok = write_bytes(out_dir + "/SR.PCX", encode_pcx(world.sheet, palette)) && ok;
        ok = write_bytes(out_dir + "/SR1.PCX", encode_pcx(title, palette)) && ok;
        if (!sheet_dir.empty())
            ok = write_contact_sheets(sheet_dir, palette, world, sprites, title) && ok;
        if (!ok) return 1;
        std::printf("skyrake-mkdata: %d x %d level, %d tiles, %zu sprites\n", world.level.cols,
                    world.level.rows, world.tiles_used, sprites.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyrake-mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
