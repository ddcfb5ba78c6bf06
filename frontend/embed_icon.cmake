# embed_icon.cmake -- writes the window's icon into the game: a C++ header holding a PNG's bytes
#   cmake -DPNG_FILE=icon.png -DHEADER=window_icon.h -P embed_icon.cmake
# With no PNG_FILE the game takes no icon (a page's icons are its manifest's).
if(NOT PNG_FILE)
    file(WRITE "${HEADER}.new"
"// window_icon.h -- made by frontend/embed_icon.cmake; do not edit
#pragma once
#include <cstddef>

// No icon: the window is a page's, whose icons are the site's own.
constexpr const unsigned char* WINDOW_ICON_PNG = nullptr;
constexpr std::size_t WINDOW_ICON_PNG_SIZE = 0;
")
    file(RENAME "${HEADER}.new" "${HEADER}")
    return()
endif()
file(READ "${PNG_FILE}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
    message(FATAL_ERROR "embed_icon: ${PNG_FILE} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Twenty bytes a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){20})" "\\1\n    " bytes "${bytes}")
file(WRITE "${HEADER}.new"
"// window_icon.h -- made by frontend/embed_icon.cmake from the icon tool's picture; do not edit
#pragma once
#include <cstddef>

// The desktop icon at the window icon's size, as the PNG file skyrake-mkicon wrote.
constexpr unsigned char WINDOW_ICON_PNG[] = {
    ${bytes}
};
constexpr std::size_t WINDOW_ICON_PNG_SIZE = sizeof WINDOW_ICON_PNG;
")
file(RENAME "${HEADER}.new" "${HEADER}")
