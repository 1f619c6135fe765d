/*
 * Opens the chest tips and the limited chest's window on the booted map and checks their texts,
 * progress, animations and closing. Records and replaced language texts go in before the boot; a
 * window is then opened, given a frame and read. The limited chest's tests also move the clock or
 * call the window's click handlers directly, and follow the step from that window to the chest
 * window.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Clock.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/tables/DataLanguageEN.h"
#include "game/meta/ChampionLevelTipWindow.h"
#include "game/meta/LevelChestTipWindow.h"
#include "game/meta/StarChestTipWindow.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/meta/XianshibaoxiangWindow.h"
#include "tests/game/map/MapFixture.h"

namespace {

// A bare window opened on top of another one to see what the covered one does.
class AboveTip : public UIWindowBase {};

class ChestTipsTest : public testsupport::MapFixture {
 protected:
  template <class W>
  W& OpenWindow() {
    // Throws on a null window, since the tests use the result unchecked. The frame lets the window
    // run once before its texts are read.
    W* w = UIManager::OpenUIWindow<W>();
    if (!w) throw std::runtime_error("the window did not open");
    Frames(1);
    return *w;
  }
  static std::string Text(const engine::Handle<engine::Text>& t) { return t->text(); }
  // The shipped language table with one text replaced, served in its place.
  void ReplaceText(const std::string& key, const std::string& text) {
    std::ifstream in(eng().assets().root() / "Data/GameData/LanguageEN.csv", std::ios::binary);
    std::stringstream out;
    // The comma in the match keeps a key from hitting longer ones that begin with it, as
    // Xianshibaoxiang_tip2 begins with Xianshibaoxiang_tip.
    for (std::string line; std::getline(in, line);)
      out << (line.rfind(key + ",", 0) == 0 ? key + "," + text : line) << "\n";
    eng().assets().RegisterText("Data/GameData/LanguageEN", out.str());
  }
};

TEST_F(ChestTipsTest, StarTipTellsTheStarsStillMissing) {
  BootToMap();
  UserData& user = UserData::Instance();
  // 20 stars fill the chest: none collected leaves 20 missing, 19 leave 1.
  for (int stars : {0, 19}) {
    while (user.GetUserStarBox() < stars) user.AddUserStarBox();
    StarChestTipWindow& w = OpenWindow<StarChestTipWindow>();
    EXPECT_EQ(Text(w.StarChestTip_tip), "Collect " + std::to_string(20 - stars) + " more stars to open the chest!");
    EXPECT_EQ(Text(w.StarChestTip_title), LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_title));
    EXPECT_EQ(Text(w.StarChestTip_btn), LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_btn));
    UIManager::CloseUIWindow(w, false);
  }
}

TEST_F(ChestTipsTest, LevelTipNamesTheChestLevelInItsInfoAndAtEachMark) {
  ReplaceText("LevelChest_tip", "Level @ opens it: reach @!");
  BootToMap();
  LevelChestTipWindow& w = OpenWindow<LevelChestTipWindow>();
  // rfind with start 0 matches at the beginning only, so the rest of the text is left open.
  EXPECT_EQ(Text(w.infoText).rfind("Reach <color=#BA07B6>Level 10</color>", 0), 0u) << Text(w.infoText);
  EXPECT_EQ(Text(w.LevelChest_tip), "Level 10 opens it: reach 10!");
  EXPECT_EQ(Text(w.LevelChest_title), LanguageManager::GetTextByKey(LanguageENKey::LevelChest_title));
  UIManager::CloseUIWindow(w, false);
  // Moves the next level chest from 10 to 20; the window opened after it must show the new level.
  UserData::Instance().AddNexMagicBoxLevel();
  LevelChestTipWindow& again = OpenWindow<LevelChestTipWindow>();
  EXPECT_EQ(Text(again.infoText).rfind("Reach <color=#BA07B6>Level 20</color>", 0), 0u);
}

TEST_F(ChestTipsTest, ATipTextWithoutTheMarkIsShownUnchanged) {
  ReplaceText("StarChestTip_tip", "Stars open the chest!");
  BootToMap();
  StarChestTipWindow& w = OpenWindow<StarChestTipWindow>();
  EXPECT_EQ(Text(w.StarChestTip_tip), "Stars open the chest!");
}

TEST_F(ChestTipsTest, TipsPlayTheBaseAnimationsTheChestWindowNone) {
  templates::RegisterPlainWindow<AboveTip>(eng().assets(), "AboveTip");
  BootToMap();
  for (const char* tip : {"StarChestTipWindow", "LevelChestTipWindow", "ChampionLevelTipWindow"}) {
    UIWindowBase* w = UIManager::OpenUIWindow(tip);
    ASSERT_NE(w, nullptr) << tip;
    Frames(2);
    // KillTweens gives back how many tweens it ended, so a count above 0 proves that one was
    // running.
    EXPECT_GT(engine::KillTweens(*w->m_uiRoot), 0) << tip << ": the entry's scale pulse";
    Seconds(0.5);
    UIManager::OpenUIWindow("AboveTip");
    Frames(2);
    EXPECT_FALSE(w->gameObject().activeSelf()) << tip << ": a covered tip hides";
    UIManager::CloseAllUI(false);
  }
  // Fills the star chest, which costs 20 stars, before it is opened.
  for (int k = 0; k < 20; ++k) UserData::Instance().AddUserStarBox();
  UIManager::OpenTreasureChest(1);
  Frames(3);
  auto* chest = dynamic_cast<TreasureChestWindow*>(UIManager::GetUI("TreasureChestWindow"));
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->windowStatus, UIWindowBase::WindowStatus::Open);
  UIManager::OpenUIWindow("AboveTip");
  Frames(2);
  EXPECT_EQ(chest->windowStatus, UIWindowBase::WindowStatus::Pause);
  // Covered, the chest window pauses but stays visible, unlike the tips.
  EXPECT_TRUE(chest->gameObject().activeSelf());
}

class LimitedChestWindowTest : public ChestTipsTest {
 protected:
  void BootWithKeys(int keys) {
    // With 24 levels passed the player stands at level 25, the number in the record's name. Both
    // records are written before the boot.
    SetPassed(24);
    RecordManager::SaveRecord("Activity", "XianshibaoxiangYaoshiNum_25", keys);
    BootToMap();
  }
  bool ChestWindowOpen() { return IsOpen("TreasureChestWindow"); }
};

TEST_F(LimitedChestWindowTest, ShowsTheKeysAndTimeLeftOrTheFullState) {
  struct Case {
    int keys;
    bool full;
    float fill;
    const char* count;
  };
  // Ten keys fill the chest and an eleventh changes nothing; below ten the bar shows keys / 10.
  for (const Case& c :
       {Case{9, false, 0.9f, "9/10"}, Case{10, true, 0, ""}, Case{11, true, 0, ""}, Case{0, false, 0, "0/10"}}) {
    BootWithKeys(c.keys);
    XianshibaoxiangWindow& w = OpenWindow<XianshibaoxiangWindow>();
    EXPECT_EQ(w.FullObj->activeSelf(), c.full) << c.keys;
    EXPECT_EQ(w.UnFullObj->activeSelf(), !c.full) << c.keys;
    if (!c.full) {
      EXPECT_FLOAT_EQ(w.UnFullProgress->fillAmount(), c.fill);
      EXPECT_EQ(Text(w.UnFullProgressText), c.count);
      EXPECT_EQ(Text(w.UnFullTime), "72:00:00");
    }
    // The two hints take each other's texts.
    EXPECT_EQ(Text(w.Xianshibaoxiang_tip), LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_tip2));
    EXPECT_EQ(Text(w.Xianshibaoxiang_tip2), LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_tip));
    EXPECT_EQ(Text(w.Xianshibaoxiang_btn), LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_btn));
    // The next case writes its key count before a fresh boot.
    RestartApp();
  }
}

TEST_F(LimitedChestWindowTest, OnlyTheOpenButtonLeadsToTheChestAFifthOfASecondAfterTheExit) {
  BootWithKeys(10);
  XianshibaoxiangWindow& w = OpenWindow<XianshibaoxiangWindow>();
  w.OnClickNull();  // the close button
  Seconds(1);
  EXPECT_FALSE(IsOpen("XianshibaoxiangWindow"));
  EXPECT_FALSE(ChestWindowOpen());

  XianshibaoxiangWindow& again = OpenWindow<XianshibaoxiangWindow>();
  EXPECT_FALSE(again.isOpen);
  again.OpenBaoxiang();
  EXPECT_FALSE(IsOpen("XianshibaoxiangWindow"));
  Seconds(0.15);
  // The checks at 0.15 s and 0.30 s hold the delay of 0.2 s between them.
  EXPECT_FALSE(ChestWindowOpen());
  Seconds(0.15);
  ASSERT_TRUE(ChestWindowOpen());
  // Type 3 is the limited chest; 1 is the star chest and 2 the level chest.
  EXPECT_EQ(TreasureChestWindow::Instance()->chestType, 3);
}

TEST_F(LimitedChestWindowTest, ClosesItselfWhenTheCountdownEndsTheChest) {
  BootWithKeys(9);
  XianshibaoxiangWindow& w = OpenWindow<XianshibaoxiangWindow>();
  engine::Clock& clock = eng().clock();
  // The chest runs 72 hours, 259200 s, so this leaves one second.
  clock.SetUtcSeconds(clock.UtcSeconds() + 259199);
  Frames(1);
  EXPECT_EQ(Text(w.UnFullTime), "00:00:01");
  clock.SetUtcSeconds(clock.UtcSeconds() + 1);
  EXPECT_TRUE(IsOpen("XianshibaoxiangWindow"));  // the chest ends only when the map polls it
  // The poll ends the chest, and the window notices on its own next frame.
  UserData::Instance().UpXianshibaoxiang();
  EXPECT_TRUE(IsOpen("XianshibaoxiangWindow"));
  Frames(1);
  EXPECT_FALSE(IsOpen("XianshibaoxiangWindow"));
  Seconds(0.5);
  // Half a second is well past the delay the open button takes, so closing this way leads to no
  // chest.
  EXPECT_FALSE(ChestWindowOpen());
}

}  // namespace
