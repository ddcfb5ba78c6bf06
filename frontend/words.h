// words.h -- the small text routines the keys script, the recording and the command line share
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the messages of the front end name the program: "skyrake" unless its main says otherwise
// (skyrake-run does).
extern const char* program_name;

// The words of a line, split at spaces, tabs, carriage returns, vertical tabs and form feeds.
std::vector<std::string_view> words_of(std::string_view line);

// A whole number of at most max_digits decimal digits (nothing else, no sign) from lo to hi
// into value; false, value untouched, when the text is anything else.
bool parse_decimal(std::string_view text, size_t max_digits, int64_t lo, int64_t hi,
                   int64_t& value);

// The UTF-8 byte-order mark that Windows editors put before a text's first line: no part of
// the text, wherever a text file is read (window.conf, a recording, a trace).
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// How many bytes of text's start are a byte-order mark: its length, or 0.
size_t byte_order_mark_length(std::string_view text);
// A text as it reads everywhere: its byte-order mark and the carriage return before each line
// break (CR LF, as a Windows checkout writes them) taken out; any other carriage return stays.
void drop_windows_line_ends(std::string& text);

// A written file's lines as far as its last line break. A last line without one was cut short
// while it was written (a full disk, a killed program): it is left out, and *cut_line gets its
// number (0 when there is none, or it holds only blanks).
std::string_view whole_lines(std::string_view text, int64_t* cut_line);

// The whole file at path into text: a regular file of at most MAX_SCRIPT_BYTES (files/files.h),
// opened without waiting. False and error "cannot read the <what> <path>: it ..." when it cannot
// be had.
bool read_text_file(const std::string& path, const char* what, std::string& text,
                    std::string& error);
