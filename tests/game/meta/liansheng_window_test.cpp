// The win-streak window: the step shown at once from the icon, the step animated after a win (fill, marker
// overshoot and settle, crown bounce, effects and sounds), and the glow removed at closing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/meta/LianshengWindow.h"
#include "tests/game/meta/RewardFixture.h"

namespace {

using testsupport::RewardFixture;

// Each test saves a streak, opens the window and calls InitWinning: false puts the fill, marker
// and glow straight at the step, true plays the move from the step before. The saved streak has to
// be there before the window opens. The tests read the fill, the marker's position, the crown's
// scale and the effect objects hung under the crowns, either once at rest or sampled in fine time
// steps. Every window is closed again inside the same boot, so anything left behind would show in
// the next opening.
class LianshengWindowTest : public RewardFixture {
 protected:
  LianshengWindow& OpenWith(int streak) {
    RecordManager::SaveRecord("UserData", "NowWinningStreak", streak);
    return dynamic_cast<LianshengWindow&>(Open("LianshengWindow"));
  }
  static engine::Image& Crown(LianshengWindow& w, int step) {
    return step == 1 ? *w.winning1_crown : step == 2 ? *w.winning2_crown : *w.winning3_crown;
  }
  // Compares the whole name, so the burst "fx_ui_liansheng_boomlizi", which begins the same way,
  // is not taken for the glow.
  static int LoopsUnder(engine::Image& crown) {
    int n = 0;
    for (engine::Transform* child : crown.transform().children())
      n += child->gameObject().name() == "fx_ui_liansheng_boomlizi_loop";
    return n;
  }
  // One loop in total plus one under the expected crown proves that no other crown glows.
  static int LoopsAnywhere(LianshengWindow& w) {
    return LoopsUnder(*w.winning1_crown) + LoopsUnder(*w.winning2_crown) + LoopsUnder(*w.winning3_crown);
  }
  // The half second lets the closing finish. Callers still read the window afterwards, so it is
  // hidden rather than gone.
  void Close(LianshengWindow& w) {
    UIManager::CloseUIWindow(w);
    Seconds(0.5);
  }
};

TEST_F(LianshengWindowTest, FromTheIconTheCurrentStepShowsAtOnce) {
  struct Case {
    int streak;
    float fill;
    bool marker;
    float y;
    int crown;  // 0: no glow
  };
  Boot(60);
  // Streak 2, for example, half fills the bar, puts the marker at y 0 and lights the second crown.
  // A streak beyond 3 stays on the third step, as 7 does here.
  for (const Case& c : {Case{0, 0, false, 0, 0}, Case{1, 0.15f, true, -140, 1}, Case{2, 0.5f, true, 0, 2},
                        Case{3, 1, true, 130, 3}, Case{7, 1, true, 130, 3}}) {
    SCOPED_TRACE(c.streak);
    LianshengWindow& w = OpenWith(c.streak);
    EXPECT_EQ(w.Liansheng_title->text(), "Winning Streak");
    EXPECT_EQ(w.Liansheng_btn->text(), "OK");
    w.InitWinning(false);
    EXPECT_FLOAT_EQ(w.winningProgress->fillAmount(), c.fill);
    EXPECT_EQ(w.winningArrow->activeSelf(), c.marker);
    if (c.marker) {
      // The marker travels only vertically; x is the same at each step.
      EXPECT_EQ(w.winningArrow->transform().localPosition().x, 10);
      EXPECT_EQ(w.winningArrow->transform().localPosition().y, c.y);
    }
    EXPECT_EQ(LoopsAnywhere(w), c.crown ? 1 : 0);
    if (c.crown) {
      EXPECT_EQ(LoopsUnder(Crown(w, c.crown)), 1);
    }
    for (const auto* down : {&w.winning1_down, &w.winning2_down, &w.winning3_down})
      EXPECT_FALSE((*down)->gameObject().activeSelf());
    Close(w);
    // Closing removes the glow and the next opening starts empty.
    EXPECT_EQ(LoopsAnywhere(w), 0);
  }
}

TEST_F(LianshengWindowTest, AnimatingAStreakOutsideOneToThreePlaysOnlyTheSlider) {
  Boot(60);
  // Values on both sides of the range. Without animation a streak of 7 is shown as step 3, but
  // with animation 4 and 9 leave the bar empty.
  for (int streak : {0, 4, 9}) {
    SCOPED_TRACE(streak);
    const int slider = Plays("Audio/ui_slider"), taira = Plays("Audio/ui_taira");
    LianshengWindow& w = OpenWith(streak);
    w.InitWinning(true);
    // As long as a full step animation, so a late marker, sound or glow would have appeared by
    // now.
    Seconds(1.5);
    EXPECT_EQ(Plays("Audio/ui_slider"), slider + 1);
    EXPECT_EQ(Plays("Audio/ui_taira"), taira);
    EXPECT_EQ(w.winningProgress->fillAmount(), 0);
    EXPECT_FALSE(w.winningArrow->activeSelf());
    EXPECT_EQ(LoopsAnywhere(w), 0);
    Close(w);
  }
}

TEST_F(LianshengWindowTest, TheReachedStepFillsOvershootsSettlesAndBurstsItsCrown) {
  struct Case {
    int step;
    float startFill, startY, restFill, overY, underY, restY;
  };
  Boot(60);
  // Each step starts where the one before rests: step 2 begins at fill 0.15 and y -140, the
  // resting values of step 1. Step 1 begins empty, with the marker at -170.
  for (const Case& c : {Case{1, 0, -170, 0.15f, -130, -145, -140}, Case{2, 0.15f, -140, 0.5f, 10, -5, 0},
                        Case{3, 0.5f, 0, 1, 180, 125, 130}}) {
    SCOPED_TRACE(c.step);
    const int slider = Plays("Audio/ui_slider"), taira = Plays("Audio/ui_taira");
    LianshengWindow& w = OpenWith(c.step);
    w.InitWinning(true);
    EXPECT_EQ(Plays("Audio/ui_slider"), slider + 1);
    EXPECT_FLOAT_EQ(w.winningProgress->fillAmount(), c.startFill);
    ASSERT_TRUE(w.winningArrow->activeSelf());
    EXPECT_EQ(w.winningArrow->transform().localPosition().y, c.startY);
    engine::Transform& crown = Crown(w, c.step).transform();

    // In fine steps, so that each turn is seen within a step of its value: the marker's y, the fill, the
    // crown's scale and whether the burst is there.
    constexpr int kStepsPerSecond = 600;
    std::vector<float> ys, scales;
    // Minus one means not seen yet, so only the first moment is kept.
    double burstAt = -1, fillAt = -1;
    bool burstSeen = false;
    // 900 steps of 1/600 s make 1.5 s.
    for (int f = 1; f <= kStepsPerSecond * 3 / 2; ++f) {
      eng().Step(1.0 / kStepsPerSecond);
      const double t = static_cast<double>(f) / kStepsPerSecond;
      ys.push_back(w.winningArrow->transform().localPosition().y);
      scales.push_back(crown.localScale().x);
      const bool burst = crown.Find("fx_ui_liansheng_boomlizi") != nullptr;
      if (burst && burstAt < 0) burstAt = t;
      burstSeen = burstSeen || burst;
      // An exact match is required: the fill has to land on its target, not just come near it.
      if (fillAt < 0 && w.winningProgress->fillAmount() == c.restFill) fillAt = t;
      // Stops just short of 0.2 s so that rounding at the start of the move cannot fail the check.
      if (t < 0.199) {
        EXPECT_EQ(ys.back(), c.startY) << "the marker waits 0.2 s, at " << t;
      }
    }
    EXPECT_NEAR(fillAt, 0.5, 0.01);
    EXPECT_NEAR(burstAt, 0.5, 0.01);  // the burst starts when the first move ends
    // The marker: up to the overshoot, down to the undershoot, then the rest.
    const auto top = std::max_element(ys.begin(), ys.end());
    EXPECT_NEAR(*top, c.overY, 0.5);
    // The search begins at the top because the start lies lower than the undershoot: in step 1 the
    // marker starts at -170 and dips only to -145.
    EXPECT_NEAR(*std::min_element(top, ys.end()), c.underY, 0.5);
    EXPECT_EQ(ys.back(), c.restY);
    // The crown: 1.3, 0.8, 1.1, 0.92, then 1.
    // Turns before the scale comes to rest.
    size_t rest = scales.size() - 1;
    while (rest > 0 && scales[rest - 1] == scales.back()) --rest;
    std::vector<float> turns;
    // A turn is a sample reached by rising or falling that the next one does not pass. The
    // comparison is strict on the left only, so a peak of two equal samples counts once. Stopping
    // before the resting stretch keeps i + 1 in range and leaves out the final arrival at 1.
    for (size_t i = 1; i < rest; ++i)
      if ((scales[i] > scales[i - 1] && scales[i] >= scales[i + 1]) ||
          (scales[i] < scales[i - 1] && scales[i] <= scales[i + 1]))
        turns.push_back(scales[i]);
    ASSERT_EQ(turns.size(), 4u) << ::testing::PrintToString(turns);
    EXPECT_NEAR(turns[0], 1.3f, 0.02);
    EXPECT_NEAR(turns[1], 0.8f, 0.02);
    EXPECT_NEAR(turns[2], 1.1f, 0.02);
    EXPECT_NEAR(turns[3], 0.92f, 0.02);
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);
    EXPECT_EQ(Plays("Audio/ui_taira"), taira + 1);
    EXPECT_EQ(LoopsUnder(Crown(w, c.step)), 1);
    EXPECT_EQ(LoopsAnywhere(w), 1);
    // The burst lasts 1 s.
    EXPECT_TRUE(burstSeen);
    // The burst came at 0.5 s and the loop ended at 1.5 s, so this goes just past its end.
    Seconds(0.1);
    EXPECT_EQ(crown.Find("fx_ui_liansheng_boomlizi"), nullptr);
    Close(w);
    EXPECT_EQ(LoopsAnywhere(w), 0);
  }
}

TEST_F(LianshengWindowTest, ClosingMidAnimationLeavesNoGlowForTheNextOpening) {
  Boot(60);
  LianshengWindow& w = OpenWith(2);
  w.InitWinning(true);
  // The marker is already moving, but the burst due at 0.5 s has not come yet.
  Seconds(0.3);
  UIManager::CloseUIWindow(w);
  // Runs well beyond the time of the burst, so a step still pending after the close would leave a
  // glow to find.
  Seconds(1.5);
  EXPECT_EQ(LoopsAnywhere(w), 0);
  LianshengWindow& again = OpenWith(0);
  // InitWinning is not called here: opening alone has to clear the fill, the marker and the
  // crown's scale.
  EXPECT_EQ(again.winningProgress->fillAmount(), 0);
  EXPECT_FALSE(again.winningArrow->activeSelf());
  EXPECT_EQ(LoopsAnywhere(again), 0);
  EXPECT_FLOAT_EQ(again.winning2_crown->transform().localScale().x, 1.0f);
}

}  // namespace
