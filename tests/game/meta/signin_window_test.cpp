// The sign-in window: its seven cells and today's unlock, the time to midnight, its buttons and logs, and a
// claimed day opened without buttons.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "game/meta/SigninWindow.h"
#include "tests/game/meta/RewardFixture.h"

namespace {

using testsupport::RewardFixture;

class SigninWindowTest : public RewardFixture {
 protected:
  SigninWindow& OpenSignin() { return dynamic_cast<SigninWindow&>(Open("SigninWindow")); }
  static SigninDay& Cell(SigninWindow& w, int day) {
    return *w.dayList.at(static_cast<size_t>(day - 1))->GetComponent<SigninDay>();
  }
  static std::string TextOf(const SigninDay::Obj& obj) { return obj->GetComponent<engine::Text>()->text(); }
  // 1 later, 2 today, 3 claimed; 0 when not exactly one look shows.
  static int Look(const SigninDay& cell) {
    const bool s1 = cell.state1->activeSelf(), s2 = cell.state2->activeSelf(), s3 = cell.state3->activeSelf();
    return s1 + s2 + s3 != 1 ? 0 : s1 ? 1 : s2 ? 2 : 3;
  }
};

TEST_F(SigninWindowTest, TheCellsShowTheCycleAndTodayUnlocks) {
  struct Case {
    int signinNum;
    std::vector<int> looks;  // days 1 to 7, once the unlock has run
  };
  Boot();
  for (const Case& c :
       {Case{1, {2, 1, 1, 1, 1, 1, 1}}, Case{7, {3, 3, 3, 3, 3, 3, 2}}, Case{3, {3, 3, 2, 1, 1, 1, 1}}}) {
    SCOPED_TRACE(c.signinNum);
    RecordManager::SaveRecord("UserData", "SigninNum", c.signinNum);
    SigninWindow& w = OpenSignin();
    ASSERT_EQ(w.dayList.size(), 7u);
    EXPECT_EQ(Look(Cell(w, c.signinNum)), 1);  // today's cell unlocks after 0.2 s
    Seconds(1);
    for (int day = 1; day <= 7; ++day) {
      SigninDay& cell = Cell(w, day);
      EXPECT_EQ(Look(cell), c.looks[static_cast<size_t>(day - 1)]) << "day " << day;
      for (const auto* text : {&cell.state1Text, &cell.state2Text, &cell.state3Text})
        EXPECT_EQ(TextOf(*text), "Day " + std::to_string(day));
    }
    EXPECT_FALSE(w.DayObj->activeSelf());
    EXPECT_FALSE(w.SigninDay7->activeSelf());
    UIManager::CloseUIWindow(w);
    Frames(2);
  }
}

// The count shows only when the day's first reward is coins: day 1 (200 coins) does, day 2 (a booster, then
// 50 coins) does not.
TEST_F(SigninWindowTest, ACellShowsACountOnlyWhenItsFirstRewardIsCoins) {
  Boot();
  RecordManager::SaveRecord("UserData", "SigninNum", 2);
  SigninWindow& w = OpenSignin();
  Seconds(1);
  EXPECT_FALSE(Cell(w, 2).state2NumText->activeSelf());
  EXPECT_FALSE(Cell(w, 4).state1NumText->activeSelf());
  ASSERT_TRUE(Cell(w, 3).state1NumText->activeSelf());
  EXPECT_EQ(TextOf(Cell(w, 3).state1NumText), "300");
  EXPECT_EQ(TextOf(Cell(w, 7).state1NumText), "800");
}

// Today's icon bounces 1.3, 0.8, 1.1, 0.92 and rests at 0.85, with the sound and the light for 1.2 s.
TEST_F(SigninWindowTest, TheUnlockBouncesTheIconWithTheSoundAndTheLight) {
  Boot();
  RecordManager::SaveRecord("UserData", "SigninNum", 3);
  const int sounds = Plays("Audio/ui_sign7");
  SigninWindow& w = OpenSignin();
  SigninDay& today = Cell(w, 3);
  std::vector<float> scales;
  bool lightSeen = false;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    scales.push_back(today.state2Image->transform().localScale().x);
    lightSeen = lightSeen || today.transform().Find("fx_icon_reward_daoju_light") != nullptr;
  }
  // The turning points of the bounce, then 0.92 a tenth of a second (6 frames) after the last one.
  std::vector<size_t> turns;
  for (size_t i = 1; i + 1 < scales.size(); ++i)
    if ((scales[i] - scales[i - 1]) * (scales[i + 1] - scales[i]) < 0) turns.push_back(i);
  ASSERT_EQ(turns.size(), 3u) << ::testing::PrintToString(scales);
  const float want[] = {1.3f, 0.8f, 1.1f};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(scales[turns[i]], want[i], 0.04f) << i;
  ASSERT_LT(turns[2] + 6, scales.size());
  EXPECT_NEAR(scales[turns[2] + 6], 0.92f, 0.04f) << ::testing::PrintToString(scales);
  EXPECT_FLOAT_EQ(scales.back(), 0.85f);
  EXPECT_EQ(Plays("Audio/ui_sign7"), sounds + 1);
  EXPECT_TRUE(lightSeen);
  EXPECT_EQ(Look(today), 2);
  Seconds(1);
  EXPECT_EQ(today.transform().Find("fx_icon_reward_daoju_light"), nullptr);
}

TEST_F(SigninWindowTest, TheTimeLeftReadsFromLocalMidnight) {
  Boot(10, engine::UnixSecondsFromCivil(2026, 3, 10, 23, 59, 58));
  SigninWindow& w = OpenSignin();
  eng().clock().SetUtcSeconds(engine::UnixSecondsFromCivil(2026, 3, 11));
  Frames(1);
  EXPECT_EQ(TextOf(w.tomorrowTime), "24:00:00");
  eng().clock().SetUtcSeconds(engine::UnixSecondsFromCivil(2026, 3, 11, 0, 0, 1));
  Frames(1);
  EXPECT_EQ(TextOf(w.tomorrowTime), "23:59:59");
}

// Opening logs the video's exposure; each button logs the tap; the close destroys the cells and logs. The
// claim button pays and closes the window; a video that does not pay leaves everything as it was.
TEST_F(SigninWindowTest, TheButtonsClaimAndLogAndAnUnpaidVideoGrantsNothing) {
  Boot();
  RecordManager::SaveRecord("UserData", "SigninNum", 4);
  AliyunLog& log = AliyunLog::Instance();
  SigninWindow* w = &OpenSignin();
  EXPECT_EQ(log.AdsLogs().back(),
            (AliyunLog::AdsCall{EMADType::video, EMAdLocaltion::signday, EMADState::exposure, EMADPlatform::MoPub}));
  ads().ScriptVideoAnswers({false});
  ASSERT_EQ(Press("SigninWindow.OnClickAD"), PressResult::Tapped);
  Seconds(2);
  EXPECT_EQ(log.EventLogs().back(), std::make_pair(EMEventType::sign, EMEventState::receive));
  EXPECT_TRUE(IsOpenOnTop("SigninWindow"));
  EXPECT_FALSE(user().GetTodaySinin());
  EXPECT_EQ(user().GetSigninNum(), 4);

  std::vector<engine::Handle<engine::GameObject>> cells = w->dayList;
  const int booster2 = user().GetUserPropByID(2);
  ASSERT_EQ(Press("SigninWindow.OnClickSignin"), PressResult::Tapped);
  Frames(3);
  EXPECT_FALSE(IsOpenOnTop("SigninWindow"));
  EXPECT_EQ(user().GetUserPropByID(2), booster2 + 1);
  EXPECT_EQ(user().GetSigninNum(), 5);
  EXPECT_EQ(log.EventLogs().back(), std::make_pair(EMEventType::sign, EMEventState::close));
  EXPECT_EQ(std::count(log.EventLogs().begin(), log.EventLogs().end(),
                       std::make_pair(EMEventType::sign, EMEventState::receive)),
            2);  // one per button
  EXPECT_TRUE(std::none_of(cells.begin(), cells.end(), [](const auto& c) { return static_cast<bool>(c); }));
}

// The video claim doubles the day; reopened on the claimed day the window has no button to press.
TEST_F(SigninWindowTest, AVideoClaimDoublesAndAClaimedDayOpensWithoutButtons) {
  Boot();
  RecordManager::SaveRecord("UserData", "SigninNum", 4);
  OpenSignin();
  const int booster2 = user().GetUserPropByID(2);
  ASSERT_EQ(Press("SigninWindow.OnClickAD"), PressResult::Tapped);
  Seconds(2);
  EXPECT_EQ(user().GetUserPropByID(2), booster2 + 2);
  EXPECT_FALSE(IsOpenOnTop("SigninWindow"));

  SigninWindow& again = OpenSignin();
  EXPECT_FALSE(again.MainBtn->activeSelf());
  EXPECT_FALSE(again.ADBtn->activeSelf());
  EXPECT_EQ(Press("SigninWindow.OnClickSignin"), PressResult::NoButton);
  EXPECT_EQ(Press("SigninWindow.OnClickAD"), PressResult::NoButton);
  EXPECT_EQ(Press("SigninWindow.OnClickClose"), PressResult::Tapped);
  Frames(3);
  EXPECT_FALSE(IsOpenOnTop("SigninWindow"));
  EXPECT_EQ(user().GetSigninNum(), 5);
}

}  // namespace
