// session_test.cpp -- a recorded game played back inside the game: its keys, and its end
//
// The whole game runs on the headless back end with only the session's player to drive it, as
// `skyrake --play` runs it in the window: nothing else closes the game, so the recording's end
// must.
#include "files/files.h"
#include "frontend/key_script.h"
#include "frontend/recording.h"
#include "frontend/session.h"
#include "frontend/ticks.h"
#include "platform/core/hooks.h"
#include "platform/platform.h"
#include "tests/common/actors_world.h"
#include "tests/common/game_in_data.h"
#include "tests/common/temp_dir.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#ifndef SKYRAKE_DATA_DIR
#error "SKYRAKE_DATA_DIR names the folder of the generated game data"
#endif

namespace {

// Ticks the game may run past its recording's end before the test closes it itself.
constexpr int64_t OVERRUN_TICKS = 50;

const char* const recording_text =
    "# skyrake recording\n"
    "# seed 1000 frame_rate 70 pose_divisor 2\n"
    "3 up right\n"
    "9 up ctrl\n"
    "12 none\n"
    "20 any\n"
    "21 none\n"
    "# end 30\n";

// The game's ticks and the keys each of them saw, as the test counts them.
struct Watch {
    TickCounter counter;
    int64_t limit = 0;                 // ticks after which the test closes the game
    bool closed_by_test = false;
    std::vector<uint8_t> keys;         // at each tick's present, tick 1 first
};

void watch_look(void* context)
{
    auto* w = static_cast<Watch*>(context);
    tick_counter_look(w->counter, core_present_count());
    if (w->counter.ticks >= w->limit && !w->closed_by_test) {
        w->closed_by_test = true;
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
    }
}

void watch_present(const PresentFrame&, uint32_t, void* context)
{
    auto* w = static_cast<Watch*>(context);
    if (w->counter.loop_started)
        w->keys.push_back(keys_seen_now());
}

// The game in the data folder, then the current directory and the platform put back.
class SessionPlay : public GameInData {
protected:
    TempDir dir{"skyrake-session"};
};

TEST_F(SessionPlay, TheRecordedKeysPlayAndTheGameClosesWhenTheRecordingEnds)
{
    const std::string path = dir.file("game.rec");
    dir.write("game.rec", recording_text);
    Recording recording;
    std::string error;
    ASSERT_TRUE(read_recording(path, recording, error)) << error;
    ASSERT_EQ(recording.ticks, 30);

    ASSERT_TRUE(session_play(path.c_str()));
    Watch w;
    w.limit = recording.ticks + OVERRUN_TICKS;
    ASSERT_TRUE(core_add_pump_hook(watch_look, &w));
    ASSERT_TRUE(core_add_present_hook(watch_present, &w));
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    core_remove_pump_hook(watch_look, &w);
    core_remove_present_hook(watch_present, &w);

    EXPECT_FALSE(w.closed_by_test)
        << "the game still ran " << OVERRUN_TICKS << " ticks after its recording ended";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(w.counter.ticks, recording.ticks) << "the game did not close at the recording's end";
    ASSERT_GE(w.keys.size(), static_cast<size_t>(recording.ticks));
    for (int64_t t = 1; t <= recording.ticks; ++t)
        EXPECT_EQ(w.keys[size_t(t - 1)], keys_at(recording.keys, t)) << "tick " << t;
}

// A back end that hears keys while a picture is shown, as a window does: at the present of
// some ticks a key goes down, goes up, or taps (down and up within the one present). The game
// reads the keys at its last look at the queue before each tick; what it read is what the
// recording must hold.
struct KeysInPresents {
    TickCounter counter;
    int64_t limit = 0;
    bool closed = false;
    uint8_t read_at_look = 0;          // the keys at the last look, which the coming tick reads
    std::vector<uint8_t> read;         // each tick's, tick 1 first
};

void keys_look(void* context)
{
    auto* k = static_cast<KeysInPresents*>(context);
    tick_counter_look(k->counter, core_present_count());
    k->read_at_look = keys_seen_now();
    if (k->counter.ticks >= k->limit && !k->closed) {
        k->closed = true;
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
    }
}

// Runs before the recorder's hook, as a back end's own present does.
void keys_in_present(const PresentFrame&, uint32_t, void* context)
{
    auto* k = static_cast<KeysInPresents*>(context);
    if (!k->counter.loop_started)
        return;
    k->read.push_back(k->read_at_look);
    const int64_t tick = k->counter.ticks + 1;          // the tick whose picture this is
    constexpr int16_t UP = 72, RIGHT = 77, CTRL = 29, ANY = 30;
    if (tick % 5 == 0)
        core_key_event(UP, 1, true);                    // seen from the next tick on
    if (tick % 5 == 2)
        core_key_event(UP, 1, false);
    if (tick % 7 == 3) {
        core_key_event(CTRL, 2, true);                  // a tap no tick sees
        core_key_event(CTRL, 2, false);
    }
    if (tick % 11 == 4)
        core_key_event(RIGHT, 3, true);                 // one tick's
    if (tick % 11 == 5)
        core_key_event(RIGHT, 3, false);
    if (tick % 13 == 6)
        core_key_event(ANY, 4, true);
    if (tick % 13 == 8)
        core_release_all_keys();                        // the focus lost
}

TEST_F(SessionPlay, TheRecordingHoldsTheKeysEachTickReadWhenKeysComeDuringItsPresent)
{
    const std::string path = dir.file("live.rec");
    KeysInPresents k;
    k.limit = 120;
    ASSERT_TRUE(core_add_pump_hook(keys_look, &k));
    ASSERT_TRUE(core_add_present_hook(keys_in_present, &k));
    ASSERT_TRUE(session_record(path.c_str()));
    std::filesystem::current_path(SKYRAKE_DATA_DIR);
    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    core_remove_pump_hook(keys_look, &k);
    core_remove_present_hook(keys_in_present, &k);
    std::filesystem::current_path(old_dir);
    ASSERT_TRUE(session_finish());
    EXPECT_EQ(status, 0);

    Recording recording;
    std::string error;
    ASSERT_TRUE(read_recording(path, recording, error)) << error;
    ASSERT_EQ(static_cast<size_t>(recording.ticks), k.read.size());
    int64_t with_keys = 0;
    for (int64_t t = 1; t <= recording.ticks; ++t) {
        EXPECT_EQ(keys_at(recording.keys, t), k.read[size_t(t - 1)]) << "tick " << t;
        with_keys += k.read[size_t(t - 1)] != 0;
    }
    EXPECT_GT(with_keys, 20) << "the keys reached no tick: the check would prove nothing";
}

// What happens to a recording's name while its game plays, ten ticks into the game: whether
// it happened (Windows keeps a file's name while the file is open, and refuses both).
struct NameTaken {
    std::string path;
    bool (*act)(const std::string& path);
    TickCounter counter;
    bool done = false;
    bool took = false;
};

void take_the_name(void* context)
{
    auto* t = static_cast<NameTaken*>(context);
    tick_counter_look(t->counter, core_present_count());
    if (t->done || t->counter.ticks < 10)
        return;
    t->done = true;
    t->took = t->act(t->path);
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const second_game =
    "# skyrake recording\n# seed 5 frame_rate 70 pose_divisor 2\n# end 3\n";

TEST_F(SessionPlay, ARecordingWhoseNameWentElsewhereWhileItsGameRanSaysItWasLost)
{
    struct Case {
        const char* name;
        bool (*act)(const std::string& path);
        const char* left;           // what the name then holds (null: nothing)
    } cases[] = {
        // A second game recording to the same name puts its file in place as its loop starts.
        {"another game took the name",
         [](const std::string& path) {
             int error_number = 0;
             return output_save(path, second_game, std::strlen(second_game), &error_number);
         },
         second_game},
        {"the name was removed",
         [](const std::string& path) {
             std::error_code error;
             return std::filesystem::remove(path, error);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        actors_world_end();                   // the last case's game
        world_reset();
        const std::string path = dir.file("game.rec");
        std::filesystem::remove(path);
        ASSERT_TRUE(session_record(path.c_str())) << c.name;
        NameTaken taken;
        taken.path = path;
        taken.act = c.act;
        ASSERT_TRUE(core_add_pump_hook(take_the_name, &taken));
        std::filesystem::current_path(SKYRAKE_DATA_DIR);
        const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
        core_remove_pump_hook(take_the_name, &taken);
        std::filesystem::current_path(old_dir);
        ASSERT_TRUE(taken.done) << c.name;
        EXPECT_EQ(status, 0) << c.name;

        const int32_t failed_before = failed_outputs;
        testing::internal::CaptureStderr();
        const bool whole = session_finish();
        const std::string err = testing::internal::GetCapturedStderr();
        if (!taken.took) {
            // The system kept the name for the game writing it: its recording stays whole.
            EXPECT_TRUE(whole) << c.name << ": " << err;
            EXPECT_EQ(file_text(path).substr(file_text(path).size() - 9), "# end 10\n") << c.name;
            continue;
        }
        EXPECT_FALSE(whole) << c.name;
        EXPECT_EQ(failed_outputs, failed_before + 1) << c.name << ": the status says nothing";
        EXPECT_NE(err.find("skyrake: the recording " + path + " was lost: while the game ran, "
                           "another file took its name"),
                  std::string::npos)
            << c.name << ": " << err;
        if (c.left != nullptr)
            EXPECT_EQ(file_text(path), c.left) << c.name << ": the other game's file was touched";
        else
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        failed_outputs = failed_before;
    }
}

} // namespace
