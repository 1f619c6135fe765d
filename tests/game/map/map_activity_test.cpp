/*
 * Boots the map screen on a test engine and checks the icons at its sides: which ones show for a
 * given number of passed levels and saved user state, what a tap on them opens and logs, and how
 * the back key treats open windows. Table rows begin with FreshStart, then set their user state
 * and load the map. State changed on the running map needs at least one frame before the icons are
 * checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Input.h"
#include "engine/Skeleton.h"
#include "engine/ui/UIRect.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/map/LevelSceneActivity.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/JinzhuEndWindow.h"
#include "game/meta/LianshengWindow.h"
#include "game/meta/SettingWindow.h"
#include "game/meta/ShopLoadingWindow.h"
#include "game/sdk/AliyunLog.h"
#include "tests/game/map/MapFixture.h"

namespace {

class MapActivityTest : public testsupport::MapFixture {
 protected:
  LevelSceneActivity& activity() { return *LevelSceneActivity::Instance(); }
  UserData& user() { return UserData::Instance(); }
  // A restart on an empty private folder, for the next case of a table.
  void FreshStart() {
    // Callers set their own records after this call, since the wipe that follows the restart drops
    // whatever was saved.
    RestartApp();
    RecordManager::CleanAllRecord();
  }
  // Signing in before the load keeps the first arrival from opening the sign-in window, which
  // would otherwise come up from five passed levels on.
  void Boot(int passed) {
    SetPassed(passed);
    user().SetTodySignin();
    BootToMap();
  }
  // An unset handle counts as hidden. Only the object's own flag is read, so an inactive parent
  // goes unnoticed.
  static bool Shows(const engine::Handle<engine::GameObject>& obj) { return obj && obj->activeSelf(); }
  void PressBack() {
    // The two frames let the key press be handled; tests that expect a window to be gone add a
    // further second.
    eng().System<engine::Input>().TapKey(engine::KeyCode::Escape);
    Frames(2);
  }
  // Counts exact pairs over everything the log holds, so an expected 1 also proves that nothing
  // else logged the same pair.
  int EventCount(EMEventType type, EMEventState state) {
    const auto& events = AliyunLog::Instance().EventLogs();
    return static_cast<int>(std::count(events.begin(), events.end(), std::pair{type, state}));
  }
};

TEST_F(MapActivityTest, FreeRewardButtonShowsFromFifteenPassedUntilTodaysThirdVideo) {
  struct Case {
    int passed, videos;
    bool button, tip, timer;
  };
  // 14 and 15 passed lie on either side of the unlock. After one or two videos the button stays
  // but the countdown replaces the marker; the third video removes the button.
  for (const Case& c :
       {Case{14, 0, false, false, false}, Case{15, 0, true, true, false}, Case{15, 1, true, false, true},
        Case{15, 2, true, false, true}, Case{15, 3, false, false, false}}) {
    FreshStart();
    Boot(c.passed);
    for (int k = 0; k < c.videos; ++k) user().AddPlayVideoCountByADSWindow();
    Frames(1);
    EXPECT_EQ(Shows(activity().adsWindowBtn), c.button) << c.passed << " " << c.videos;
    EXPECT_EQ(Shows(activity().adsWindowTip), c.tip) << c.passed << " " << c.videos;
    // Under a hidden button the timer's own flag may be set either way, so it is compared only
    // while the button shows.
    if (c.button) {
      EXPECT_EQ(Shows(activity().adsTimeObj), c.timer) << c.passed << " " << c.videos;
    }
    if (c.timer) {
      EXPECT_EQ(activity().adsTimeText->text(), user().GetPlayVideoTimeByADSWindow());
    }
  }
  // Once the wait after a video is over the marker comes back.
  FreshStart();
  Boot(15);
  user().AddPlayVideoCountByADSWindow();
  Seconds(UserData::kPlayVideoWaitSeconds + 1);
  EXPECT_TRUE(Shows(activity().adsWindowTip));
  EXPECT_FALSE(Shows(activity().adsTimeObj));
}

TEST_F(MapActivityTest, PiggyIconShowsItsGoldOrEmptyTheFullIconAtCapacityAndNothingBelowThirtyFivePassed) {
  struct Case {
    int passed, gold;
    bool normal, full;
    const char* text;
  };
  // 6000 is the capacity: 0 reads as a word, 1200 as a number, and 6000 swaps in the full icon,
  // whose text is not checked. The last row has gold but is one level short of the unlock.
  for (const Case& c : {Case{40, 0, true, false, "Empty"}, Case{40, 1200, true, false, "1200"},
                        Case{40, 6000, false, true, nullptr}, Case{34, 1200, false, false, nullptr}}) {
    FreshStart();
    Boot(c.passed);
    user().AddJinzhuGoldCDK(c.gold);
    Frames(1);
    EXPECT_EQ(Shows(activity().jinzhuObj), c.normal) << c.passed << " " << c.gold;
    EXPECT_EQ(Shows(activity().jinzhuFullObj), c.full) << c.passed << " " << c.gold;
    if (c.text) {
      EXPECT_EQ(activity().jinzhuGoldText->text(), c.text);
    }
    if (c.full) {
      EXPECT_EQ(activity().jinzhuFullAnimation->currentClipName(), LevelSceneActivity::kOpenLoop);
    }
  }
}

TEST_F(MapActivityTest, LimitedChestShowsItsTimerThenTheReadyIconWhoseLoopStartsOnce) {
  FreshStart();
  Boot(20);  // the first chest opens with level 25 to play
  Frames(1);
  EXPECT_FALSE(Shows(activity().xianshibaoxiangObj));
  EXPECT_FALSE(Shows(activity().xianshibaoxiangOpenObj));

  FreshStart();
  Boot(30);
  for (int k = 0; k < 3; ++k) user().AddXianshibaoxiangYaoshiNum();
  Frames(1);
  EXPECT_TRUE(Shows(activity().xianshibaoxiangObj));
  EXPECT_FALSE(Shows(activity().xianshibaoxiangOpenObj));
  EXPECT_EQ(activity().xianshibaoxiangTimeText->text(), user().GetXianshibaoxiangTime());
  EXPECT_NE(activity().xianshibaoxiangTimeText->text(), "");

  // Counting on from 3 brings the total to ten keys, which makes the chest ready.
  for (int k = 3; k < 10; ++k) user().AddXianshibaoxiangYaoshiNum();
  Frames(1);
  EXPECT_FALSE(Shows(activity().xianshibaoxiangObj));
  ASSERT_TRUE(Shows(activity().xianshibaoxiangOpenObj));
  engine::GameObject& ready = *activity().xianshibaoxiangOpenObj;
  auto& skeleton = *ready.transform()
                        .Find("fx_icon_xianshibaoxiang")
                        ->gameObject()
                        .GetComponentInChildren<engine::SkeletonAnimator>();
  // The play object is kept, not just its clip name: starting the same clip again would leave the
  // name unchanged, and only this comparison would reveal it.
  const auto play = skeleton.current();
  ASSERT_TRUE(play);
  EXPECT_EQ(play->clipName(), LevelSceneActivity::kOpenLoop);
  EXPECT_EQ(ready.GetComponent<ButtonAnimation>()->btntype, BtnType::ANIM);
  Seconds(2.5);
  EXPECT_EQ(skeleton.current(), play);  // looping, never started again
  EXPECT_GE(play->completions(), 2);
}

TEST_F(MapActivityTest, LikeSigninAndStreakIconsFollowTheirRules) {
  struct Case {
    int passed;
    bool liked, signedToday;
    bool like, signin;
  };
  // The like icon needs 10 passed and no earlier like. The sign-in icon is hidden at 4 passed and
  // after today's sign-in.
  for (const Case& c : {Case{9, false, false, false, true}, Case{10, false, false, true, true},
                        Case{10, true, true, false, false}, Case{4, false, false, false, false}}) {
    FreshStart();
    SetPassed(c.passed);
    if (c.liked) user().SetFacebookLike();
    if (c.signedToday) user().SetTodySignin();
    // Boot is not used here because it would sign the user in for every row.
    BootToMap();
    UIManager::CloseAllUI(false);  // the first arrival's sign-in window
    Frames(1);
    EXPECT_EQ(Shows(activity().facebookLikeBtn), c.like) << c.passed;
    EXPECT_EQ(Shows(activity().signinObj), c.signin) << c.passed;
    // The icon is switched on by hand first, so finding it hidden a frame later proves that the
    // activity turns it off, not merely that it started hidden.
    activity().lianshengObj->SetActive(true);
    Frames(1);
    EXPECT_FALSE(Shows(activity().lianshengObj)) << c.passed;  // below 50 passed
  }
}

TEST_F(MapActivityTest, WideScreensSpreadTheSideColumns) {
  struct Case {
    int width, height;
    float x;
  };
  // x is half the width less 70: 720 gives 360 - 70 = 290 and 1280 gives 570. Width 721 also gives
  // 290, not 290.5, so the half is rounded down.
  for (const Case& c : {Case{720, 1280, 290}, Case{721, 1280, 290}, Case{722, 1280, 291}, Case{900, 1280, 380},
                        Case{1280, 1280, 570}}) {
    FreshStart();
    SetScreen(c.width, c.height);
    Boot(3);
    EXPECT_NEAR(activity().LeftUI->anchoredPosition().x, -c.x, 0.01) << c.width;
    EXPECT_NEAR(activity().RightUI->anchoredPosition().x, c.x, 0.01) << c.width;
  }
}

TEST_F(MapActivityTest, TappedIconsLogAndOpenTheirWindowWithoutTheStartUpGate) {
  struct Case {
    const char* icon;
    const char* window;
    EMEventType type;
  };
  for (const Case& c :
       {Case{"JinzhuObj", "JinzhuWindow", EMEventType::piggbank}, Case{"SigninObj", "SigninWindow", EMEventType::sign},
        Case{"XianshibaoxiangObj", "XianshibaoxiangWindow", EMEventType::xianshi},
        Case{"ADSWindowBtn", "ADSWindow", EMEventType::freereward},
        Case{"FacebookLikeBtn", "FacebookLikeWindow", EMEventType::facebook}}) {
    FreshStart();
    Boot(60);
    // Puts the map back into its start-up state; the taps have to work all the same.
    scene().initEnd = false;
    Find(c.icon).GetComponent<ButtonAnimation>()->m_OnClick.Invoke();
    Frames(2);
    EXPECT_TRUE(IsOpen(c.window)) << c.icon;
    EXPECT_EQ(EventCount(c.type, EMEventState::clickicon), 1) << c.icon;
  }
  // Still runs on the last row's map, whose 60 passed levels are enough for the streak icon (50).
  Find("LianshengObj").GetComponent<ButtonAnimation>()->m_OnClick.Invoke();
  Frames(3);
  auto* streak = dynamic_cast<LianshengWindow*>(UIManager::GetUI("LianshengWindow"));
  ASSERT_TRUE(streak && UIManager::GetIsExits(*streak));
  // A tap initialises the window once and without isAdd; the popup after a win opens it with isAdd
  // set.
  EXPECT_EQ(streak->initWinningCalls, 1);
  EXPECT_FALSE(streak->isAdd);
}

TEST_F(MapActivityTest, BackKeyOpensTheQuitWindowClosesTheTopWindowAndSparesTheProtectedOnes) {
  Boot(3);
  PressBack();
  EXPECT_TRUE(IsOpen("LevelSceneExitGameWindow"));
  PressBack();
  Seconds(1);
  EXPECT_FALSE(IsOpen("LevelSceneExitGameWindow"));

  UIManager::OpenUIWindow<SettingWindow>();
  Seconds(1);
  PressBack();
  Seconds(1);
  EXPECT_FALSE(IsOpen("SettingWindow"));

  // The back key leaves these open, so the loop closes each one itself before the next is tried.
  for (const char* kept : {"TreasureChestWindow", "JinzhuEndWindow", "GameShopWindow"}) {
    UIManager::OpenUIWindow(kept);
    Seconds(1);
    PressBack();
    Seconds(1);
    EXPECT_TRUE(IsOpen(kept)) << kept;
    UIManager::CloseUIWindow(kept, false);
  }

  // A purchase in progress: nothing, not even the quit window.
  UIManager::OpenUIWindow<ShopLoadingWindow>();
  PressBack();
  EXPECT_FALSE(IsOpen("LevelSceneExitGameWindow"));
  UIManager::CloseUIWindow<ShopLoadingWindow>(false);

  // Only Android has the key.
  eng().app().platform = engine::PlatformKind::IPhone;
  // No window is open now, so on Android this press would bring up the quit window, as the first
  // one did.
  PressBack();
  EXPECT_FALSE(IsOpen("LevelSceneExitGameWindow"));
}

}  // namespace
