// recording.cpp -- the recorded game's file: writing its lines, reading and checking it whole
#include "frontend/recording.h"

#include "frontend/key_script.h"
#include "files/shown.h"
#include "frontend/words.h"
#include "platform/core/hooks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the game does with the clock before the loop: the opening picture's present, its wait
// of 30 ticks, the camera's flip and the intro's opening flip, then the clock is read, the
// 211 frames of the flight are presented and the clock is read again.
constexpr int16_t OPENING_WAIT = 30;
constexpr int PRESENTS_BEFORE_FLIGHT = 2;
constexpr uint32_t FLIGHT_FRAMES = 211;
constexpr int32_t MIN_FPS = 1;
constexpr int32_t MAX_FPS = 1000;

bool parse_number(std::string_view word, int64_t lo, int64_t hi, int64_t& value)
{
    return parse_decimal(word, 10, lo, hi, value);
}

// "# end T" (the words of a comment line, '#' first).
bool is_end_line(const std::vector<std::string_view>& words)
{
    return words.size() >= 2 && words[0] == "#" && words[1] == "end";
}

std::string at_line(int64_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

bool parse_header(const std::vector<std::string_view>& words, Recording& r, std::string& error)
{
    const char* form = "the second line must be '# seed S frame_rate R pose_divisor D'";
    if (words.size() != 7 || words[0] != "#" || words[1] != "seed" || words[3] != "frame_rate" ||
        words[5] != "pose_divisor") {
        error = form;
        return false;
    }
    int64_t seed = 0, rate = 0, divisor = 0;
    if (!parse_number(words[2], 0, RECORDING_MAX_SEED, seed)) {
        error = "the seed must be a whole number from 0 to " + std::to_string(RECORDING_MAX_SEED);
        return false;
    }
    if (!parse_number(words[4], 0, UINT16_MAX, rate) || !parse_number(words[6], 1, 6, divisor)) {
        error = form;
        return false;
    }
    r.seed = static_cast<int16_t>(seed);
    r.frame_rate = static_cast<uint16_t>(rate);
    r.pose_divisor = static_cast<int16_t>(divisor);
    if (r.pose_divisor != pose_divisor_for(r.frame_rate)) {
        error = "pose_divisor " + std::to_string(divisor) + " does not follow from frame_rate " +
                std::to_string(rate) + " (the intro makes it " +
                std::to_string(pose_divisor_for(r.frame_rate)) + ")";
        return false;
    }
    r.fps = fps_for_frame_rate(r.frame_rate);
    if (r.fps == 0) {
        error = "frame_rate " + std::to_string(rate) +
                " is not what the intro measures at any pace of 1 to 1000 presents a second";
        return false;
    }
    return true;
}

} // namespace

uint16_t intro_frame_rate_at(int32_t fps)
{
    VirtualClock clock{0, fps, 0};
    virtual_clock_present(clock);
    virtual_clock_wait(clock, OPENING_WAIT);
    for (int i = 0; i < PRESENTS_BEFORE_FLIGHT; ++i)
        virtual_clock_present(clock);
    const uint32_t start = virtual_clock_count(clock);
    for (uint32_t i = 0; i < FLIGHT_FRAMES; ++i)
        virtual_clock_present(clock);
    const uint32_t elapsed = virtual_clock_count(clock) - start;
    const uint32_t seconds = elapsed * 10u / 182u;
    return seconds == 0 ? 0 : static_cast<uint16_t>(FLIGHT_FRAMES / seconds);
}

int16_t pose_divisor_for(uint16_t frame_rate)
{
    const int32_t divisor = static_cast<int16_t>(frame_rate) / 40 + 1;
    return static_cast<int16_t>(divisor < 1 ? 1 : divisor);
}

int16_t fps_for_frame_rate(uint16_t frame_rate)
{
    for (int32_t fps = MIN_FPS; fps <= MAX_FPS; ++fps)
        if (intro_frame_rate_at(fps) == frame_rate)
            return static_cast<int16_t>(fps);
    return 0;
}

std::string recording_header(int16_t seed, uint16_t frame_rate, int16_t pose_divisor)
{
    return std::string(RECORDING_FIRST_LINE) + "\n# seed " + std::to_string(seed) +
           " frame_rate " + std::to_string(frame_rate) + " pose_divisor " +
           std::to_string(pose_divisor) + "\n";
}

std::string recording_key_line(int64_t tick, uint8_t keys)
{
    std::string line = std::to_string(tick);
    if (keys == 0)
        line += " none";
    for (const KeyName& key : key_names)
        if ((keys & key.bit) != 0)
            line += std::string(" ") + key.name;
    return line + "\n";
}

std::string recording_end_line(int64_t ticks)
{
    return "# end " + std::to_string(ticks) + "\n";
}

bool parse_recording(std::string_view whole_text, Recording& recording, std::string& error)
{
    Recording r;
    // A byte-order mark an editor put before the first line is no part of it.
    whole_text.remove_prefix(byte_order_mark_length(whole_text));
    // A last line without its line break was cut short while it was written: it is never
    // played, whatever it says ("517 up" may have been "517 up right"). The lines before it
    // are whole and play as they were.
    const std::string_view text = whole_lines(whole_text, &r.cut_line);
    // The header and the end line, line by line; the key lines go to the keys script's reader,
    // which passes over every comment and counts the lines the same way.
    int64_t line_number = 0;
    int64_t end_line = 0;
    size_t start = 0;
    bool have_header = false;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++line_number;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> words = words_of(line);
        if (line_number == 1) {
            // What kind of file it is shows even in a first line that was cut short.
            const std::string_view first = whole_text.substr(0, whole_text.find('\n'));
            if (words_of(RECORDING_FIRST_LINE) != words_of(first)) {
                error = at_line(1, "not a skyrake recording (its first line is not '" +
                                       std::string(RECORDING_FIRST_LINE) + "')");
                return false;
            }
            continue;
        }
        if (line_number == 2) {
            if (words.empty() && end == text.size())
                break;                                  // the file ends here
            std::string what;
            if (!parse_header(words, r, what)) {
                error = at_line(2, what);
                return false;
            }
            have_header = true;
            continue;
        }
        if (words.empty())
            continue;
        if (end_line != 0) {
            error = at_line(line_number, "the recording goes on after its end line (line " +
                                             std::to_string(end_line) + ")");
            return false;
        }
        std::string kind, what;
        CourseCheckpoint check{};
        if (!parse_course_line(words, kind, r.data, check, what)) {
            error = at_line(line_number, what);
            return false;
        }
        if (kind == "check") {
            if (!r.checkpoints.empty() && check.tick <= r.checkpoints.back().tick) {
                error = at_line(line_number, "the checkpoint of tick " +
                                                 std::to_string(check.tick) +
                                                 " comes after that of tick " +
                                                 std::to_string(r.checkpoints.back().tick));
                return false;
            }
            r.checkpoints.push_back(check);
        }
        if (is_end_line(words)) {
            int64_t ticks = 0;
            if (words.size() != 3 || !parse_number(words[2], 0, INT32_MAX, ticks)) {
                error = at_line(line_number, "the end line must be '# end T', T the ticks played");
                return false;
            }
            r.ended = true;
            r.ticks = ticks;
            end_line = line_number;
        }
    }
    if (!have_header) {
        error = at_line(2, "the recording ends before its header");
        return false;
    }
    std::string what;
    if (!parse_key_script(text, r.keys, what)) {
        error = what;
        return false;
    }
    if (r.ended) {
        if (!r.checkpoints.empty() && r.checkpoints.back().tick > r.ticks) {
            error = at_line(end_line, "the end at tick " + std::to_string(r.ticks) +
                                          " comes before the checkpoint of tick " +
                                          std::to_string(r.checkpoints.back().tick));
            return false;
        }
        if (!r.keys.empty() && r.keys.back().tick > r.ticks) {
            error = at_line(end_line, "the end at tick " + std::to_string(r.ticks) +
                                          " comes before the key line of tick " +
                                          std::to_string(r.keys.back().tick));
            return false;
        }
    } else {
        r.ticks = r.keys.empty() ? 0 : r.keys.back().tick;
    }
    recording = std::move(r);
    return true;
}

bool read_recording(const std::string& path, Recording& recording, std::string& error)
{
    std::string text;
    if (!read_text_file(path, "recording", text, error))
        return false;
    std::string what;
    if (!parse_recording(text, recording, what)) {
        error = "recording " + printable(path) + ", " + what;
        return false;
    }
    return true;
}
