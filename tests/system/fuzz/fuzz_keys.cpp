// fuzz_keys.cpp -- libFuzzer target: any bytes as a keys script and as a recording
//
// Whatever the bytes, both readers either refuse them with a line number or give what the
// writers write back the same: every accepted recording, written again line by line by the
// recorder's own routines, reads back to the same seed, pace, keys and end, with no line cut;
// every accepted script likewise. Ticks rise strictly, and a cut last line is never read.
#include "frontend/key_script.h"
#include "frontend/recording.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_keys: %s\n", what);
        std::abort();
    }
}

bool same_steps(const KeyScript& a, const KeyScript& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].tick != b[i].tick || a[i].keys != b[i].keys)
            return false;
    return true;
}

void check_rising(const KeyScript& script)
{
    for (size_t i = 0; i < script.size(); ++i) {
        check(script[i].tick >= 1 && script[i].tick <= INT32_MAX, "a tick out of 1..2^31-1");
        check(i == 0 || script[i].tick > script[i - 1].tick, "ticks that do not rise");
        check((script[i].keys & ~0x3F) == 0, "a key bit of no key");
    }
}

std::string written_script(const KeyScript& script)
{
    std::string text;
    for (const KeyStep& step : script)
        text += recording_key_line(step.tick, step.keys);
    return text;
}

void refused_with_a_line(const std::string& error)
{
    check(error.rfind("line ", 0) == 0, "a refusal without its line number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    KeyScript script;
    std::string error;
    if (parse_key_script(text, script, error)) {
        check_rising(script);
        KeyScript again;
        check(parse_key_script(written_script(script), again, error), "a written script is refused");
        check(same_steps(script, again), "a written script reads back otherwise");
    } else {
        refused_with_a_line(error);
    }

    Recording recording;
    if (!parse_recording(text, recording, error)) {
        refused_with_a_line(error);
        return 0;
    }
    check_rising(recording.keys);
    check(recording.fps >= 1 && recording.fps <= 1000, "a recording without a pace");
    check(intro_frame_rate_at(recording.fps) == recording.frame_rate,
          "a pace that does not give the recorded rate");
    check(recording.keys.empty() || recording.keys.back().tick <= recording.ticks,
          "keys past the recording's end");
    check(recording.cut_line == 0 || (size > 0 && data[size - 1] != '\n'),
          "a cut line in a file that ends with a line break");

    std::string written =
        recording_header(recording.seed, recording.frame_rate, recording.pose_divisor) +
        written_script(recording.keys);
    if (recording.ended)
        written += recording_end_line(recording.ticks);
    Recording back;
    check(parse_recording(written, back, error), "a written recording is refused");
    check(back.seed == recording.seed && back.frame_rate == recording.frame_rate &&
              back.pose_divisor == recording.pose_divisor && back.fps == recording.fps,
          "a written recording reads back with another header");
    check(same_steps(back.keys, recording.keys), "a written recording reads back other keys");
    check(back.ended == recording.ended && back.ticks == recording.ticks,
          "a written recording reads back another end");
    check(back.cut_line == 0, "a written recording has a cut line");
    return 0;
}
