// options_test.cpp -- the runner's command line: what it takes, what it refuses and why
#include "frontend/run_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fresh record for each test, with a data folder set beforehand as a caller would do, so that a
// test can tell whether the parser kept it or replaced it.
RunOptions defaults()
{
    RunOptions o;
    o.data_dir = "default-data";
    return o;
}

TEST(RunOptions, TakesEveryOptionWithItsValue)
{
    RunOptions o = defaults();
    std::string error;
    // The arguments stand without the program's name. Several values sit on the edge of their
    // range: 65535 for the seed, 1000 for the pace, 1 and 4294967295 for the presents. --replay is
    // left out because it cannot go with --seed, --fps or --keys.
    const std::vector<std::string> args = {
        "--data", "levels", "--seed", "65535", "--fps", "1000", "--ticks", "2000",
        "--keys", "k.txt", "--trace", "t.jsonl", "--snap", "1", "a.png", "--snap", "4294967295",
        "b.png", "--record", "game.rec"};
    ASSERT_EQ(parse_run_options(args, o, error), RunCommand::run) << error;
    EXPECT_EQ(o.data_dir, "levels");
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, 65535);
    EXPECT_EQ(o.fps, 1000);
    EXPECT_EQ(o.ticks, 2000);
    EXPECT_EQ(o.keys_path, "k.txt");
    EXPECT_EQ(o.trace_path, "t.jsonl");
    // --snap may be repeated, unlike --seed or --ticks, and keeps its order. The size is asserted
    // first because the lines below index the list.
    ASSERT_EQ(o.snaps.size(), 2u);
    EXPECT_EQ(o.snaps[0].present, 1u);
    EXPECT_EQ(o.snaps[0].path, "a.png");
    EXPECT_EQ(o.snaps[1].present, 4294967295u);
    EXPECT_EQ(o.snaps[1].path, "b.png");
    EXPECT_EQ(o.record_path, "game.rec");
}

TEST(RunOptions, AReplayNeedsNoTicks)
{
    RunOptions o = defaults();
    std::string error;
    ASSERT_EQ(parse_run_options({"--replay", "game.rec", "--trace", "t.jsonl"}, o, error),
              RunCommand::run)
        << error;
    EXPECT_EQ(o.replay_path, "game.rec");
    // -1 stands for no --ticks given, which is allowed here because a replay is named; without one
    // the same lack is an error.
    EXPECT_EQ(o.ticks, -1);
    // Parses into the record already filled. The second --replay is not refused as given twice,
    // since repeats count within one command line only.
    ASSERT_EQ(parse_run_options({"--replay=game.rec", "--ticks", "9"}, o, error), RunCommand::run)
        << error;
    EXPECT_EQ(o.ticks, 9);
}

TEST(RunOptions, KeepsTheDefaultsOfWhatIsNotGiven)
{
    RunOptions o = defaults();
    std::string error;
    ASSERT_EQ(parse_run_options({"--ticks", "0"}, o, error), RunCommand::run) << error;
    // 0 ticks is a valid request and differs from the -1 of a missing option.
    EXPECT_EQ(o.ticks, 0);
    EXPECT_EQ(o.data_dir, "default-data");
    EXPECT_FALSE(o.seed_given);
    EXPECT_EQ(o.fps, 60);
    EXPECT_TRUE(o.keys_path.empty());
    EXPECT_TRUE(o.trace_path.empty());
    EXPECT_TRUE(o.snaps.empty());
    EXPECT_TRUE(o.replay_path.empty());
    EXPECT_TRUE(o.record_path.empty());
}

TEST(RunOptions, TakesTheValueAfterAnEqualsSign)
{
    RunOptions o = defaults();
    std::string error;
    ASSERT_EQ(parse_run_options({"--ticks=7", "--seed=0", "--fps=1"}, o, error), RunCommand::run)
        << error;
    EXPECT_EQ(o.ticks, 7);
    // seed_given is what tells a chosen seed of 0 from no seed at all, so the flag must be set
    // even for 0.
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, 0);
    EXPECT_EQ(o.fps, 1);
}

TEST(RunOptions, AComparisonIsACommandOfItsOwnAndNoRun)
{
    RunOptions o = defaults();
    std::string error;
    // --data is the one option that may go with --compare, and it may follow the two names.
    ASSERT_EQ(parse_run_options({"--compare", "a.rec", "b.jsonl", "--data", "levels"}, o, error),
              RunCommand::compare)
        << error;
    EXPECT_EQ(o.compare[0], "a.rec");
    EXPECT_EQ(o.compare[1], "b.jsonl");
    EXPECT_EQ(o.data_dir, "levels");
    // No --ticks is asked for, though a run without a replay would be refused for lacking it.
    EXPECT_EQ(o.ticks, -1);
    EXPECT_TRUE(o.replay_path.empty());
    // The files' names are any words, options' look-alikes among them (the fuzzer's find).
    RunOptions odd = defaults();
    // The literals are split because a hex escape swallows every hex digit after it: unsplit, the
    // e and d would join the escape. The first name is thus the byte 0xDE followed by
    // "ed--compare".
    ASSERT_EQ(parse_run_options({"--compare", "\xde" "ed--compare", "\xde" "ed"}, odd, error),
              RunCommand::compare)
        << error;
    EXPECT_EQ(odd.compare[0], "\xde" "ed--compare");
    EXPECT_EQ(odd.compare[1], "\xde" "ed");
    // A game's run holds no comparison.
    RunOptions run = defaults();
    ASSERT_EQ(parse_run_options({"--ticks", "5"}, run, error), RunCommand::run) << error;
    EXPECT_TRUE(run.compare[0].empty() && run.compare[1].empty());
}

TEST(RunOptions, HelpWinsOverWhatFollows)
{
    RunOptions o = defaults();
    std::string error;
    // Parsing ends at --help, so the unknown option after it is not reported. In the second call
    // the valid option before --help does not turn the command into a run.
    EXPECT_EQ(parse_run_options({"--help", "--bogus"}, o, error), RunCommand::help);
    EXPECT_EQ(parse_run_options({"--ticks", "5", "--help"}, o, error), RunCommand::help);
}

struct BadCase {
    // Used as the test's name, so it must be unique and made of letters, digits and underscores.
    const char* what;
    std::vector<std::string> args;
    const char* message;                 // a part of the error text
};

// Limits are tried one step outside: 65536 for the seed, 0 and 1001 for the pace, 2147483648 for
// the ticks. ticks_huge goes past 64 bits as well, so an overflowing number must be refused, not
// wrapped. The clashes with --replay and --compare are given in both orders, because an option may
// come before the one it cannot go with.
const BadCase bad_cases[] = {
    {"ticks_missing", {"--seed", "3"}, "--ticks N is required"},
    {"no_arguments", {}, "--ticks N is required"},
    {"unknown_option", {"--ticks", "5", "--speed", "3"}, "unknown option '--speed'"},
    {"plain_argument", {"--ticks", "5", "extra"}, "unexpected argument 'extra'"},
    {"single_dash", {"-t", "5"}, "unexpected argument '-t'"},
    {"value_missing_at_end", {"--ticks"}, "--ticks needs a value"},
    {"seed_too_big", {"--ticks", "5", "--seed", "65536"}, "from 0 to 65535"},
    {"seed_negative", {"--ticks", "5", "--seed", "-1"}, "not '-1'"},
    {"seed_with_plus", {"--ticks", "5", "--seed", "+1"}, "not '+1'"},
    {"seed_not_a_number", {"--ticks", "5", "--seed", "12x"}, "not '12x'"},
    {"seed_empty", {"--ticks", "5", "--seed="}, "not ''"},
    {"fps_zero", {"--ticks", "5", "--fps", "0"}, "--fps wants a whole number from 1 to 1000"},
    {"fps_too_fast", {"--ticks", "5", "--fps", "1001"}, "from 1 to 1000"},
    {"ticks_past_32_bits", {"--ticks", "2147483648"}, "from 0 to 2147483647"},
    {"ticks_huge", {"--ticks", "99999999999999999999999"}, "--ticks wants"},
    {"seed_twice", {"--ticks", "5", "--seed", "1", "--seed", "2"}, "--seed given twice"},
    {"ticks_twice", {"--ticks", "5", "--ticks", "6"}, "--ticks given twice"},
    {"data_empty", {"--ticks", "5", "--data", ""}, "--data needs a directory"},
    {"trace_empty", {"--ticks", "5", "--trace="}, "--trace needs a file name"},
    {"snap_present_zero", {"--ticks", "5", "--snap", "0", "a.png"}, "from 1 to 4294967295"},
    {"snap_without_file", {"--ticks", "5", "--snap", "3"}, "--snap needs a present number"},
    {"snap_with_equals", {"--ticks", "5", "--snap=3", "a.png"}, "--snap takes two values"},
    {"replay_with_keys", {"--replay", "g.rec", "--keys", "k"}, "--keys cannot go with --replay"},
    {"replay_with_seed", {"--seed", "4", "--replay", "g.rec"}, "--seed cannot go with --replay"},
    {"replay_with_fps", {"--replay", "g.rec", "--fps", "30"}, "--fps cannot go with --replay"},
    {"replay_twice", {"--replay", "a.rec", "--replay", "b.rec"}, "--replay given twice"},
    {"record_empty", {"--ticks", "5", "--record="}, "--record needs a file name"},
    {"compare_one_file", {"--compare", "a.rec"}, "--compare needs two files"},
    {"compare_empty_file", {"--compare", "a.rec", ""}, "--compare needs two files"},
    {"compare_with_equals", {"--compare=a.rec", "b.rec"}, "--compare takes two values"},
    {"compare_with_ticks", {"--compare", "a.rec", "b.rec", "--ticks", "5"},
     "--compare goes only with --data"},
    {"compare_with_replay", {"--replay", "g.rec", "--compare", "a.rec", "b.rec"},
     "--compare goes only with --data"},
    {"compare_twice", {"--compare", "a", "b", "--compare", "c", "d"}, "--compare given twice"},
};

class RunOptionsBad : public testing::TestWithParam<BadCase> {};

TEST_P(RunOptionsBad, IsRefusedWithAMessage)
{
    RunOptions o = defaults();
    std::string error;
    EXPECT_EQ(parse_run_options(GetParam().args, o, error), RunCommand::bad);
    // The message may stand anywhere in the error, so the wording around it can change without
    // breaking the table.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunOptionsBad, testing::ValuesIn(bad_cases),
                         [](const testing::TestParamInfo<BadCase>& info) {
                             return std::string(info.param.what);
                         });

TEST(RunOptions, UsageNamesEveryOption)
{
    const std::string text = run_usage_text();
    // Each entry pairs the option with its value names, so renaming a value in the usage text
    // fails here too. A new option needs an entry of its own to be covered.
    for (const char* option : {"--ticks N", "--data DIR", "--seed N", "--fps F", "--keys FILE",
                               "--trace FILE", "--snap N FILE", "--replay FILE", "--record FILE",
                               "--fingerprint", "--compare A B", "--help"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    EXPECT_EQ(text.back(), '\n');
    // The short usage line is checked at its start only; what follows the program's name is free.
    EXPECT_EQ(std::string(run_usage_line()).rfind("usage: skyrake-run", 0), 0u);
}

} // namespace
