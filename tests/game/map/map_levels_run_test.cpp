// The driver of several levels in a row, on the map after a win: it waits for the after-win sequence, closes
// the pop-up it shows, ends a guide by tapping its chest (opening and claiming a chest that is due), and then
// taps play and the start window's button, so the next level starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/app/ApplicationManager.h"
#include "game/app/HeadlessLevels.h"
#include "game/framework/records/RecordManager.h"
#include "game/level/GameScene.h"
#include "game/map/LevelSceneGuid.h"
#include "tests/game/map/MapFixture.h"

namespace {

class MapLevelsRunTest : public testsupport::MapFixture {
 protected:
  // The first arrival (signed in today, so it shows nothing), then a 3-star win's arrival.
  void ArriveFromAWin(int passedBefore) {
    RestartApp();
    RecordManager::CleanAllRecord();
    SetPassed(passedBefore);
    UserData& user = UserData::Instance();
    user.SetTodySignin();
    BootToMap();
    user.AddUserLevel();
    user.GameWin(3);
    user.nowStar = 3;
    user.gameWin = true;
    eng().LoadSceneImmediate(ApplicationManager::LevelScene);
    lines.clear();
    run.emplace(eng(), 1, PlayPolicy::Hint, 1);
    run->print = [this](const std::string& line) { lines.push_back(line); };
  }
  // Steps frames with the driver after each until it prints a line starting with `text`; false within `seconds`.
  bool Until(const std::string& text, double seconds = 60) {
    for (int i = 0; i < seconds * 60; ++i) {
      for (const std::string& line : lines)
        if (line.starts_with(text)) return true;
      Frames(1);
      run->AfterFrame();
    }
    return false;
  }
  std::vector<std::string> Presses() const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.starts_with("press ")) out.push_back(line.substr(6));
    return out;
  }

  std::optional<LevelsRun> run;
  std::vector<std::string> lines;
};

TEST_F(MapLevelsRunTest, AfterAWinItClosesThePopupEndsTheGuideByItsChestAndStartsTheNextLevel) {
  struct Case {
    int passedBefore;
    std::vector<std::string> before;  // its presses before the play button's
  };
  for (const Case& c : std::vector<Case>{
           // 2 passed: the star chest's introduction; its chest is not full, so the tip window opens.
           {1, {"LevelSceneBtn.ClickStarBox", "StarChestTipWindow.OnClickClose"}},
           // 5 passed: the sign-in window.
           {4, {"SigninWindow.OnClickClose"}},
           // 9 passed: the level chest is due; its guide's tap opens it, and the chest is opened, its cards
           // claimed and its video offer closed.
           {8,
            {"LevelSceneBtn.ClickMagicBox", "TreasureChestWindow.OnClickOpen", "TreasureChestWindow.OnClickOpen",
             "TreasureChestWindow.OnClickTopClose"}},
       }) {
    ArriveFromAWin(c.passedBefore);
    ASSERT_TRUE(Until("press LevelSceneBtn.PlayGame")) << c.passedBefore << " " << testing::PrintToString(lines);
    EXPECT_TRUE(scene().initEnd);
    EXPECT_FALSE(LevelSceneGuid::IsGuiding()) << c.passedBefore;
    // The play button's start window alone.
    EXPECT_EQ(UIManager::GetNormalUICount(), 1) << c.passedBefore;
    EXPECT_TRUE(IsOpen("PlayWindow")) << c.passedBefore;
    std::vector<std::string> presses = Presses();
    presses.pop_back();
    EXPECT_EQ(presses, c.before);
    ASSERT_TRUE(Until("play 1/1: level " + std::to_string(c.passedBefore + 2))) << testing::PrintToString(lines);
    // The start window's play button.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.starts_with("press PlayWindow.OnClick"); }),
              lines.end());
    EXPECT_NE(GameScene::Instance(), nullptr);
  }
  // The chest of the last case was claimed: the next level chest is further on.
  EXPECT_GT(UserData::Instance().GetNexMagicBoxLevel(), 10);
}

}  // namespace
