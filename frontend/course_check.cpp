// course_check.cpp -- a recording that checks itself: its data line and its checkpoints
#include "frontend/course_check.h"

#include "frontend/crc32.h"

#include "files/files.h"
#include "files/shown.h"
#include "frontend/sha256.h"
#include "frontend/words.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Far more than any of the four files holds; a larger one is not the game's data.
constexpr size_t MAX_DATA_FILE_BYTES = size_t(16) << 20;
// The order is part of the fingerprint: the hash runs over the files one after the other, so
// another order or spelling here gives a value that no longer matches the data lines of existing
// recordings.
const char* const DATA_FILES[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};

// Takes lowercase digits only, as hex32 writes them; parse_course_line's digit arithmetic relies
// on that.
bool is_hex(std::string_view word, size_t length)
{
    if (word.size() != length)
        return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string hex32(uint32_t value)
{
    // Eight digits and the closing zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

} // namespace

std::string data_fingerprint(const std::string& dir)
{
    Sha256 sha;
    sha256_start(sha);
    for (const char* name : DATA_FILES) {
        std::vector<uint8_t> bytes;
        const std::string path = dir.empty() || dir == "." ? std::string(name) : dir + "/" + name;
        const InputRead read = read_input_bytes(path.c_str(), MAX_DATA_FILE_BYTES, &bytes);
        // One unreadable file makes the whole fingerprint empty, which callers take as unknown; a
        // hash of the rest would look like other data.
        if (read.fault != ReadFault::none)
            return "";
        // Name and size go in before the bytes to mark where each file begins: bytes moved from
        // the end of one file to the start of the next change the hash.
        sha256_add(sha, std::string(name) + " " + std::to_string(bytes.size()) + "\n");
        sha256_add(sha, bytes.data(), bytes.size());
    }
    return sha256_hex(sha);
}

std::string recording_data_line(const std::string& data)
{
    return "# data " + data + "\n";
}

std::string recording_data_text(const std::string& dir)
{
    const std::string data = data_fingerprint(dir);
    return data.empty() ? std::string() : recording_data_line(data);
}

std::string without_course_lines(const std::string& text)
{
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The line break belongs to its line, so a dropped line leaves no blank one behind; a last
        // line without a break ends at the text's end.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + at, end - at);
        // The space after the word is part of the match: a comment starting "# database" is kept.
        if (line.rfind("# data ", 0) != 0 && line.rfind("# check ", 0) != 0)
            kept.append(line);
        at = end;
    }
    return kept;
}

std::string recording_check_line(const CourseCheckpoint& check)
{
    // Tick 512, score 40 and course 0x1a2b give "# check 512 score 40 course 00001a2b": the seven
    // words parse_course_line counts.
    return "# check " + std::to_string(check.tick) + " score " + std::to_string(check.score) +
           " course " + hex32(check.course) + "\n";
}

// Recorder and replay must pass the same bytes for a tick, line break included or not, since the
// CRC covers exactly what is given.
CourseCheckpoint course_checkpoint(int64_t tick, int32_t score, std::string_view trace_line)
{
    return CourseCheckpoint{tick, score,
                            crc32_of(reinterpret_cast<const uint8_t*>(trace_line.data()),
                                     trace_line.size())};
}

bool parse_course_line(const std::vector<std::string_view>& words, std::string& kind,
                       std::string& data, CourseCheckpoint& check, std::string& what)
{
    kind.clear();
    if (words.size() < 2 || words[0] != "#" || (words[1] != "data" && words[1] != "check"))
        return true;
    // Set before the checks below, so a damaged line still reports its kind; data and check change
    // only when their line is sound.
    kind = std::string(words[1]);
    if (kind == "data") {
        if (words.size() != 3 || !is_hex(words[2], 64)) {
            what = "the data line must be '# data D', D the data's SHA-256 in hex";
            return false;
        }
        data = std::string(words[2]);
        return true;
    }
    int64_t tick = 0, score = 0, course = 0;
    if (words.size() != 7 || words[3] != "score" || words[5] != "course" ||
        !parse_decimal(words[2], 10, 1, INT32_MAX, tick) ||
        !parse_decimal(words[4], 10, 0, INT32_MAX, score) || !is_hex(words[6], 8)) {
        what = "a checkpoint must be '# check T score S course C'";
        return false;
    }
    // is_hex has passed eight digits, so the value fits 32 bits. For "1f" at the end of zeros: 1,
    // then 1 * 16 + 15 = 31.
    for (char c : words[6])
        course = course * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
    check = CourseCheckpoint{tick, static_cast<int32_t>(score), static_cast<uint32_t>(course)};
    return true;
}

bool course_check_start(CourseCheck& check, const std::vector<CourseCheckpoint>& checkpoints,
                        const std::string& data)
{
    check = CourseCheck{};
    // Only the address is kept: the caller's vector must outlive the check.
    check.checkpoints = &checkpoints;
    if (!data.empty()) {
        const std::string here = data_fingerprint("");
        // Data that cannot be read here is not reported as other data.
        check.other_data = !here.empty() && here != data;
    }
    return check.other_data;
}

bool course_check_tick(CourseCheck& check, int64_t tick, int32_t score,
                       std::string_view trace_line)
{
    if (check.checkpoints == nullptr)
        return false;
    const std::vector<CourseCheckpoint>& all = *check.checkpoints;
    // Ticks and checkpoints must both ascend, as next never goes back. With checkpoints at 512 and
    // 1024, a first call for tick 1024 passes over 512 without comparing it.
    while (check.next < all.size() && all[check.next].tick < tick)
        ++check.next;
    if (check.next >= all.size() || all[check.next].tick != tick)
        return false;
    const CourseCheckpoint& want = all[check.next++];
    const CourseCheckpoint got = course_checkpoint(tick, score, trace_line);
    // The checkpoint is used up whether it matches or not; once left_at is set, later differences
    // stay silent.
    if (check.left_at >= 0 || (got.score == want.score && got.course == want.course))
        return false;
    check.left_at = tick;
    return true;
}

std::string course_other_data_text(const std::string& name)
{
    return printable(name) + " was recorded on other data (its four files differ from these): "
                             "it will not play the same";
}

std::string course_left_text(const std::string& name, const CourseCheck& check)
{
    // Meaningful only after course_check_tick has returned true; until then left_at is -1.
    return printable(name) + ": this recording leaves its game at tick " +
           std::to_string(check.left_at) +
           (check.other_data ? ": made with other data?" : ": made by another version?");
}
