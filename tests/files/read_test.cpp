// read_test.cpp -- the one reader against every kind of file that can stand at a name
//
// Nothing may block (a FIFO with no writer, a device), nothing but a regular file may be read,
// and no more than the limit of the kind.
#include "files/files.h"

#include "tests/common/fifo.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// One kind of thing that can stand at a path, with the fault both readers must report for it.
struct OddFile {
    const char* name;
    // Called inside the test body with that test's own directory, so whatever it creates lasts as
    // long as the reads.
    std::function<std::string(const TempDir&)> make;   // gives the path to read
    ReadFault fault;
    const char* says;                                  // what read_fault_text says of it
};

// Four bytes of known text. Other cases build on this file too, as a link's target or as a path
// component that is not a directory.
std::string regular(const TempDir& dir)
{
    dir.write("plain", "abc\n");
    return dir.file("plain");
}

const OddFile odd_files[] = {
    {"a regular file", regular, ReadFault::none, "was read"},
    {"a link to a regular file",
     [](const TempDir& dir) {
         // Links are followed: what the name leads to decides the result, so this one reads like
         // the file itself.
         std::filesystem::create_symlink(regular(dir), dir.file("link"));
         return dir.file("link");
     },
     ReadFault::none, "was read"},
    {"no file at all", [](const TempDir& dir) { return dir.file("none"); }, ReadFault::missing,
     "does not exist"},
    {"a name under a file",
     [](const TempDir& dir) { return regular(dir) + "/below"; }, ReadFault::missing,
     "does not exist"},
    {"a directory", [](const TempDir& dir) { return dir.path(); }, ReadFault::not_regular,
     "is not a regular file"},
    {"a FIFO with no writer",
     [](const TempDir& dir) {
         // A plain blocking open for reading would wait here for a writer and hang the test.
         make_fifo(dir.file("fifo"));
         return dir.file("fifo");
     },
     ReadFault::not_regular, "is not a regular file"},
    {"a link to /dev/zero",
     [](const TempDir& dir) {
         // The target never ends, so a reader that followed the link without checking its kind
         // would take zeros up to its limit.
         std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
         return dir.file("zero");
     },
     ReadFault::not_regular, "is not a regular file"},
    {"a device", [](const TempDir&) { return std::string("/dev/null"); },
     ReadFault::not_regular, "is not a regular file"},
    // A regular file whose reads fail: even root cannot read it at offset 0.
    {"a file whose reads fail", [](const TempDir&) { return std::string("/proc/self/mem"); },
     ReadFault::unreadable, "cannot be read: Input/output error"},
};

class ReadOddFile : public testing::TestWithParam<OddFile> {};

TEST_P(ReadOddFile, IsReadOnlyWhenItIsARegularFile)
{
    TempDir dir;
    const OddFile& c = GetParam();
    const std::string path = c.make(dir);

    // Filled beforehand, so that the check for an empty text after a fault proves the reader
    // cleared it.
    std::string text = "left over";
    const InputRead whole = read_input_text(path.c_str(), 1024, &text);
    EXPECT_EQ(whole.fault, c.fault);
    EXPECT_EQ(read_fault_text(whole, 1024), c.says);
    EXPECT_EQ(text, c.fault == ReadFault::none ? "abc\n" : "");

    uint8_t buffer[16] = {};
    // The buffer is larger than the four bytes of the regular file, so the size must come from
    // what was read and not from the room given. On any fault it must be 0.
    const InputRead some = read_input_file(path.c_str(), buffer, sizeof buffer);
    EXPECT_EQ(some.fault, c.fault);
    EXPECT_EQ(some.size, c.fault == ReadFault::none ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOddFile, testing::ValuesIn(odd_files),
                         [](const testing::TestParamInfo<OddFile>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore: "a link to /dev/zero" turns
                             // into a_link_to__dev_zero.
                             std::string name;
                             for (const char* p = info.param.name; *p != 0; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ReadLimits, AWholeFileIsTakenUpToItsLimitAndRefusedPastIt)
{
    TempDir dir;
    dir.write("ten", std::string(10, 'x'));
    dir.write("eleven", std::string(11, 'x'));
    std::string text;
    // The limit itself is allowed: 10 bytes pass at a limit of 10, and 11 are refused.
    EXPECT_EQ(read_input_text(dir.file("ten").c_str(), 10, &text).fault, ReadFault::none);
    EXPECT_EQ(text, std::string(10, 'x'));
    // text still holds the ten letters of the read before, so finding it empty below shows that a
    // refusal also drops old contents.
    const InputRead large = read_input_text(dir.file("eleven").c_str(), 10, &text);
    EXPECT_EQ(large.fault, ReadFault::too_large);
    EXPECT_EQ(read_fault_text(large, 10), "is larger than 10 bytes");
    EXPECT_EQ(text, "") << "nothing of a file too large is kept";
}

TEST(ReadLimits, AFilledBufferSaysWhetherMoreFollows)
{
    TempDir dir;
    dir.write("hundred", std::string(100, 'y'));
    std::vector<uint8_t> buffer(40);
    // Unlike the whole-file read, a file larger than the buffer is no fault here: the first 40 of
    // 100 bytes are given and longer is set.
    const InputRead part = read_input_file(dir.file("hundred").c_str(), buffer.data(), 40);
    EXPECT_EQ(part.fault, ReadFault::none);
    EXPECT_EQ(part.size, 40u);
    EXPECT_TRUE(part.longer);
    std::vector<uint8_t> exact(100);
    // The edge case: the buffer is filled to its last byte and nothing follows, so a full buffer
    // alone must not set longer.
    const InputRead all = read_input_file(dir.file("hundred").c_str(), exact.data(), 100);
    EXPECT_EQ(all.size, 100u);
    EXPECT_FALSE(all.longer);
}

// A regular file that says it is empty and is not (the kernel's own files): read to its end.
TEST(ReadLimits, AFileLongerThanItsSizeIsReadToItsEnd)
{
    std::vector<uint8_t> bytes;
    // The limit of 1048576 bytes only keeps the read bounded; the end of the file is what should
    // stop it.
    const InputRead read = read_input_bytes("/proc/self/status", 1 << 20, &bytes);
    EXPECT_EQ(read.fault, ReadFault::none);
    EXPECT_GT(bytes.size(), 100u);
    // The file opens with this label, so the bytes were kept from its very start.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "Name:");
}

} // namespace
