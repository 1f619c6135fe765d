// One play of a level by the bot in this process: the same setup plays the same game, whatever was played
// before it, and the setup's scenario reaches the level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "game/app/HeadlessPlay.h"

namespace {

std::string Summary(const HeadlessPlaySetup& setup) { return HeadlessPlaySummary(setup, PlayLevelHeadless(setup)); }

HeadlessPlaySetup PlaySetup(int level, uint32_t seed, PlayPolicy policy = PlayPolicy::Rand) {
  HeadlessPlaySetup s;
  s.level = level;
  s.seed = seed;
  s.policy = policy;
  return s;
}

// The shipped level file's text, read through an engine's assets as the game reads it.
std::string ShippedLevel(int level) {
  engine::Engine eng;
  auto text = eng.assets().LoadText("Data/Level/lv" + std::to_string(level));
  return text ? text->text : std::string();
}

// Pinned plays: a change that alters any game result for a seed (a faster loop, a new policy) shows here.
// Update a line only for a change of the game's rules, data or the bot's end checks, and say so. (A win ends
// when the win window opens: its score and stars are the final ones, after the bonus phase.)
TEST(HeadlessPlayTest, PinnedSeedsPlayAsRecorded) {
  struct Case {
    int level;
    uint32_t seed;
    PlayPolicy policy;
    const char* summary;
  };
  const Case cases[] = {
      {5, 3, PlayPolicy::Rand,
       "play level=5 seed=3 policy=rand result=win moves_made=7 moves_left=12 score=53040 stars=2 target_left=0 "
       "target_total=22 specials=5 reshuffles=0 cascade_max=7 cascade_mean=2.29 reshuffle_cap=0 reroll_cap=0 "
       "frames=1320 seconds=22.000 why=target complete"},
      {12, 7, PlayPolicy::Rand,
       "play level=12 seed=7 policy=rand result=win moves_made=14 moves_left=20 score=81240 stars=1 "
       "target_left=0 target_total=2 specials=7 reshuffles=0 cascade_max=4 cascade_mean=1.93 reshuffle_cap=0 "
       "reroll_cap=0 frames=1606 seconds=26.767 why=target complete"},
      {21, 2, PlayPolicy::Hint,
       "play level=21 seed=2 policy=hint result=lose moves_made=32 moves_left=0 score=15030 stars=0 target_left=2 "
       "target_total=24 specials=11 reshuffles=0 cascade_max=6 cascade_mean=1.88 reshuffle_cap=0 reroll_cap=0 "
       "frames=2307 seconds=38.450 why=out of moves"},
      {30, 1, PlayPolicy::Rand,
       "play level=30 seed=1 policy=rand result=win moves_made=19 moves_left=15 score=77220 stars=1 target_left=0 "
       "target_total=2 specials=13 reshuffles=0 cascade_max=7 cascade_mean=2.47 reshuffle_cap=0 reroll_cap=0 "
       "frames=2096 seconds=34.933 why=target complete"},
      {30, 2, PlayPolicy::Greedy,
       "play level=30 seed=2 policy=greedy result=win moves_made=1 moves_left=33 score=122400 stars=3 target_left=0 "
       "target_total=2 specials=1 reshuffles=0 cascade_max=8 cascade_mean=8.00 reshuffle_cap=0 reroll_cap=0 "
       "frames=722 seconds=12.033 why=target complete"},
      // Recorded with the level's info guide shown first.
      {45, 4, PlayPolicy::Rand,
       "play level=45 seed=4 policy=rand result=win moves_made=13 moves_left=11 score=57750 stars=2 target_left=0 "
       "target_total=6 specials=5 reshuffles=0 cascade_max=7 cascade_mean=2.38 reshuffle_cap=0 reroll_cap=0 "
       "frames=1471 seconds=24.517 why=target complete"},
  };
  for (const Case& c : cases) EXPECT_EQ(Summary(PlaySetup(c.level, c.seed, c.policy)), c.summary);
}

// Level 21 (spread the jam over every cell) is lost by the first move and by random moves on seed 24; the move
// that gains most target, tried in a fork each, wins it, and the forks change nothing of the play itself.
TEST(HeadlessPlayTest, TheGreedyPolicyPlaysForTheTargetAndItsForksLeaveThePlayAsItWas) {
  for (PlayPolicy weak : {PlayPolicy::Hint, PlayPolicy::Rand})
    EXPECT_EQ(PlayLevelHeadless(PlaySetup(21, 24, weak)).result, PlayResult::Lose);
  const HeadlessPlayOutcome greedy = PlayLevelHeadless(PlaySetup(21, 24, PlayPolicy::Greedy));
  EXPECT_EQ(greedy.result, PlayResult::Win) << HeadlessPlaySummary(PlaySetup(21, 24, PlayPolicy::Greedy), greedy);
  EXPECT_EQ(Summary(PlaySetup(21, 24, PlayPolicy::Greedy)),
            HeadlessPlaySummary(PlaySetup(21, 24, PlayPolicy::Greedy), greedy));
}

TEST(HeadlessPlayTest, APlayLeavesNothingToTheNext) {
  const std::string first = Summary(PlaySetup(10, 5));
  Summary(PlaySetup(31, 9));
  HeadlessPlaySetup boosted = PlaySetup(45, 2);
  boosted.boosters = {1, 2, 3};
  boosted.streak = 3;
  Summary(boosted);
  EXPECT_EQ(Summary(PlaySetup(10, 5)), first);
}

TEST(HeadlessPlayTest, TheLevelTextAndTheScenarioReachThePlay) {
  // Level 5's board as level 102, a four-colour level where the fast-player adjustment adds a colour and 3
  // moves.
  HeadlessPlaySetup setup = PlaySetup(102, 1);
  setup.levelText = ShippedLevel(5);
  ASSERT_FALSE(setup.levelText->empty());
  for (bool fast : {false, true}) {
    setup.fastPlayer = fast;
    const HeadlessPlayOutcome o = PlayLevelHeadless(setup);
    ASSERT_TRUE(o.result == PlayResult::Win || o.result == PlayResult::Lose) << HeadlessPlaySummary(setup, o);
    EXPECT_EQ(o.movesMade + o.movesLeft, fast ? 22 : 19) << HeadlessPlaySummary(setup, o);
    EXPECT_EQ(o.targetTotal, 22);
  }

  setup.fastPlayer = false;
  setup.levelText = "{\"Objective\": 3}";
  const HeadlessPlayOutcome broken = PlayLevelHeadless(setup);
  EXPECT_EQ(broken.result, PlayResult::Error);
  EXPECT_NE(broken.why.find("lv102"), std::string::npos) << broken.why;
}

}  // namespace
