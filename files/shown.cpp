// shown.cpp -- the one safe form of text from outside in a message
#include "files/shown.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at text[at], 0 when the byte starts none. Overlong
// forms, surrogates and values past U+10FFFF are not valid.
size_t character_length(std::string_view text, size_t at, uint32_t* code)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t lowest = 0;
    if (lead < 0x80)
        return *code = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, lowest = 0x10000;
    else
        return 0;
    if (text.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if (!continuation(byte(i)))
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

// Characters that a terminal obeys or that reorder the text after them.
bool unsafe(uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C ||
           code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029;
}

} // namespace

std::string printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        uint32_t code = 0;
        const size_t length = character_length(text, at, &code);
        if (length == 0 || unsafe(code)) {
            shown += '?';
            at += length == 0 ? 1 : length;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

std::string shown_text(std::string_view text, size_t longest)
{
    size_t cut = text.size();
    if (cut > longest) {
        cut = longest;
        while (cut > 0 && continuation(static_cast<unsigned char>(text[cut])))
            --cut;
    }
    std::string shown = "'" + printable(text.substr(0, cut));
    if (cut < text.size())
        shown += "...";
    return shown + "'";
}
