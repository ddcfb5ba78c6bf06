// trace_format_test.cpp -- the trace's lines: their exact form, the behaviour names, what is read where
#include "frontend/trace_format.h"

#include "frontend/trace_compare.h"

#include "game/actors/actor.h"
#include "game/actors/enemy.h"
#include "game/actors/intro.h"
#include "game/actors/player.h"
#include "game/actors/shot.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/random.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(TraceLine, HeaderHasItsFiveFieldsInOrder)
{
    // The five numbers differ and go in by position, so the check covers both the order of the
    // struct's members and the order of the keys in the text.
    EXPECT_EQ(format_trace_header({1234, 70, 2, 98, 20}),
              "{\"seed\":1234,\"frame_rate\":70,\"pose_divisor\":2,\"level_cols\":98,"
              "\"level_rows\":20}\n");
}

TEST(TraceLine, TickHasEveryFieldInOrder)
{
    TraceTick t{};
    t.t = 17;
    t.rng = 32767;
    // Several values sit at the ends of their ranges: the score at the largest signed 32-bit
    // value, player_y at the smallest 16-bit one, the view at the largest unsigned 32-bit one. A
    // narrower type or a wrong sign on the way to the text would change the line.
    t.roll = 1000;
    t.score = 2147483647;
    t.kills = 3;
    t.quota = 10;
    t.threshold = 990;
    t.cam_col = 54;
    t.cam_row = 6;
    t.fine_x = 32;
    t.fine_y = 0;
    t.idle_ticks = 12;
    t.idle_limit = 75;
    t.autopilot_on = 1;
    t.have_player = true;
    t.player_x = 930;
    t.player_y = -32768;
    t.player_dx = 15;
    t.player_dy = -4;
    t.player_frame = 7;
    t.player_link = true;
    // A row is behaviour, x, y, dx, dy, frame, sprite. A null behaviour must come out as a bare
    // null, not as a quoted word, and -1 stands for a sprite that is not in the table.
    t.actors = {{"enemy_action", 1200, 150, -3, 2, 1, 5}, {nullptr, -5, 0, 0, 0, 0, -1}};
    t.view = 4294967295u;
    EXPECT_EQ(format_trace_tick(t),
              "{\"t\":17,\"rng\":32767,\"roll\":1000,\"score\":2147483647,\"kills\":3,"
              "\"quota\":10,\"threshold\":990,\"cam\":[54,6,32,0],\"idle\":[12,75,1],"
              "\"player\":[930,-32768,15,-4,7,1],"
              "\"actors\":[[\"enemy_action\",1200,150,-3,2,1,5],[null,-5,0,0,0,0,-1]],"
              "\"view\":4294967295}\n");
}

// What the writer puts in each place of a list is what --compare names that place.
TEST(TraceLine, EachValueIsReadBackUnderTheNameOfItsPlace)
{
    // Values inside cam, idle, player and an actor's row have no key of their own in the line, so
    // each gets a number that shows its place. Fields written under their own key, such as rng or
    // score, can stay 0.
    TraceTick t{};
    t.t = 5;
    t.cam_col = 11;
    t.cam_row = 12;
    t.fine_x = 13;
    t.fine_y = 14;
    t.idle_ticks = 21;
    t.idle_limit = 22;
    t.autopilot_on = 23;
    t.have_player = true;
    t.player_x = 31;
    t.player_y = 32;
    t.player_dx = 33;
    t.player_dy = 34;
    t.player_frame = 35;
    t.player_link = true;
    t.actors = {{"shot_action", 1, 2, 3, 4, 5, 6}, {"enemy_action", 41, 42, 43, 44, 45, 46}};
    std::vector<TraceField> fields;
    std::string error;
    std::string line = format_trace_tick(t);
    line.pop_back();                                  // its line break
    ASSERT_TRUE(trace_fields(line, fields, error)) << error;
    // The map puts the fields in name order, so the comparison does not depend on the order in
    // which trace_fields reports them.
    std::map<std::string, std::string> by_name;
    for (const TraceField& f : fields)
        by_name[f.name] = f.value;
    // The list of actors also gives a field of its own, its length, here 2. Values are kept as the
    // text of the line: a behaviour keeps its quotes, and a link that is set reads 1.
    const std::map<std::string, std::string> expected = {
        {"t", "5"}, {"rng", "0"}, {"roll", "0"}, {"score", "0"}, {"kills", "0"}, {"quota", "0"},
        {"threshold", "0"}, {"cam.col", "11"}, {"cam.row", "12"}, {"cam.fine_x", "13"},
        {"cam.fine_y", "14"}, {"idle.ticks", "21"}, {"idle.limit", "22"},
        {"idle.autopilot", "23"}, {"player.x", "31"}, {"player.y", "32"}, {"player.dx", "33"},
        {"player.dy", "34"}, {"player.frame", "35"}, {"player.link", "1"}, {"actors", "2"},
        {"actors[0].behaviour", "\"shot_action\""}, {"actors[0].x", "1"}, {"actors[0].y", "2"},
        {"actors[0].dx", "3"}, {"actors[0].dy", "4"}, {"actors[0].frame", "5"},
        {"actors[0].sprite", "6"}, {"actors[1].behaviour", "\"enemy_action\""},
        {"actors[1].x", "41"}, {"actors[1].y", "42"}, {"actors[1].dx", "43"},
        {"actors[1].dy", "44"}, {"actors[1].frame", "45"}, {"actors[1].sprite", "46"},
        {"view", "0"}};
    EXPECT_EQ(by_name, expected);
    // A name reported twice would fold into one entry of the map and go unnoticed there; comparing
    // the counts catches it.
    EXPECT_EQ(fields.size(), expected.size());
}

TEST(TraceLine, AnEmptyListAndNoPartner)
{
    // With no link the player's sixth value is 0, and a list without actors is still written, as
    // empty brackets.
    TraceTick t{};
    t.t = 1;
    t.have_player = true;
    const std::string line = format_trace_tick(t);
    EXPECT_NE(line.find("\"player\":[0,0,0,0,0,0],\"actors\":[],\"view\":0}"),
              std::string::npos)
        << line;
}

TEST(TraceNames, SpriteIndexIsTheSlotInTheTable)
{
    SpriteInfo first{}, other{}, stray{};
    SpriteInfo* saved[MAX_SPRITES];
    // The table is global, so its contents are set aside and put back at the end. The checks
    // between are EXPECTs, which do not leave the test early, so the copy back is reached even
    // when one fails.
    std::copy(std::begin(sprite_table), std::end(sprite_table), saved);
    std::fill(std::begin(sprite_table), std::end(sprite_table), nullptr);
    sprite_table[0] = &first;
    // The last slot shows that the search covers the whole table.
    sprite_table[MAX_SPRITES - 1] = &other;
    EXPECT_EQ(sprite_index(&first), 0);
    EXPECT_EQ(sprite_index(&other), MAX_SPRITES - 1);
    EXPECT_EQ(sprite_index(&stray), -1);
    // The slots between the two are null at this point, so a plain search for the pointer would
    // find null in slot 1. The answer must still be -1.
    EXPECT_EQ(sprite_index(nullptr), -1);
    std::copy(std::begin(saved), std::end(saved), sprite_table);
}

TEST(TraceView, IsTheStandardCrc32)
{
    const std::string check = "123456789";
    // This is the well-known check value of CRC-32 for the nine digits.
    EXPECT_EQ(view_crc(std::vector<uint8_t>(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(view_crc({}), 0u);
}

// Every field comes from its own global: distinct values show any that is read from the wrong one.
TEST(TraceCapture, ReadsEachFieldFromItsGlobal)
{
    rng_state = 101;
    frame_roll = 102;
    // Too large for 16 bits, so a score cut short on the way would show.
    score = 103'000'000;
    kill_count = 104;
    kill_quota = 105;
    spawn_threshold = 106;
    cam_col = 107;
    cam_row = 108;
    fine_x = 109;
    fine_y = 110;
    idle_ticks = 111;
    idle_limit = 112;
    autopilot_on = 1;
    frame_rate = 113;
    pose_divisor = 4;
    level_cols = 114;
    level_rows = 115;

    Actor ship{}, partner{}, shot{}, enemy{};
    ship.x = 201; ship.y = 202; ship.dx = 203; ship.dy = 204; ship.frame = 5;
    // Only whether the link is set reaches the trace: the expected player list ends in 1, and
    // nothing of the partner appears.
    ship.link = &partner;
    shot.x = 301; shot.y = 302; shot.dx = 303; shot.dy = 304; shot.frame = 305;
    shot.action = shot_action;
    enemy.x = 401; enemy.y = 402; enemy.dx = -403; enemy.dy = -404; enemy.frame = -1;
    enemy.action = remove_enemy;
    SpriteInfo enemy_look{};
    SpriteInfo* saved = sprite_table[7];
    // The enemy's sprite must be traced as its slot, 7. The shot's sprite stays null and gives -1.
    sprite_table[7] = &enemy_look;
    enemy.sprite = &enemy_look;

    Actor* const saved_player = player;
    Actor* const saved_head = actor_head;
    player = &ship;
    // The list is shot, then enemy, and the rows must follow that order. The ship is not linked
    // in, so it appears under player alone.
    actor_head = &shot;
    shot.next = &enemy;

    // The header's seed is read from rng_state, as is the tick's rng, so 101 is expected in both.
    const TraceHeader h = capture_trace_header();
    EXPECT_EQ(format_trace_header(h),
              "{\"seed\":101,\"frame_rate\":113,\"pose_divisor\":4,\"level_cols\":114,"
              "\"level_rows\":115}\n");
    // The tick number and the view's checksum are passed in, not read from globals; 0xABCD is
    // 43981 in the expected line.
    const TraceTick t = capture_trace_tick(9, 0xABCDu);
    EXPECT_EQ(format_trace_tick(t),
              "{\"t\":9,\"rng\":101,\"roll\":102,\"score\":103000000,\"kills\":104,"
              "\"quota\":105,\"threshold\":106,\"cam\":[107,108,109,110],\"idle\":[111,112,1],"
              "\"player\":[201,202,203,204,5,1],"
              "\"actors\":[[\"shot_action\",301,302,303,304,305,-1],"
              "[\"remove_enemy\",401,402,-403,-404,-1,7]],\"view\":43981}\n");

    // These globals point at objects on this test's stack, so they must be put back before it
    // returns or later tests would follow dangling pointers.
    player = saved_player;
    actor_head = saved_head;
    sprite_table[7] = saved;
}

} // namespace
