// write_test.cpp -- outputs whole or not at all, on a full disk, a device and a pipe; one file
// under two names
#include "files/files.h"

#include "tests/common/process.h"
#include "tests/common/small_disk.h"
#include "tests/common/fifo.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The names in a directory (the small disk's filler left out).
std::set<std::string> names_in(const std::string& dir)
{
    std::set<std::string> names;
    // The walk does not go down into subdirectories, and the set drops the order the directory
    // gives. Callers compare it with an exact set, so a temporary file left behind would show up
    // as an extra name.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename() != ".filler")
            names.insert(entry.path().filename().string());
    return names;
}

bool write_text_to(OutputFile* out, const std::string& text)
{
    return output_write(out, text.data(), text.size());
}

// The bytes must not reach the old name before the close: a write made straight into the file
// would already show "new, " at the check between the two writes. The second half reuses the same
// OutputFile after its close and drops it instead, which must leave the first half's result and no
// extra name.
TEST(Output, ReplacesTheOldFileOnlyWhenItIsWhole)
{
    TempDir dir;
    dir.write("keep", "old\n");
    OutputFile out;
    ASSERT_TRUE(output_open(&out, dir.file("keep")));
    ASSERT_TRUE(write_text_to(&out, "new, "));
    EXPECT_EQ(read_whole_file(dir.file("keep")), "old\n") << "untouched while it is written";
    ASSERT_TRUE(write_text_to(&out, "and whole\n"));
    ASSERT_TRUE(output_close(&out));
    EXPECT_EQ(read_whole_file(dir.file("keep")), "new, and whole\n");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"keep"});

    ASSERT_TRUE(output_open(&out, dir.file("keep")));
    ASSERT_TRUE(write_text_to(&out, "abandoned"));
    output_abandon(&out);
    EXPECT_EQ(read_whole_file(dir.file("keep")), "new, and whole\n");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"keep"});
}

TEST(Output, AFullDiskLeavesTheOldFileAndNoPartOfTheNew)
{
    SmallDisk disk;
    RecordProperty("full_disk", disk.how());
    write_text(disk.file("keep"), "the player's own\n");
    // 8192 bytes are left for a text of 65536, so the new text cannot fit, while the small file
    // written before it already has its place.
    disk.leave(8192);
    const std::string big(64 * 1024, 'z');
    OutputFile out;
    {
        FileSizeLimit limit(disk);
        ASSERT_TRUE(output_open(&out, disk.file("keep")));
        EXPECT_FALSE(write_text_to(&out, big));
        EXPECT_FALSE(output_close(&out));
    }
    // A full file system answers ENOSPC, and a write past a limit on a file's size EFBIG; either
    // counts as the full disk here.
    EXPECT_TRUE(out.error_number == ENOSPC || out.error_number == EFBIG) << out.error_number;
    EXPECT_EQ(read_whole_file(disk.file("keep")), "the player's own\n");
    EXPECT_EQ(names_in(disk.dir()), std::set<std::string>{"keep"});

    int error_number = 0;
    {
        FileSizeLimit limit(disk);
        EXPECT_FALSE(output_save(disk.file("new"), big.data(), big.size(), &error_number));
    }
    EXPECT_FALSE(std::filesystem::exists(disk.file("new")));
    EXPECT_EQ(names_in(disk.dir()), std::set<std::string>{"keep"});
}

TEST(Output, ADeviceIsWrittenStraightAndItsFailureSeen)
{
    OutputFile out;
    // On Linux /dev/full opens like a file and fails a write with ENOSPC. The close must report
    // the loss again, or a caller that checks the close alone would take the output as written.
    ASSERT_TRUE(output_open(&out, "/dev/full"));
    EXPECT_TRUE(out.straight);
    EXPECT_FALSE(write_text_to(&out, "lost"));
    EXPECT_EQ(out.error_number, ENOSPC);
    EXPECT_FALSE(output_close(&out));

    ASSERT_TRUE(output_open(&out, "/dev/null"));
    EXPECT_TRUE(write_text_to(&out, "gone, as asked"));
    EXPECT_TRUE(output_close(&out));
}

#ifndef _WIN32
// FIFOs are the POSIX build's: Windows has none in its file system.
TEST(Output, APipeWithNoReaderFailsAtOnceAndOneWithAReaderGetsTheBytes)
{
    TempDir dir;
    ASSERT_EQ(make_fifo(dir.file("fifo")), 0);
    OutputFile out;
    // A blocking open for writing would wait here until a reader came; ENXIO is what open gives
    // with O_NONBLOCK when there is none.
    EXPECT_FALSE(output_open(&out, dir.file("fifo")));
    EXPECT_EQ(out.error_number, ENXIO);

    // The reader has to be there before the output is opened for the second open to succeed, and
    // O_NONBLOCK lets it open with no writer yet.
    const int reader = open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(output_open(&out, dir.file("fifo")));
    EXPECT_TRUE(write_text_to(&out, "line\n"));
    EXPECT_TRUE(output_close(&out));
    // Eight zeroed bytes for a line of five leave a terminator behind it, which the std::string
    // below needs.
    char got[8] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 5);
    EXPECT_EQ(std::string(got), "line\n");
    close(reader);
}
#endif

TEST(Output, ADirectoryIsNoOutput)
{
    TempDir dir;
    OutputFile out;
    EXPECT_FALSE(output_open(&out, dir.path()));
    EXPECT_EQ(out.error_number, EISDIR);
    int error_number = 0;
    EXPECT_FALSE(output_possible(dir.path(), &error_number));
    EXPECT_EQ(error_number, EISDIR);
    EXPECT_FALSE(output_possible(dir.file("no/such/dir/file"), &error_number));
    EXPECT_EQ(error_number, ENOENT);
    EXPECT_TRUE(output_possible(dir.file("new"), &error_number));
    EXPECT_TRUE(names_in(dir.path()).empty()) << "the look leaves nothing behind";
}

// A file renamed over the link's own name would turn the link into a plain file and leave "old" in
// the target.
TEST(Output, ALinkStaysALinkAndItsFileGetsTheBytes)
{
    TempDir dir;
    dir.write("target", "old");
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    int error_number = 0;
    ASSERT_TRUE(output_save(dir.file("link"), "new", 3, &error_number));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(read_whole_file(dir.file("target")), "new");
}

TEST(Output, TheFileThatReplacesAnotherKeepsItsMode)
{
    TempDir dir;
    struct Case {
        const char* name;
        mode_t mode;
    } cases[] = {{"private", 0600}, {"shared with the group", 0660}, {"read by all", 0644}};
    for (const Case& c : cases) {
        dir.write("kept", "old");
        ASSERT_EQ(chmod(dir.file("kept").c_str(), c.mode), 0);
        // Removed first because create_symlink fails on a name that exists; in the first round
        // there is nothing to remove, which is no error.
        std::filesystem::remove(dir.file("link"));
        std::filesystem::create_symlink(dir.file("kept"), dir.file("link"));
        int error_number = 0;
        ASSERT_TRUE(output_save(dir.file("link"), "new", 3, &error_number)) << c.name;
        struct stat info {};
        ASSERT_EQ(stat(dir.file("kept").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.name;
        EXPECT_EQ(read_whole_file(dir.file("kept")), "new") << c.name;
    }
    // A new file takes the usual mode, whatever the umask leaves of 666.
    const mode_t mask = umask(022);
    int error_number = 0;
    ASSERT_TRUE(output_save(dir.file("new"), "new", 3, &error_number));
    // The umask belongs to the whole process, so it is put back before the checks. 022 takes the
    // write bits of group and others from 0666, which leaves 0644.
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(dir.file("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(Output, ANewFileNeverTakesTheNameOfOneThatIsThere)
{
    TempDir dir;
    dir.write("taken.png", "the first");
    OutputFile out;
    ASSERT_TRUE(output_open(&out, dir.file("taken.png")));
    ASSERT_TRUE(write_text_to(&out, "the second"));
    // The refused name must not cost the bytes: after EEXIST the output can still be closed, and
    // the same text goes under a free name with a second call.
    EXPECT_FALSE(output_close_as_new(&out, dir.file("taken.png")));
    EXPECT_EQ(out.error_number, EEXIST);
    EXPECT_TRUE(output_close_as_new(&out, dir.file("free.png")));
    EXPECT_EQ(read_whole_file(dir.file("taken.png")), "the first");
    EXPECT_EQ(read_whole_file(dir.file("free.png")), "the second");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"taken.png", "free.png"}));
}

TEST(Output, WritesAtAPlaceAndCutsThenPlacedGoesOnInPlace)
{
    TempDir dir;
    dir.write("rec", "old");
    OutputFile out;
    ASSERT_TRUE(output_open(&out, dir.file("rec")));
    ASSERT_TRUE(write_text_to(&out, "abcdef"));
    // "abcdef" becomes "abXYef", and the cut to 4 leaves "abXY" with the end at 4. After
    // output_place the file stands under its name while the output stays open, so "gh" lands
    // behind "abXY" in the placed file.
    ASSERT_TRUE(output_write_at(&out, 2, "XY", 2));
    ASSERT_TRUE(output_cut(&out, 4));
    EXPECT_EQ(out.end, 4);
    ASSERT_TRUE(output_place(&out));
    EXPECT_EQ(read_whole_file(dir.file("rec")), "abXY");
    ASSERT_TRUE(write_text_to(&out, "gh"));
    ASSERT_TRUE(output_close(&out));
    EXPECT_EQ(read_whole_file(dir.file("rec")), "abXYgh");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"rec"});
}

// Files a and b hold the same bytes to show that content does not count. Two names not there yet
// are the same when they lead to one name in one directory, and a device is not the same even as
// itself.
TEST(SameFile, OneFileUnderAnyOfItsNamesAndOneNewNameInOneDirectory)
{
    TempDir dir;
    dir.write("a", "same bytes");
    dir.write("b", "same bytes");
    std::filesystem::create_hard_link(dir.file("a"), dir.file("hard"));
    std::filesystem::create_symlink(dir.file("a"), dir.file("soft"));
    std::filesystem::create_directory(dir.file("sub"));
    struct Case {
        std::string x, y;
        bool same;
    } cases[] = {
        {dir.file("a"), dir.file("a"), true},
        {dir.file("a"), dir.path() + "/./sub/../a", true},
        {dir.file("a"), dir.file("hard"), true},
        {dir.file("soft"), dir.file("a"), true},
        {dir.file("a"), dir.file("b"), false},
        {dir.file("new"), dir.path() + "/sub/../new", true},
        {dir.file("new"), dir.file("sub/new"), false},
        {dir.file("new"), dir.file("a"), false},
        {"/dev/null", "/dev/null", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_file(c.x, c.y), c.same) << c.x << " and " << c.y;
}

} // namespace
