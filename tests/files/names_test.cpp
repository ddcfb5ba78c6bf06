// names_test.cpp -- file names kept as typed: accents, CJK and emoji, in files and folders
//
// Every name the programs handle is UTF-8. On Windows the narrow C calls would read it in the
// ANSI code page ("é" became "Ã©", "日本" could not be made at all); the tests under Wine are the
// ones that can fail here, the Linux build keeps bytes as they are.
#include "files/files.h"

#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* what;
    const char* folder;        // made by the test inside its temporary directory; "" for none
    const char* name;
};

const NameCase name_cases[] = {
    {"accented", "", "t-\u00e9\u00e8\u00fc.jsonl"},
    {"CJK", "", "t-\u65e5\u672c.jsonl"},
    {"emoji", "", "t-\U0001F680.png"},
    {"in_a_folder_so_named", "Jos\u00e9 \u65e5\u672c \U0001F3AE", "game.rec"},
    {"all_of_them", "Jos\u00e9 \u65e5\u672c \U0001F3AE", "\u00e9-\u65e5-\U0001F680.txt"},
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class Names : public testing::TestWithParam<NameCase> {};

bool listed(const std::string& dir, const std::string& name)
{
    const std::vector<std::string> names = utf8_names_in(dir);
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_P(Names, AreWrittenReadAndComparedAsTyped)
{
    const NameCase& c = GetParam();
    TempDir base;
    std::string dir = base.path();
    if (*c.folder != '\0') {
        dir += "/" + std::string(c.folder);
        ASSERT_TRUE(std::filesystem::create_directory(utf8_path(dir)));
    }
    const std::string path = dir + "/" + c.name;

    // Written whole, under exactly that name, and read back.
    int error_number = 0;
    ASSERT_TRUE(output_save(path, "whole\n", 6, &error_number)) << error_number;
    EXPECT_EQ(utf8_names_in(dir), std::vector<std::string>{c.name});
    std::string text;
    EXPECT_EQ(read_input_text(path.c_str(), 64, &text).fault, ReadFault::none);
    EXPECT_EQ(text, "whole\n");
    EXPECT_TRUE(is_regular_file(path));
    EXPECT_TRUE(same_file(path, path));
    EXPECT_TRUE(output_possible(path, &error_number)) << error_number;

    // Replaced in place, then put under a second new name (a screenshot's way).
    OutputFile out;
    ASSERT_TRUE(output_open(&out, path));
    ASSERT_TRUE(output_write(&out, "again\n", 6));
    ASSERT_TRUE(output_close(&out));
    EXPECT_EQ(read_input_text(path.c_str(), 64, &text).fault, ReadFault::none);
    EXPECT_EQ(text, "again\n");
    const std::string second = dir + "/2-" + c.name;
    ASSERT_TRUE(output_open(&out, second));
    ASSERT_TRUE(output_write(&out, "new\n", 4));
    ASSERT_TRUE(output_close_as_new(&out, second));
    EXPECT_TRUE(listed(dir, "2-" + std::string(c.name)));
    EXPECT_FALSE(same_file(path, second));

    // The names std::filesystem is handed, both ways.
    EXPECT_EQ(utf8_name(file_path(path)), path);
    EXPECT_EQ(file_name(utf8_path(path)), path);
    EXPECT_TRUE(std::filesystem::is_regular_file(file_path(second)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Names, testing::ValuesIn(name_cases),
                         [](const testing::TestParamInfo<NameCase>& i) { return i.param.what; });

} // namespace
