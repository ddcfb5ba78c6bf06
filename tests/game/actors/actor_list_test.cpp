// actor_list_test.cpp -- the actor list's append and unlink, and the live-enemy table
#include "game/actors/actor.h"
#include "game/sprites/score.h"
#include "game/support/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names the actors of a small list by their x, which these tests use as a label.
std::string forward()
{
    std::string names;
    for (Actor* a = actor_head; a; a = a->next)
        names += static_cast<char>(a->x);
    return names;
}

// Walks back from the last actor reached going forward, checking each prev link on the way.
std::string backward()
{
    Actor* last = actor_head;
    while (last && last->next)
        last = last->next;
    std::string names;
    for (Actor* a = last; a; a = a->prev)
        names.insert(names.begin(), static_cast<char>(a->x));
    return names;
}

class ActorList : public ::testing::Test {
protected:
    void SetUp() override
    {
        actor_head = actor_tail = nullptr;
    }
    void TearDown() override
    {
        for (Actor* a : made)
            free_actor(a);
        actor_head = actor_tail = nullptr;
        for (Actor*& e : enemy_table)
            e = nullptr;
        enemy_count = 0;
    }
    Actor* make(char name)
    {
        Actor* a = new_actor();
        EXPECT_NE(a, nullptr);
        a->x = name;
        made.push_back(a);
        return a;
    }
    std::vector<Actor*> made;
};

TEST_F(ActorList, NewActorIsZeroedAndCounted)
{
    const int64_t allocs = alloc_count;
    const int64_t frees = free_count;
    Actor* a = new_actor();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(alloc_count, allocs + 1);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->action, nullptr);
    EXPECT_EQ(a->sprite, nullptr);
    EXPECT_EQ(a->x, 0);
    free_actor(a);
    EXPECT_EQ(free_count, frees + 1);

    alloc_fail_after = 1;
    EXPECT_EQ(new_actor(), nullptr);
    EXPECT_EQ(alloc_fail_after, 0);
}

TEST_F(ActorList, AppendKeepsBothDirections)
{
    Actor* a = make('a');
    append_actor(a);
    EXPECT_EQ(actor_head, a);
    EXPECT_EQ(actor_tail, a);
    EXPECT_EQ(a->prev, nullptr);
    EXPECT_EQ(a->next, nullptr);
    append_actor(make('b'));
    append_actor(make('c'));
    EXPECT_EQ(forward(), "abc");
    EXPECT_EQ(backward(), "abc");
    EXPECT_EQ(actor_tail->x, 'c');
}

struct UnlinkCase {
    const char* what;
    const char* list;
    char removed;
    const char* left;
    char head;   // 0 for an empty list
    char tail;   // checked only while the list is not empty
};

const UnlinkCase unlink_cases[] = {
    {"head of three", "abc", 'a', "bc", 'b', 'c'},
    {"middle of three", "abc", 'b', "ac", 'a', 'c'},
    {"tail of three", "abc", 'c', "ab", 'a', 'b'},
    {"head of two", "ab", 'a', "b", 'b', 'b'},
    {"tail of two", "ab", 'b', "a", 'a', 'a'},
    {"only actor", "a", 'a', "", 0, 0},
};

TEST_F(ActorList, UnlinkHeadMiddleTailAndOnly)
{
    for (const UnlinkCase& c : unlink_cases) {
        SCOPED_TRACE(c.what);
        actor_head = actor_tail = nullptr;
        Actor* target = nullptr;
        for (const char* p = c.list; *p; ++p) {
            Actor* a = make(*p);
            append_actor(a);
            if (*p == c.removed)
                target = a;
        }
        ASSERT_NE(target, nullptr);
        unlink_actor(target);
        EXPECT_EQ(forward(), c.left);
        EXPECT_EQ(backward(), c.left);
        if (c.head == 0) {
            EXPECT_EQ(actor_head, nullptr);
        } else {
            ASSERT_NE(actor_head, nullptr);
            EXPECT_EQ(actor_head->x, c.head);
            EXPECT_EQ(actor_head->prev, nullptr);
            ASSERT_NE(actor_tail, nullptr);
            EXPECT_EQ(actor_tail->x, c.tail);
            EXPECT_EQ(actor_tail->next, nullptr);
        }
    }
}

TEST_F(ActorList, AppendAfterTheOnlyActorLeftStartsAFreshList)
{
    Actor* only = make('a');
    append_actor(only);
    unlink_actor(only);
    EXPECT_EQ(actor_head, nullptr);
    EXPECT_EQ(actor_tail, only);   // left stale on purpose: the head decides

    Actor* fresh = make('b');
    fresh->prev = only;   // whatever a spawner left there
    append_actor(fresh);
    EXPECT_EQ(actor_head, fresh);
    EXPECT_EQ(actor_tail, fresh);
    EXPECT_EQ(fresh->prev, nullptr);
    EXPECT_EQ(fresh->next, nullptr);
    EXPECT_EQ(only->next, nullptr);   // the unlinked record is not written through
}

struct EnemyTableCase {
    const char* what;
    int16_t enemies;                 // entered as e0, e1, ...
    std::vector<int16_t> removals;   // which of them go, in this order
    std::vector<int16_t> left;       // what the table holds after, in order
};

const EnemyTableCase enemy_table_cases[] = {
    {"index 1 of three", 3, {1}, {0, 2}},
    {"index 0 of three", 3, {0}, {1, 2}},
    {"the last entry of five", 5, {4}, {0, 1, 2, 3}},
    {"the first of five", 5, {0}, {1, 2, 3, 4}},
    {"the only enemy", 1, {0}, {}},
    {"all three, newest first", 3, {2, 1, 0}, {}},
    {"all three, oldest first", 3, {0, 1, 2}, {}},
    {"one that was never entered", 2, {7}, {0, 1}},
};

TEST_F(ActorList, EnemyTableShiftsDownInOrder)
{
    for (const EnemyTableCase& c : enemy_table_cases) {
        SCOPED_TRACE(c.what);
        Actor enemies[8] = {};
        for (Actor*& e : enemy_table)
            e = nullptr;
        enemy_count = 0;
        for (int16_t i = 0; i < c.enemies; ++i)
            enemy_table[enemy_count++] = &enemies[i];

        for (int16_t r : c.removals)
            remove_from_enemy_table(&enemies[r]);

        ASSERT_EQ(enemy_count, static_cast<int16_t>(c.left.size()));
        for (int16_t i = 0; i < MAX_ENEMIES; ++i) {
            if (i < enemy_count)
                EXPECT_EQ(enemy_table[i], &enemies[c.left[i]]) << "entry " << i;
            else
                EXPECT_EQ(enemy_table[i], nullptr) << "entry " << i;
        }
    }
}

// Whether every listed actor's behaviour has its name is seen where the names are read: a long
// traced game names each listed actor (LongGame, tests/tools/run), and the world's rules
// (tests/common/world_rules.h) ask a name of every listed actor after every tick.
TEST(BehaviourNames, WhatIsNoListedActorsBehaviourHasNoName)
{
    // The label's behaviours are never in the list, and a null action is no behaviour.
    EXPECT_EQ(behaviour_name(render_score), nullptr);
    EXPECT_EQ(behaviour_name(place_score), nullptr);
    EXPECT_EQ(behaviour_name(nullptr), nullptr);
}

} // namespace
