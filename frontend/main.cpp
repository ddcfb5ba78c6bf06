// main.cpp -- the real game's start: its command line, a display, then the game's own entry point
//
// The original ignored its command line and kept nothing between runs. Ours reads options
// (frontend/options.h) that say where the data is, how the window looks and whether the game is
// recorded or played back; none of them changes how the game plays. The game itself still
// reads its four files from the current directory: --data only changes into DIR first, and
// without it a start from a folder without the data changes into the folder where the
// program's own layout keeps it (frontend/data_dir.h).
#include "files/files.h"
#include "files/shown.h"
#include "frontend/data_dir.h"
#include "frontend/options.h"
#include "frontend/outputs.h"
#include "frontend/session.h"
#include "frontend/trace_writer.h"
#include "frontend/viewer.h"
#include "frontend/viewer_control.h"
#include "frontend/window_icon.h"
#include "platform/backend.h"
#include "platform/core/menu.h"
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

// The settings file, for the menu's saves.
std::string settings_path;
bool settings_passed_over = false;     // said once at the start, never written over

// The menu's Controls page changed the keys: they are saved at once, the file's other lines
// kept. The one place the menu's keys reach the settings file.
void save_menu_keys(const KeyBindings& keys, const bool (&changed)[GAME_KEY_COUNT])
{
    // Only the lines of the keys changed, in the file as it is now; the player's other lines,
    // and the keys they edited meanwhile, stand.
    save_menu_key_lines(settings_path, keys, changed, settings_passed_over);
}

// The same for the pad's buttons.
void save_menu_pad(const KeyBindings& keys, const bool (&changed)[PAD_ROLE_COUNT])
{
    save_menu_pad_lines(settings_path, keys, changed, settings_passed_over);
}

// The directory the game was started in ("." when it cannot be named).
std::string current_dir()
{
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    const std::string dir = error ? std::string() : file_name(here);
    return dir.empty() ? "." : dir;
}

// A file named on the command line, relative to where the game was started, so that --data
// does not move it.
std::string from_start(const std::string& start, const std::string& path)
{
    if (path.empty() || file_path(path).is_absolute())
        return path;
    return file_name(file_path(start) / file_path(path));
}

} // namespace

int main(int argc, char** argv_given)
{
#ifdef SIGXFSZ
    // A file grown past the process's size limit is a failed write, reported as any other,
    // not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The words as the player typed them, in UTF-8 on every system.
    const std::vector<std::string> words = host_arguments(argc, argv_given);
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    GameOptions options;
    std::string error;
    if (!parse_command_line(argc, argv.data(), &options, &error)) {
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
    // Without --data the game reads its files where it was started, as designed; started
    // from a folder without them, it reads them where its own layout keeps them.
    if (options.data_dir.empty()) {
        const std::string found = data_dir_without_option("skyrake", start);
        if (found != start)
            options.data_dir = found;
    }
    const std::string conf = window_conf_path();
    const std::string record = options.record_path.empty()
                                   ? std::string() : from_start(start, options.record_path);
    const std::string play = options.play_path.empty()
                                 ? std::string() : from_start(start, options.play_path);
    const std::string trace = options.trace_path.empty()
                                  ? std::string() : from_start(start, options.trace_path);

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
    if (!trace.empty())
        outputs.push_back({"--trace", trace});
    const std::string clash = same_file_clash(inputs, outputs);
    if (!clash.empty()) {
        std::fprintf(stderr, "skyrake: %s\n", clash.c_str());
        return 2;
    }

    std::error_code entered;
    if (!options.data_dir.empty())
        std::filesystem::current_path(file_path(options.data_dir), entered);
    if (entered) {
        std::fprintf(stderr, "skyrake: --data: cannot enter %s: %s\n",
                     printable(options.data_dir).c_str(), entered.message().c_str());
        return 2;
    }

    // The window as it was last time, then as the options say. A settings file that does not
    // read as settings is said once, here and in the window, and never written over.
    WindowLook look;
    KeyBindings keys;
    const ConfLoad settings = load_window_conf(conf, &look, &keys);
    // A first start (no settings yet): the controls on a card over the opening picture. A
    // recording played through (--watch) has no keys to tell of, and the page that drives it
    // shows its own bar and buttons beside the picture: no card hides the picture's foot.
    std::error_code unknown;
    if (!conf.empty() && !options.watch && !std::filesystem::exists(conf, unknown) && !unknown)
        menu_show_first_card();
    settings_path = conf;
    settings_passed_over = settings.passed_over;
    menu_set_keys(keys, save_menu_keys, save_menu_pad);

    // The recording's file is made only once the game's loop has started: a start that fails
    // leaves an earlier file of that name as it was.
    if (!record.empty() && !session_record(record.c_str()))
        return 2;
    // The game's course as it is played; a recording watched gives it as the viewer first
    // reaches each tick, however the player seeks.
    if (!trace.empty() && !tracer_start_played(trace.c_str(), !play.empty()))
        return 2;
    // A recording plays in the viewer: watched by the player at the window (--play), or
    // through to its end (--watch, which a page drives with its own bar).
    if (!play.empty()) {
        if (!viewer_control_start(play.c_str()))
            return 2;
        if (!options.watch)
            viewer_control_watch_here();
        // The window shows no fingerprint: only a trace asked for wants every tick's line.
        if (!options.watch && trace.empty())
            viewer_sum_course(false);
        if (options.at >= 0) {
            const int64_t last = int64_t(viewer_control_status(int32_t(ViewerStatus::ticks)));
            if (options.at > last) {
                std::fprintf(stderr, "skyrake: --at %lld: the recording ends at tick %lld\n",
                             static_cast<long long>(options.at), static_cast<long long>(last));
                return 2;
            }
            viewer_control_command(int32_t(ViewerCommand::seek_to), double(options.at));
            viewer_control_command(int32_t(ViewerCommand::pause), 1);
        }
    }

    BackendStart backend;
    backend.app_id = SKYRAKE_APP_ID;
    backend.app_name = "SkyRake";
    backend.look = apply_options(look, options);
    // Said by the settings or the options; else a handheld's screen starts fullscreen.
    backend.fullscreen_chosen =
        settings.fullscreen_said || options.fullscreen_given || options.size_given;
    backend.scale_chosen = settings.scale_said || options.scale_given;
    backend.keys = keys;
    backend.keys_text = format_keys_text;
    backend.keys_from_text = parse_keys_text;
    backend.note = settings.note;
    backend.icon_png = WINDOW_ICON_PNG;
    backend.icon_png_size = WINDOW_ICON_PNG_SIZE;
    if (!backend_start(backend))
        return 1;
    // The game does not read its command line; it gets it as it would have, words joined.
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += ' ';
        command_line += words[i];
    }
    int status = WinMain(1, 0, command_line.c_str(), SW_SHOWNORMAL);
    // A game that closed normally but lost a recording or a screenshot says so in its status.
    session_finish();
    if (status == 0 && failed_outputs > 0)
        status = EXIT_OUTPUT_FAILED;
    // Remembered for the next run: the window's look only, never anything of the game, and
    // only its lines of the file as it is now (the menu saved the keys as they changed). A
    // failure here is a warning: nothing of the player's is lost with it.
    save_window_conf(conf, backend_window_look(), settings.passed_over);
    backend_shutdown();
    return status;
}
