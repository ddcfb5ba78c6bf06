// words.cpp -- the small text routines the keys script, the recording and the command line share
#include "frontend/words.h"

#include "files/files.h"
#include "files/shown.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Splits lines into words, reads bounded whole numbers, strips Windows text marks and loads whole
// files. Words and whole lines come back as views into the caller's text, so that text must
// outlive them unchanged. A loaded file keeps its byte-order mark and carriage returns until the
// caller has them dropped.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

const char* program_name = "skyrake";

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
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool parse_decimal(std::string_view text, size_t max_digits, int64_t lo, int64_t hi,
                   int64_t& value)
{
    // The digit limit also guards the sum below: 18 digits or fewer cannot overflow int64_t.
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

size_t byte_order_mark_length(std::string_view text)
{
    return text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK ? BYTE_ORDER_MARK.size() : 0;
}

void drop_windows_line_ends(std::string& text)
{
    size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread byte is overwritten. In "a\r\r\n" only
    // the second carriage return goes.
    for (size_t i = byte_order_mark_length(text); i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            text[kept++] = text[i];
    text.resize(kept);
}

std::string_view whole_lines(std::string_view text, int64_t* cut_line)
{
    *cut_line = 0;
    const size_t last_break = text.rfind('\n');
    const size_t whole = last_break == std::string_view::npos ? 0 : last_break + 1;
    // A tail of blanks alone is no cut line, and it stays in the returned text.
    if (words_of(text.substr(whole)).empty())
        return text;
    *cut_line = 1 + static_cast<int64_t>(std::count(text.begin(), text.begin() + whole, '\n'));
    return text.substr(0, whole);
}

bool read_text_file(const std::string& path, const char* what, std::string& text,
                    std::string& error)
{
    const InputRead read = read_input_text(path.c_str(), MAX_SCRIPT_BYTES, &text);
    if (read.fault == ReadFault::none)
        return true;
    error = std::string("cannot read the ") + what + " " + printable(path) + ": it " +
            read_fault_text(read, MAX_SCRIPT_BYTES);
    return false;
}
