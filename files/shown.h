// shown.h -- the one safe form of text from outside in a message
//
// File names, words of a command line and the contents of files come from anyone; a message
// that shows them must not let them move the terminal (escape sequences), end the line early,
// or hide what follows. Every program here shows such text only through these two routines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text as it may be printed: every control character (C0, DEL and the C1 controls), every
// character that turns the direction of the text, and every byte that is not part of valid
// UTF-8 shows as '?'; everything else (UTF-8 letters of any script included) as it is.
std::string printable(std::string_view text);

// A word as a message quotes it: printable, cut after at most longest bytes (at a character's
// start) with "..." to show the cut, between single quotes.
std::string shown_text(std::string_view text, size_t longest);
