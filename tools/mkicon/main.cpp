// main.cpp -- skyrake-mkicon: draws the desktop icon as PNG files, one for each size asked
//
//   skyrake-mkicon OUT_DIR SIZE...
//   skyrake-mkicon --ico FILE SIZE...
//
// Writes OUT_DIR/skyrake-SIZE.png, SIZE pixels a side, for every SIZE; or one Windows icon file
// holding every SIZE (16 to 256). The same bytes each run.
#include "tools/mkicon/icon.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char usage[] = "usage: skyrake-mkicon OUT_DIR SIZE...\n"
                     "       skyrake-mkicon --ico FILE SIZE...\n";

// A size in pixels: digits only, within the sizes the icon can be drawn at.
bool parse_size(const std::string& text, int& size)
{
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < ICON_MIN_SIZE || v > ICON_MAX_SIZE) return false;
    size = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    const bool ico = std::string(argv[1]) == "--ico";
    if (ico && argc < 4) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string out = argv[ico ? 2 : 1];
    const int largest = ico ? ICON_FILE_MAX_SIZE : ICON_MAX_SIZE;
    std::vector<int> sizes;
    for (int i = ico ? 3 : 2; i < argc; ++i) {
        int size = 0;
        if (!parse_size(argv[i], size) || size > largest) {
            std::fprintf(stderr, "skyrake-mkicon: bad size '%s' (%d..%d pixels)\n", argv[i],
                         ICON_MIN_SIZE, largest);
            std::fputs(usage, stderr);
            return 2;
        }
        sizes.push_back(size);
    }
    try {
        if (ico) {
            std::vector<IconImage> icons;
            for (int size : sizes)
                icons.push_back(draw_icon(size));
            return write_icon_file(out, icons) ? 0 : 1;
        }
        const std::string& out_dir = out;
        std::filesystem::create_directories(out_dir);
        bool ok = true;
        for (int size : sizes)
            ok = write_icon_png(out_dir + "/skyrake-" + std::to_string(size) + ".png",
                                draw_icon(size)) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyrake-mkicon: %s\n", e.what());
        return 1;
    }
}
