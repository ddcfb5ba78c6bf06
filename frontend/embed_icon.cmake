# embed_icon.cmake -- writes the window's icon into the game: a C++ header holding a PNG's bytes
#   cmake -DPNG_FILE=icon.png -DHEADER=window_icon.h -P embed_icon.cmake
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

// The desktop icon at the window icon's size, as the PNG file skyrake-mkicon wrote.
constexpr unsigned char WINDOW_ICON_PNG[] = {
    ${bytes}
};
")
file(RENAME "${HEADER}.new" "${HEADER}")
