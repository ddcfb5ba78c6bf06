// course_check.h -- a recording that checks itself: the data it was played on, and checkpoints
//
// A recording names the data its game was played on and, every COURSE_CHECK_TICKS ticks, holds
// a checkpoint of the game's course, in comment lines that older readers and keys scripts pass
// over:
//
//   # data D                     (after the header: the SHA-256 of the four data files)
//   # check T score S course C   (after tick T's key line: its score, and the CRC-32 of tick T's
//                                 trace line, in hex)
//
// A replay (the runner's, the viewers') holds the game it plays against them and says, once,
// at the first checkpoint that differs, that the recording leaves its game there; other data
// is said at the start. A recording without them plays as before, unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- constants --------------------------------------------------------------------------------
constexpr int64_t COURSE_CHECK_TICKS = 512;

// --- types ------------------------------------------------------------------------------------
struct CourseCheckpoint {
    int64_t tick;
    int32_t score;
    uint32_t course;                   // CRC-32 of the tick's trace line
};

// A replay held against its recording's checkpoints.
struct CourseCheck {
    const std::vector<CourseCheckpoint>* checkpoints = nullptr;
    bool other_data = false;           // the recording names data other than these
    size_t next = 0;                   // the first checkpoint not yet reached
    int64_t left_at = -1;              // the tick of the first checkpoint that differed
};

// --- public routines --------------------------------------------------------------------------
// The SHA-256 of the four data files in dir ("" or "." for the current directory: where the
// game reads them), each name, size and bytes, in hex; "" when one cannot be read whole.
std::string data_fingerprint(const std::string& dir);
// What a recording of a game played on it says of the data in dir ("" or "."): its data line,
// or none when the data cannot be read whole; then the text that follows the header.
std::string recording_data_text(const std::string& dir);
// Every line of a recording's text but the data line and the checkpoints.
std::string without_course_lines(const std::string& text);

// The comment lines, each ending with a line break.
std::string recording_data_line(const std::string& data);
std::string recording_check_line(const CourseCheckpoint& check);
// A checkpoint of the tick whose trace line this is.
CourseCheckpoint course_checkpoint(int64_t tick, int32_t score, std::string_view trace_line);

// Reads the words of a comment line as one of the lines above: true when it is one (kind is
// "data" or "check"), with its value; false with a reason in what when it is one, damaged.
// A comment of any other kind is none of them (true, kind "").
bool parse_course_line(const std::vector<std::string_view>& words, std::string& kind,
                       std::string& data, CourseCheckpoint& check, std::string& what);

// Starts holding a replay against the recording's checkpoints and data (data: its data line's
// value, "" for none). True when the data here is other than it names.
bool course_check_start(CourseCheck& check, const std::vector<CourseCheckpoint>& checkpoints,
                        const std::string& data);
// The replay's tick t ended with this trace line and score: true only the first time a
// checkpoint differs (left_at then says which).
bool course_check_tick(CourseCheck& check, int64_t tick, int32_t score,
                       std::string_view trace_line);
// What a player is told, of the recording named name.
std::string course_other_data_text(const std::string& name);
std::string course_left_text(const std::string& name, const CourseCheck& check);
