// shown_test.cpp -- the one safe form of outside text: nothing that moves a terminal, every
// script's letters as they are
#include "files/shown.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The texts are std::string rather than char pointers because one of them holds a zero byte, which
// would end a C string early.
struct Shown {
    const char* what;
    std::string text;
    std::string printed;
};

// A character that decodes but is not to be shown becomes one question mark, however many bytes it
// has: 0xC2 0x9B gives "?". Bytes that do not decode give one each, so the surrogate gives three.
// Some literals are split because a hex escape would swallow the digits or letters after it.
const Shown cases[] = {
    {"plain words", "window.conf width=640", "window.conf width=640"},
    {"an escape sequence", "\x1b[31mred\x1b[0m", "?[31mred?[0m"},
    {"line breaks and tabs", "a\nb\rc\td", "a?b?c?d"},
    {"a zero byte and DEL", std::string("a\0b\x7f", 4), "a?b?"},
    {"a C1 control (CSI in UTF-8)", "x\xc2\x9b" "31my", "x?31my"},
    {"letters of other scripts", "/home/jos\xc3\xa9/\xd0\x98\xd0\xb7\xd0\xbe", "/home/jos\xc3\xa9/\xd0\x98\xd0\xb7\xd0\xbe"},
    {"a character of four bytes", "\xf0\x9f\x9a\x80", "\xf0\x9f\x9a\x80"},
    {"a byte that is no UTF-8", "a\xff" "b", "a?b"},
    {"a lone continuation byte", "\x80x", "?x"},
    {"an overlong slash", "\xc0\xaf", "??"},
    {"a surrogate", "\xed\xa0\x80", "???"},
    {"a character cut at the end", "ok\xe2\x82", "ok??"},
    {"a turn of the text's direction", "abc\xe2\x80\xae" "exe.txt", "abc?exe.txt"},
    {"a line separator", "a\xe2\x80\xa8" "b", "a?b"},
};

class PrintableText : public testing::TestWithParam<Shown> {};

TEST_P(PrintableText, ShowsOnlyWhatCannotMoveTheTerminal)
{
    EXPECT_EQ(printable(GetParam().text), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintableText, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Shown>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != 0; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The limit counts the bytes of the text, without the quotes or the dots.
TEST(ShownText, QuotesAndCutsAtACharactersStart)
{
    EXPECT_EQ(shown_text("jump", 24), "'jump'");
    EXPECT_EQ(shown_text("abcdef", 4), "'abcd...'");
    // Each of these letters is two bytes: a cut after three keeps one letter whole.
    EXPECT_EQ(shown_text("\xc3\xa9\xc3\xa9\xc3\xa9", 3), "'\xc3\xa9...'");
    // Ten bytes are well under the limit, so nothing is cut; both control bytes are replaced
    // inside the quotes.
    EXPECT_EQ(shown_text("\x1b]0;owned\x07", 40), "'?]0;owned?'");
    EXPECT_EQ(shown_text("", 5), "''");
}

} // namespace
