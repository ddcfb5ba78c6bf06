// recording.h -- the recorded game's file: a keys script with its header and end in comments
//
//   # skyrake recording
//   # seed S frame_rate R pose_divisor D
//   T name...                  (whenever the set of keys down changes; "T none" when none)
//   # end T                    (the ticks the game ran, once it has closed)
//
// Among them, comment lines that say what the game was played on and where it went
// (frontend/course_check.h): "# data D" after the header, "# check T score S course C" every
// COURSE_CHECK_TICKS ticks. Recordings without them play as they always did.
//
// While the game runs, the recorder keeps the comment "# game in progress" after the last line
// (the room of the end line, frontend/session.cpp). A last line without its line break was cut
// short as it was written and is never read.
//
// S is rng_state as seeded, R and D what the intro measured. Being a keys script, it also plays
// with skyrake-run --keys (which reads only the key lines).
#pragma once

#include "frontend/course_check.h"
#include "frontend/key_script.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr const char* RECORDING_FIRST_LINE = "# skyrake recording";
constexpr int16_t RECORDING_MAX_SEED = 32767;

// --- types ------------------------------------------------------------------------------------
struct Recording {
    int16_t seed = 0;               // rng_state as seeded: the clock's count at start
    uint16_t frame_rate = 0;        // as the intro measured it
    int16_t pose_divisor = 1;
    int16_t fps = 0;                // a pace of the virtual clock that gives frame_rate
    KeyScript keys;
    bool ended = false;             // the end line was there: the game closed normally
    int64_t ticks = 0;              // the end line's count, else the last key line's tick
    int64_t cut_line = 0;           // a last line cut short (no line break), left out; 0: none
    std::string data;               // the data it was played on ("# data"), "" when not said
    std::vector<CourseCheckpoint> checkpoints;   // "# check" lines, their ticks rising
};

// --- public routines --------------------------------------------------------------------------
// What the intro measures when presents come fps a second on the virtual clock (the clock's
// start count does not matter): the same sums as the game's, on the same clock.
uint16_t intro_frame_rate_at(int32_t fps);
// The pose divisor the intro derives from a frame rate.
int16_t pose_divisor_for(uint16_t frame_rate);
// The smallest fps from 1 to 1000 that gives frame_rate; 0 when none does.
int16_t fps_for_frame_rate(uint16_t frame_rate);

// The header lines and one key line, each ending with a line break.
std::string recording_header(int16_t seed, uint16_t frame_rate, int16_t pose_divisor);
std::string recording_key_line(int64_t tick, uint8_t keys);
std::string recording_end_line(int64_t ticks);

// Reads a recording. On a damaged one, false and error "line L: what is wrong". A last line
// without its line break is left out (cut_line says which): it was cut short as it was written.
bool parse_recording(std::string_view text, Recording& recording, std::string& error);
// Reads it from a file; error "recording FILE: ..." or "recording FILE, line L: ...".
bool read_recording(const std::string& path, Recording& recording, std::string& error);
