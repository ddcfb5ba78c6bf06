// main.cpp -- the real game's start: its command line, a display, then the game's own entry point
//
// The original ignored its command line and kept nothing between runs. Ours reads options
// (frontend/options.h) that say where the data is, how the window looks and whether the game is
// recorded or played back; none of them changes how the game plays. The game itself still
// reads its four files from the current directory: --data only changes into DIR first.
#include "files/files.h"
#include "files/shown.h"
#include "frontend/options.h"
#include "frontend/outputs.h"
#include "frontend/session.h"
#include "frontend/viewer_control.h"
#include "frontend/window_icon.h"
#include "platform/backend.h"
#include "platform/host.h"
#include "platform/platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The game closed normally, but an output it was asked for could not be written whole.
constexpr int EXIT_OUTPUT_FAILED = 3;

// The directory the game was started in ("." when it cannot be named).
std::string current_dir()
{
    std::error_code error;
    std::string dir = std::filesystem::current_path(error).string();
    return error || dir.empty() ? "." : dir;
}

// A file named on the command line, relative to where the game was started, so that --data
// does not move it.
std::string from_start(const std::string& start, const std::string& path)
{
    if (path.empty() || std::filesystem::path(path).is_absolute())
        return path;
    return (std::filesystem::path(start) / path).string();
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // A file grown past the process's size limit is a failed write, reported as any other,
    // not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    GameOptions options;
    std::string error;
    if (!parse_command_line(argc, argv, &options, &error)) {
        std::fprintf(stderr, "skyrake: %s (skyrake --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("skyrake %s\n", SKYRAKE_VERSION);
        return 0;
    }

    std::string start = current_dir();
    const std::string conf = window_conf_path();
    const std::string record = options.record_path.empty()
                                   ? std::string() : from_start(start, options.record_path);
    const std::string play = options.play_path.empty()
                                 ? std::string() : from_start(start, options.play_path);

    // Nothing the game writes may be a file it reads, nor the settings file: checked by name
    // before anything is opened for writing.
    std::vector<NamedFile> inputs, outputs;
    if (!play.empty())
        inputs.push_back({options.watch ? "--watch" : "--play", play});
    const std::string data = options.data_dir.empty() ? std::string(".") : options.data_dir;
    for (const char* name : {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"})
        inputs.push_back({"the data file", data + "/" + name});
    if (!conf.empty())
        outputs.push_back({"the settings file", conf});
    if (!record.empty())
        outputs.push_back({"--record", record});
    const std::string clash = same_file_clash(inputs, outputs);
    if (!clash.empty()) {
        std::fprintf(stderr, "skyrake: %s\n", clash.c_str());
        return 2;
    }

    std::error_code entered;
    if (!options.data_dir.empty())
        std::filesystem::current_path(options.data_dir, entered);
    if (entered) {
        std::fprintf(stderr, "skyrake: --data: cannot enter %s: %s\n",
                     printable(options.data_dir).c_str(), entered.message().c_str());
        return 2;
    }
    // Without --data the game reads its files where it was started, as designed; a copy
    // unpacked anywhere (the Windows zip) also finds them beside the program itself.
    std::error_code unseen;
    if (options.data_dir.empty() && !std::filesystem::exists("SR.LEV", unseen)) {
        std::filesystem::path beside = host_program_dir();
        if (!beside.empty() && std::filesystem::is_regular_file(beside / "SR.LEV", unseen))
            std::filesystem::current_path(beside, unseen);
    }

    // The window as it was last time, then as the options say.
    WindowLook look;
    KeyBindings keys;
    load_window_conf(conf, &look, &keys);

    // The recording's file is made only once the game's loop has started: a start that fails
    // leaves an earlier file of that name as it was.
    if (!record.empty() && !session_record(record.c_str()))
        return 2;
    if (!play.empty() && !(options.watch ? viewer_control_start(play.c_str())
                                          : session_play(play.c_str())))
        return 2;

    BackendStart backend;
    backend.app_id = SKYRAKE_APP_ID;
    backend.app_name = "SkyRake";
    backend.look = apply_options(look, options);
    backend.keys = keys;
    backend.icon_png = WINDOW_ICON_PNG;
    backend.icon_png_size = sizeof WINDOW_ICON_PNG;
    if (!backend_start(backend))
        return 1;
    // The game does not read its command line; it gets it as it would have, words joined.
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    int status = WinMain(1, 0, command_line.c_str(), SW_SHOWNORMAL);
    // A game that closed normally but lost a recording or a screenshot says so in its status.
    session_finish();
    if (status == 0 && failed_outputs > 0)
        status = EXIT_OUTPUT_FAILED;
    // Remembered for the next run: the window's look only, never anything of the game. A
    // failure here is a warning: nothing of the player's is lost with it.
    save_window_conf(conf, backend_window_look(), keys);
    backend_shutdown();
    return status;
}
