// text.h -- the small text routines the keys script, the recording and the command line share
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The words of a line, split at spaces, tabs, carriage returns, vertical tabs and form feeds.
std::vector<std::string_view> words_of(std::string_view line);

// A whole number of at most max_digits decimal digits (nothing else, no sign) from lo to hi
// into value; false, value untouched, when the text is anything else.
bool parse_decimal(std::string_view text, size_t max_digits, int64_t lo, int64_t hi,
                   int64_t& value);

// The text as it may be shown in a message: quoted, unprintable bytes as '?', cut after
// longest bytes with "..." to show the cut.
std::string shown_text(std::string_view text, size_t longest);

// The whole file at path into text; false and error "cannot read the <what> <path>" when it
// cannot be opened or read.
bool read_text_file(const std::string& path, const char* what, std::string& text,
                    std::string& error);
