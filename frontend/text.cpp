// text.cpp -- the small text routines the keys script, the recording and the command line share
#include "frontend/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A line feed is not in the set, so words_of keeps one inside a word.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// The words are views into the caller's characters, good only while the text behind line lives
// unchanged.
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        // Blanks at the end of a line leave i at start, and no empty word is listed: " a  b "
        // gives "a" and "b".
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool parse_decimal(std::string_view text, size_t max_digits, int64_t lo, int64_t hi,
                   int64_t& value)
{
    // Leading zeros count towards the limit: with max_digits 3, "007" is 7 and "0007" is refused.
    // Up to 18 digits fit v whatever they are; a larger max_digits loses that guarantee.
    if (text.empty() || text.size() > max_digits)
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi)
        return false;
    value = v;
    return true;
}

std::string shown_text(std::string_view text, size_t longest)
{
    std::string shown;
    for (char c : text.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F ? c : '?';
    }
    if (text.size() > longest)
        shown += "...";
    return "'" + shown + "'";
}

bool read_text_file(const std::string& path, const char* what, std::string& text,
                    std::string& error)
{
    // Plain stdio: the streams would pull the whole of the locale machinery into every
    // program, a large part of the game's code in a page.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::string("cannot read the ") + what + " " + path;
        return false;
    }
    std::string contents;
    char chunk[4096];
    size_t got;
    // fread gives 0 both at the end and on an error; ferror tells them apart, and has to be asked
    // before fclose ends the stream.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        contents.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = std::string("cannot read the ") + what + " " + path;
        return false;
    }
    // Handed over only after a whole read: on failure the caller's text is untouched.
    text = std::move(contents);
    return true;
}
