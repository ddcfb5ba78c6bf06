// run_options.cpp -- the headless runner's command line
#include "frontend/run_options.h"

#include "files/shown.h"
#include "frontend/words.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Long enough to say what was wrong, short enough to keep a garbled argument from filling the
// terminal.
std::string quoted(const std::string& text)
{
    // The echoed argument goes through shown_text with a limit of 40, so every message built here
    // that repeats the user's text has to call this and not append the raw string.
    return shown_text(text, 40);
}

// The value of the option at args[i]: "--name=value" or the next argument.
bool take_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                bool inline_value, const std::string& inline_text, std::string& value,
                std::string& error)
{
    // An inline value counts even when it is empty, so "--data=" succeeds here with "" and the
    // caller must test for emptiness itself.
    if (inline_value) {
        value = inline_text;
        return true;
    }
    // Written as i + 1 >= size because i is unsigned: size - 1 would wrap round for an empty list.
    if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
    }
    // Moving i on here keeps the caller's loop from reading the value as an option of its own. The
    // word is taken whatever it looks like: "--data --seed" makes "--seed" the directory.
    value = args[++i];
    return true;
}

bool take_number(const std::string& name, const std::string& text, int64_t lo, int64_t hi,
                 int64_t& value, std::string& error)
{
    // On success error is left alone; on failure the message is built from the same lo and hi that
    // were tested, so the two cannot disagree. "--snap 0 x.png" is told that it wants a whole
    // number from 1 to 4294967295.
    if (parse_run_number(text, lo, hi, value))
        return true;
    error = name + " wants a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", not " + quoted(text);
    return false;
}

} // namespace

bool parse_run_number(const std::string& text, int64_t lo, int64_t hi, int64_t& value)
{
    // This is the same parse_decimal that reads the numbers of a recording's header, so what
    // counts as a whole number is decided in one place for both.
    return parse_decimal(text, 18, lo, hi, value);
}

// Works in two stages: the loop reads the words one by one into options, stopping at the first
// error, and the tests after it judge which options may stand together, so their order on the
// command line does not matter there. The caller must pass freshly made options, since seed_given,
// fingerprint and ticks double as the record of what was given. After a bad result options may be
// partly filled.
RunCommand parse_run_options(const std::vector<std::string>& args, RunOptions& options,
                             std::string& error)
{
    // Only the options whose being given cannot be told from RunOptions need a flag here; --seed,
    // --ticks and --fingerprint are tracked through options itself.
    bool data_given = false, fps_given = false, keys_given = false, trace_given = false;
    bool replay_given = false, record_given = false, compare_given = false;
    bool other_given = false;        // an option of a game's run, which --compare has none of
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over whatever follows it, but not over a mistake before it, which has already
        // returned. As the word after an option that takes a value, "--help" is that value and
        // never gets here.
        if (arg == "--help" || arg == "-h")
            return RunCommand::help;
        // rfind with position 0 can match only at the start, which makes it a prefix test. A bare
        // "--" is refused too, so there is no marker for the end of the options.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            error = "unexpected argument " + quoted(arg);
            return RunCommand::bad;
        }

        // Only the first '=' splits the word, so "--data=a=b" gives the name "--data" and the
        // value "a=b". Without one, equals is npos and substr returns the whole word as the name.
        const size_t equals = arg.find('=');
        const bool inline_value = equals != std::string::npos;
        const std::string name = arg.substr(0, equals);
        const std::string inline_text = inline_value ? arg.substr(equals + 1) : std::string();
        std::string value;
        int64_t number = 0;

        // Each option once: a second one is more likely a slip than a wish to override.
        auto once = [&](bool& given) {
            // The flag comes by reference, so this serves both the local flags and the fields in
            // options. It is set before the value is read, which is harmless because a failed
            // value ends the parse.
            if (given) {
                error = name + " given twice";
                return false;
            }
            given = true;
            return true;
        };

        // Noted for every other name and judged only after the loop, so "--fps 60 --compare A B"
        // is refused just as the reverse order is.
        if (name != "--data" && name != "--compare")
            other_given = true;
        if (name == "--data") {
            // The order of the tests decides the message: a repeated option is reported as such
            // before its value is looked at.
            if (!once(data_given) ||
                !take_value(args, i, name, inline_value, inline_text, value, error))
                return RunCommand::bad;
            if (value.empty()) {
                error = "--data needs a directory";
                return RunCommand::bad;
            }
            options.data_dir = value;
        } else if (name == "--seed") {
            if (!once(options.seed_given) ||
                !take_value(args, i, name, inline_value, inline_text, value, error) ||
                !take_number(name, value, 0, RUN_MAX_SEED, number, error))
                return RunCommand::bad;
            // take_number has already bounded the number, so the cast loses nothing as long as
            // RUN_MAX_SEED fits sixteen bits. The same holds for RUN_MAX_FPS and its cast below.
            options.seed = static_cast<uint16_t>(number);
        } else if (name == "--fps") {
            if (!once(fps_given) ||
                !take_value(args, i, name, inline_value, inline_text, value, error) ||
                !take_number(name, value, RUN_MIN_FPS, RUN_MAX_FPS, number, error))
                return RunCommand::bad;
            options.fps = static_cast<int16_t>(number);
        } else if (name == "--ticks") {
            // A negative count means not given, so a throwaway flag is enough: storing the number
            // below is what makes a second --ticks fail. "--ticks 0" counts as given.
            bool ticks_given = options.ticks >= 0;
            if (!once(ticks_given) ||
                !take_value(args, i, name, inline_value, inline_text, value, error) ||
                !take_number(name, value, 0, RUN_MAX_TICKS, number, error))
                return RunCommand::bad;
            options.ticks = number;
        } else if (name == "--keys" || name == "--trace" || name == "--replay" ||
                   name == "--record") {
            // This chain and the next must list the names in the same order. The last arm of each
            // stands for --record untested, so a name added to the condition above needs an arm in
            // both.
            bool& given = name == "--keys"     ? keys_given
                          : name == "--trace"  ? trace_given
                          : name == "--replay" ? replay_given
                                               : record_given;
            std::string& path = name == "--keys"     ? options.keys_path
                                : name == "--trace"  ? options.trace_path
                                : name == "--replay" ? options.replay_path
                                                     : options.record_path;
            if (!once(given) || !take_value(args, i, name, inline_value, inline_text, value, error))
                return RunCommand::bad;
            if (value.empty()) {
                error = name + " needs a file name";
                return RunCommand::bad;
            }
            path = value;
        } else if (name == "--fingerprint") {
            if (inline_value) {
                error = "--fingerprint takes no value";
                return RunCommand::bad;
            }
            // The option's own field is its flag: once() setting it to true is all the storing
            // there is.
            if (!once(options.fingerprint))
                return RunCommand::bad;
        } else if (name == "--compare") {
            // Two values, so only the separated form.
            if (inline_value) {
                error = "--compare takes two values: --compare A B";
                return RunCommand::bad;
            }
            if (!once(compare_given))
                return RunCommand::bad;
            // The length test comes first and guards both indexings. With "--compare A B" alone, i
            // is 0 and the size 3, so 2 >= 3 is false and both names are there.
            if (i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty()) {
                error = "--compare needs two files: --compare A B";
                return RunCommand::bad;
            }
            options.compare[0] = args[i + 1];
            options.compare[1] = args[i + 2];
            // Steps over both files; the loop's own increment then lands on the next option.
            i += 2;
        } else if (name == "--snap") {
            // Two values, so only the separated form.
            if (inline_value) {
                error = "--snap takes two values: --snap N FILE";
                return RunCommand::bad;
            }
            if (i + 2 >= args.size()) {
                error = "--snap needs a present number and a file name";
                return RunCommand::bad;
            }
            // No once() here, as --snap may be repeated. The upper bound is the full range of
            // uint32_t, so the cast below is exact.
            if (!take_number(name, args[i + 1], 1, UINT32_MAX, number, error))
                return RunCommand::bad;
            if (args[i + 2].empty()) {
                error = "--snap needs a file name";
                return RunCommand::bad;
            }
            // Snaps are kept in the order given, and the same present number may appear more than
            // once.
            options.snaps.push_back({static_cast<uint32_t>(number), args[i + 2]});
            i += 2;
        } else {
            error = "unknown option " + quoted(name);
            return RunCommand::bad;
        }
    }
    // Settled before the --ticks test below, because a comparison needs no tick count.
    if (compare_given) {
        // Two games compared: neither is played as this run's game.
        if (other_given) {
            error = "--compare goes only with --data";
            return RunCommand::bad;
        }
        return RunCommand::compare;
    }
    // --ticks is not among the clashes: with --replay it may end the game sooner, and left
    // negative it says that no limit was given.
    if (replay_given) {
        // The recording holds the keys, the seed and the pace: nothing may speak over it.
        const char* clash = keys_given           ? "--keys"
                            : options.seed_given ? "--seed"
                            : fps_given          ? "--fps"
                                                 : nullptr;
        if (clash != nullptr) {
            error = std::string(clash) + " cannot go with --replay, which plays the recorded " +
                    "keys, seed and pace";
            return RunCommand::bad;
        }
    } else if (options.ticks < 0) {
        error = "--ticks N is required (or --replay FILE)";
        return RunCommand::bad;
    }
    return RunCommand::run;
}

const char* run_usage_line()
{
    // Adjacent literals are joined as they stand, so each piece needs its own trailing space.
    // There is no line break at the end, unlike the long text.
    return "usage: skyrake-run --ticks N [--data DIR] [--seed N] [--fps F] [--keys FILE] "
           "[--trace FILE] [--snap N FILE]... [--record FILE] [--fingerprint] | --replay FILE "
           "[--ticks N] ... | --compare A B (--help for more)";
}

const char* run_usage_text()
{
    // The ranges and defaults here are typed by hand and must be changed together with the RUN_
    // constants. The present numbers follow the opening that intro_frame_rate_at counts: 1
    // picture, 2 flips and 211 flight frames make 214, so tick 1 is present 215.
    return "usage: skyrake-run --ticks N [--data DIR] [--seed N] [--fps F] [--keys FILE]\n"
           "                   [--trace FILE] [--snap N FILE]... [--record FILE]\n"
           "                   [--fingerprint]\n"
           "       skyrake-run --replay FILE [--ticks N] [--data DIR] [--trace FILE]\n"
           "                   [--snap N FILE]... [--record FILE] [--fingerprint]\n"
           "       skyrake-run --compare A B [--data DIR]\n"
           "\n"
           "Plays SkyRake without a display on a virtual clock, scripted, traced and snapped.\n"
           "\n"
           "  --ticks N       close the window after N game ticks (required)\n"
           "  --data DIR      read SR.LEV, SR.BMP, SR.PCX and SR1.PCX from DIR\n"
           "                  (default: the current directory when it holds SR.LEV, else\n"
           "                  the program's own directory, the data/ directory beside it,\n"
           "                  or the installed data)\n"
           "  --seed N        the clock's count at start, 0..65535; the game seeds from its low\n"
           "                  15 bits, so N and N+32768 play alike and 0 never spawns an enemy\n"
           "                  (default: the time of day)\n"
           "  --fps F         presents a second of the virtual clock, 1..1000 (default 60)\n"
           "  --keys FILE     scripted keys: lines 'T name...' hold exactly the named keys from\n"
           "                  tick T on (T from 1, rising); names up down left right ctrl any;\n"
           "                  'T none' releases all; '#' starts a comment\n"
           "  --trace FILE    JSON lines: a header, then one line per tick at its end\n"
           "  --snap N FILE   write present N as a 320 x 200 indexed PNG (1 = the opening\n"
           "                  picture, 2 = the camera's first flip, 3..214 = the intro,\n"
           "                  214 + T = tick T); repeatable\n"
           "  --replay FILE   play a recorded game (skyrake --record FILE): its keys, its\n"
           "                  seed as the clock's start and the pace that makes the intro\n"
           "                  measure its frame_rate; not with --keys, --seed or --fps;\n"
           "                  it ends where the recording ends, or after --ticks N if sooner;\n"
           "                  the game is held against the recording's checkpoints\n"
           "  --record FILE   record this run's game as skyrake --record does\n"
           "  --fingerprint   at the end print the game's fingerprint: the SHA-256 of the\n"
           "                  trace's bytes (all of them, as --trace writes them), in hex;\n"
           "                  the same on every host\n"
           "  --compare A B   compare two games, each a recording or a trace: name the first\n"
           "                  tick and field where they differ, or say they are the same;\n"
           "                  status 0 the same, 1 different, 2 bad input (data that\n"
           "                  cannot play the recordings among them too)\n"
           "  --help          show this text\n"
           "\n"
           "Exit status: 0 after the window closed, 1 after a fatal error of the game\n"
           "(\"SkyRake: <text>\" on standard error), 2 for bad options, a missing --data\n"
           "directory, a bad keys file or a damaged recording, an output that is one of the\n"
           "inputs or another output, or one that no file can be made for; 3 when the game\n"
           "closed but an output could not be written whole; 4 when a --replay played to its\n"
           "end but left its recording's checkpoints (said where, on standard error: made\n"
           "with other data, or by another version). Outputs are written whole or not at all\n"
           "(a temporary file beside each, renamed over it).\n";
}
