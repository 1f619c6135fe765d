/*
 * Tests the frame around the map: start-up, music, the top bar, the five tabs with their pager,
 * the network poll and the windows opened from buttons. A typical test boots the scene, calls a
 * button handler, advances simulated time so that tweens and sequences finish, then reads the
 * widgets. The selected tab and the pager's page are separate state: a tap or drag normally moves
 * both, while a stopped pager lets them differ. Handlers also depend on `initEnd` and the guide's
 * flag, which some tests set by hand. Cases that vary the screen restart the app and set the size
 * before booting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Tween.h"
#include "engine/ui/ScrollView.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneExitGameWindow.h"
#include "game/map/LevelSceneGuid.h"
#include "game/map/LevelScrollView.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/sdk/AdjustSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "game/sdk/AndroidManager.h"
#include "game/social/LeaderboardManager.h"
#include "game/social/TeamManager.h"
#include "platform/CloudAppCore.h"
#include "tests/game/map/MapFixture.h"

namespace {

using testsupport::MapFixture;

class MapShellTest : public MapFixture {
 protected:
  LevelScrollView& pager() { return *scene().levelScrollView; }
  engine::ScrollView& pages() { return *pager().scrollRect; }
  // The width belongs to the bar's cell and the height to the button itself, so the two can be
  // restyled apart.
  float TabWidth(int k) { return scene().rectDownCell[static_cast<size_t>(k)]->sizeDelta().x; }
  float TabY(int k) { return scene().Tabs()[static_cast<size_t>(k)]->transform().localPosition().y; }
  std::string Text(const engine::Handle<engine::Text>& t) { return t->text(); }
  // A pager drag ending `offset` (normalized) away from the current page.
  void DragPages(float offset) {
    engine::PointerEventData e;
    pager().OnBeginDrag(e);
    // Pages lie m_pageAreaSize apart in normalized position: with 0.25, page 2 rests at 0.5, and
    // an offset of 0.1 lets go at 0.6. The position is set directly, so the same event object
    // serves for both ends. The second afterwards lets the pager settle on a page.
    pages().SetHorizontalNormalizedPosition(pager().m_pageAreaSize * static_cast<float>(pager().m_nowPage) + offset);
    pager().OnEndDrag(e);
    Seconds(1);
  }
};

TEST_F(MapShellTest, StartUpPlaysTheMapMusicOpensOnTheMapPageAndEndsItsStartUp) {
  BootToMap();
  EXPECT_EQ(Plays("Audio/bg_music_level"), 1);
  EXPECT_EQ(Plays("Audio/merrychristmas"), 0);
  EXPECT_TRUE(scene().initEnd);
  EXPECT_FALSE(UserData::Instance().initGame);
  EXPECT_EQ(TeamManager::Instance()->initTeamManagerCalls, 1);
  EXPECT_FALSE(IsOpen("UIMaskWindow"));
  EXPECT_EQ(UIManager::GetHideUI("UIMaskWindow"), nullptr);  // never opened without a win
  Seconds(1);
  EXPECT_EQ(pager().GetPageNum(), 2);
  EXPECT_NEAR(pages().horizontalNormalizedPosition(), 0.5f, 1e-3);
  EXPECT_EQ(scene().selectBtnIndex, 2);
  EXPECT_FLOAT_EQ(TabWidth(2), 200);
  EXPECT_FLOAT_EQ(TabY(2), LevelScene::fUpBTPos);
  EXPECT_FLOAT_EQ(TabY(0), LevelScene::fDownBTPos);
}

TEST_F(MapShellTest, HolidayMusicOnlyInTheClocksYear2019) {
  // The clock is set before the boot, since the track is picked during start-up.
  eng().clock().SetUtcSeconds(engine::UnixSecondsFromCivil(2019, 12, 24, 12));
  BootToMap();
  EXPECT_EQ(Plays("Audio/merrychristmas"), 1);
  EXPECT_EQ(Plays("Audio/bg_music_level"), 0);
}

TEST_F(MapShellTest, AfterAWinTheMaskShowsUntilTheArrivalLogicCloses) {
  // The flag must stand before the boot, because the mask is opened during it.
  UserData::Instance().gameWin = true;
  BootToMap();
  // Opened at the start; a first arrival runs no after-win sequence, whose end step closes it.
  EXPECT_TRUE(IsOpen("UIMaskWindow"));
  // With the flag cleared, InitLevelScene is run again by hand and reaches the step that closes
  // the mask.
  UserData::Instance().gameWin = false;
  engine::StartSequence(*LevelSceneEvent::Instance(), LevelSceneEvent::Instance()->InitLevelScene());
  Seconds(0.5);
  EXPECT_FALSE(IsOpen("UIMaskWindow"));
}

TEST_F(MapShellTest, TallScreensMoveTheTopBarAndThePageAreaUp) {
  struct Case {
    int width, height;
    float shift;
  };
  // Height over width is 1.78, 1.9 and 2.0 in turn; only the last changes the two offsets, to -35.
  // The size is set before the boot so that the layout starts with it.
  for (const Case& c : {Case{720, 1280, 0}, Case{720, 1368, 0}, Case{720, 1440, 35}}) {
    RestartApp();
    SetScreen(c.width, c.height);
    BootToMap();
    Seconds(0.1);
    // The layout's top bar stands at the canvas top.
    EXPECT_FLOAT_EQ(scene().topTrs->anchoredPosition().y, -c.shift) << c.height;
    EXPECT_FLOAT_EQ(scene().contentTrs->offsetMax().y, -c.shift) << c.height;
  }
}

TEST_F(MapShellTest, NetworkIsPolledAtOnceAndEveryFiveSecondsAndAReturnRestartsTheSocialPages) {
  eng().app().reachability = engine::NetworkReachability::NotReachable;
  BootToMap();
  TeamManager& teams = *TeamManager::Instance();
  LeaderboardManager& board = *LeaderboardManager::Instance();
  // The first poll has already run by the end of the boot. 4.8 s later the second is still to
  // come; at 5.1 s it has run.
  EXPECT_EQ(teams.noInternetCalls, 1);
  EXPECT_EQ(board.noInternetCalls, 1);
  Seconds(4.8);
  EXPECT_EQ(teams.noInternetCalls, 1);
  Seconds(0.3);
  EXPECT_EQ(teams.noInternetCalls, 2);
  // The leaderboard is put in its offline look by hand, so that the switch back on return can be
  // seen.
  board.loadingObj->SetActive(false);
  board.nointernetObj->SetActive(true);

  eng().app().reachability = engine::NetworkReachability::ViaCarrierDataNetwork;
  // These five seconds take in one poll, the first to find the network back; it restarts the team
  // page and leaves bIsNetworkChange cleared.
  Seconds(5);
  EXPECT_TRUE(Logged("LevelSceneEvent::checkNetwork(): 有网"));
  EXPECT_EQ(teams.initTeamManagerCalls, 2);
  EXPECT_TRUE(board.loadingObj->activeSelf());
  EXPECT_FALSE(board.nointernetObj->activeSelf());
  EXPECT_FALSE(scene().bIsNetworkChange);
  Seconds(5);  // reachable again without a loss in between: nothing
  EXPECT_EQ(teams.initTeamManagerCalls, 2);
  EXPECT_EQ(CountLogged("有网"), 1);
}

TEST_F(MapShellTest, TopBarShowsLivesGoldBadgeAndTheLevelLabel) {
  SetPassed(7);
  BootToMap();
  UserData& user = UserData::Instance();
  EXPECT_EQ(Text(scene().Top_LifeStateText), "Full");
  EXPECT_EQ(Text(scene().Top_LifeText), "5");
  EXPECT_EQ(Text(scene().Mian_UserLevelText), "Level 8");
  EXPECT_FALSE(scene().liveBoxNumObj->activeSelf());

  user.SetUserLife(3);
  // Restarting the countdown makes the label a known full period of 05:00.
  user.GetLifeCountDown()->RestarCurrentTime();
  Frames(1);
  EXPECT_EQ(Text(scene().Top_LifeText), "3");
  EXPECT_EQ(Text(scene().Top_LifeStateText), "05:00");
  user.AddUserGold(250);
  EXPECT_EQ(Text(scene().Top_GoldText), "250");
  user.AddUserBoxLife("Team Life");
  user.AddUserBoxLife("Team Life");
  Frames(1);
  EXPECT_TRUE(scene().liveBoxNumObj->activeSelf());
  EXPECT_EQ(Text(scene().liveBoxNum), "2");

  user.AddInfiniteLifeTime(90);
  Frames(1);
  // 90 minutes read as hours, minutes and seconds; the unlimited state also blanks the number and
  // swaps the icon.
  EXPECT_EQ(Text(scene().Top_LifeStateText), "01:30:00");
  EXPECT_EQ(Text(scene().Top_LifeText), "");
  EXPECT_TRUE(scene().lifeIconInfiniteLife->activeSelf());
  EXPECT_FALSE(scene().lifeIcon->activeSelf());
}

TEST_F(MapShellTest, LevelLabelAndPlayButtonColoursFollowProgressAndTheLastWin) {
  BootToMap();
  UserData& user = UserData::Instance();
  const engine::Color green{5 / 255.0f, 122 / 255.0f, 18 / 255.0f, 1};
  const engine::Color greenShadow{10 / 255.0f, 123 / 255.0f, 23 / 255.0f, 1};
  const engine::Color gold{0.678f, 0.3f, 0.02f, 1};
  const engine::Color goldShadow{0.725f, 0.38f, 0.031f, 1};
  struct Case {
    int passed, stage;
    bool won;
    std::string label;
    engine::Color outline, shadow;
  };
  // The 1500 levels come first: 1499 passed gives the last one, and at 1500 the label turns to
  // stages and gold. Right after a win it still names the level just won, so 7 passed reads "Level
  // 7"; for a stage the number is left out.
  const Case cases[] = {
      {7, 0, false, "Level 8", green, greenShadow},       {7, 0, true, "Level 7", green, greenShadow},
      {1499, 0, false, "Level 1500", green, greenShadow}, {1500, 3, false, "Stage 3", gold, goldShadow},
      {1500, 3, true, "Stage", gold, goldShadow},
  };
  for (const Case& c : cases) {
    SetPassed(c.passed);
    user.SetUserStageLevel(c.stage);
    user.gameWin = c.won;
    // InitUserData reads progress and the win flag afresh, so the cases need no new boot.
    scene().InitUserData();
    EXPECT_EQ(Text(scene().Mian_UserLevelText), c.label);
    EXPECT_EQ(scene().playLabelOutline->effectColor, c.outline) << c.label;
    EXPECT_EQ(scene().playButtonShadow->effectColor, c.shadow) << c.label;
  }
}

TEST_F(MapShellTest, TabsRestyleOnlyOnAChangeAndThePagesSendTheirEvents) {
  BootToMap();
  Seconds(0.5);
  AliyunLog& log = AliyunLog::Instance();
  buttons().ClickShop();
  Seconds(0.5);
  EXPECT_EQ(pager().GetPageNum(), 0);
  EXPECT_FLOAT_EQ(TabWidth(0), 200);
  for (int k = 1; k < 5; ++k) EXPECT_FLOAT_EQ(TabWidth(k), 123) << k;
  EXPECT_FLOAT_EQ(TabY(0), 50);
  EXPECT_FLOAT_EQ(TabY(2), 7);
  // Tab k has its plain picture at 2k and its selected one at 2k + 1: the shop, tab 0, shows 1 and
  // home, tab 2, falls back to 4.
  EXPECT_EQ(scene().shopBtn->GetComponent<engine::Image>()->sprite(), scene().downBtnSprite[1]);
  EXPECT_EQ(scene().mainBtn->GetComponent<engine::Image>()->sprite(), scene().downBtnSprite[4]);
  // Each picture at its natural size.
  EXPECT_EQ(scene().shopBtn->GetComponent<engine::UIRect>()->size(), (engine::Vec2{180, 130}));
  EXPECT_EQ(scene().mainBtn->GetComponent<engine::UIRect>()->size(), (engine::Vec2{110, 100}));
  EXPECT_TRUE(scene().shopBtn->transform().Find("Text")->gameObject().activeSelf());
  EXPECT_FALSE(scene().mainBtn->transform().Find("Text")->gameObject().activeSelf());
  // Sent to the cloud core, or counted for later while it is not ready.
  auto shopWalks = [&] {
    const auto& sent = platform::CloudAppCore::Get().Events();
    return std::count(sent.begin(), sent.end(), "IAP_Shop_Walk") + eng().settings().GetInt("IAP_Shop_Walk", 0);
  };
  EXPECT_EQ(shopWalks(), 1);
  ASSERT_EQ(AdjustSdkMgr::Instance().Events().size(), 1u);
  EXPECT_EQ(AdjustSdkMgr::Instance().Events()[0].second, 0);

  // The same tab again: the widths play again, nothing else happens.
  scene().rectDownCell[0]->SetSizeDelta({150, 140});
  scene().shopBtn->transform().SetLocalPosition({0, 20, 0});
  buttons().ClickShop();
  Seconds(0.5);
  // The width set wrong by hand returns to 200 while the height of 20 stays, so only the widths
  // were played again.
  EXPECT_FLOAT_EQ(TabWidth(0), 200);
  EXPECT_FLOAT_EQ(TabY(0), 20);
  EXPECT_EQ(shopWalks(), 1);

  LeaderboardManager& board = *LeaderboardManager::Instance();
  buttons().ClickLeaderboard();
  EXPECT_EQ(board.initLeaderboardCalls, 1);
  EXPECT_EQ(log.TeamRankLogs(), std::vector<EMTeamRankType>{EMTeamRankType::Click});
  buttons().ClickLeaderboard();
  EXPECT_EQ(board.initLeaderboardCalls, 1);
  buttons().ClickTeam();
  EXPECT_EQ(log.TeamLogs(), std::vector<EMTeamType>{EMTeamType::chick});
  Seconds(0.5);
  EXPECT_EQ(pager().GetPageNum(), 3);

  // Outside 0 .. 4: every cell shrinks and only the index is kept.
  scene().SelectBtn(7);
  Seconds(0.5);
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(TabWidth(k), 123) << k;
  EXPECT_EQ(scene().selectBtnIndex, 7);
  // The team tab, selected last, keeps its raised 50: an index outside the tabs does not lower it.
  EXPECT_FLOAT_EQ(TabY(3), 50);
}

TEST_F(MapShellTest, TappedTabsKeepWorkingTapAfterTap) {
  BootToMap();
  Seconds(0.5);
  engine::Input& input = eng().System<engine::Input>();
  // The tab bar's cells stand 144 apart from x 72 (720 x 1280 screen); the tabs' middles at y 57.
  for (int page : {0, 1, 0, 4, 2}) {
    input.Tap({72.0f + 144.0f * static_cast<float>(page), 57});
    Seconds(0.6);
    EXPECT_EQ(pager().GetPageNum(), page);
    EXPECT_EQ(scene().selectBtnIndex, page);
  }
}

TEST_F(MapShellTest, ADragTurnsAtMostOnePageAndStopsAtTheEnds) {
  BootToMap();
  Seconds(0.5);
  const float step = pager().m_pageAreaSize;
  // A page turn needs a drag of m_dragNum fifths of a page; a shorter one slides back.
  const float threshold = step / 5 * static_cast<float>(pager().m_dragNum);
  struct Case {
    int from;
    float offset;
    int to;
  };
  // The cases stand just below and just above the threshold in both directions, then at nearly two
  // pages, which still turns one, then drag outward on the last and first page.
  const Case cases[] = {
      {2, threshold * 0.9f, 2}, {2, -threshold * 0.9f, 2}, {2, threshold * 1.1f, 3}, {2, -threshold * 1.1f, 1},
      {2, step * 1.9f, 3},      {2, -step * 1.9f, 1},      {4, threshold * 2, 4},    {0, -threshold * 2, 0},
  };
  for (const Case& c : cases) {
    // DragPages measures its offset from the pager's current page, so the page is set first.
    pager().ChangePage(c.from, false);
    DragPages(c.offset);
    EXPECT_EQ(pager().GetPageNum(), c.to) << c.from << " by " << c.offset;
    EXPECT_NEAR(pages().horizontalNormalizedPosition(), step * static_cast<float>(c.to), 1e-3);
    EXPECT_EQ(scene().selectBtnIndex, c.to);
  }
}

TEST_F(MapShellTest, AStoppedPagerKeepsThePagesButTabsStillRestyle) {
  BootToMap();
  Seconds(0.5);
  pager().SetStop(true);
  EXPECT_FALSE(pages().enabled());
  buttons().ClickShop();
  Seconds(0.5);
  EXPECT_EQ(pager().GetPageNum(), 2);
  EXPECT_NEAR(pages().horizontalNormalizedPosition(), 0.5f, 1e-3);
  // The tab now says 0 while the pager stays on 2; the two differ until the pager is released and
  // snaps back.
  EXPECT_EQ(scene().selectBtnIndex, 0);
  EXPECT_FLOAT_EQ(TabWidth(0), 200);
  // 0.2 is four fifths of a page, yet a stopped pager ignores it.
  DragPages(0.2f);
  EXPECT_EQ(pager().GetPageNum(), 2);

  pager().SetStop(false);
  // The strip is moved without a drag, so it is the focus event that brings it back, and the tab
  // with it.
  pages().SetHorizontalNormalizedPosition(0.6f);
  eng().SendAppFocus(true);  // regaining focus snaps back to the current page
  Seconds(1);
  EXPECT_NEAR(pages().horizontalNormalizedPosition(), 0.5f, 1e-3);
  EXPECT_EQ(scene().selectBtnIndex, 2);
}

TEST_F(MapShellTest, ButtonsWaitForTheStartUpAndTopBarButtonsForTheGuide) {
  BootToMap();
  Seconds(0.5);
  // Clearing initEnd brings back the state before the start-up has ended, in which these taps open
  // no window and turn no page.
  scene().initEnd = false;
  const int sounds = Plays("Audio/button");
  buttons().ClickShop();
  buttons().ClickAddGold();
  buttons().PlayGame();
  Seconds(0.5);
  EXPECT_EQ(Plays("Audio/button"), sounds + 1);  // the tab still sounds
  EXPECT_EQ(pager().GetPageNum(), 2);
  EXPECT_EQ(UIManager::GetNormalUICount(), 0);

  scene().initEnd = true;
  LevelSceneGuid::Instance()->isGuiding = true;
  // With 2 lives the add button would open the buy window, so an empty window count shows that the
  // guide held it.
  UserData::Instance().SetUserLife(2);
  buttons().ClickAddLife();
  buttons().ClickAddGold();
  buttons().ClickSetting();
  Seconds(0.5);
  EXPECT_EQ(UIManager::GetNormalUICount(), 0);
  EXPECT_EQ(pager().GetPageNum(), 2);
  buttons().ClickShop();  // the tabs are not held by a guide
  // The page number changes with the tap itself, before the slide has run.
  EXPECT_EQ(pager().GetPageNum(), 0);

  LevelSceneGuid::Instance()->isGuiding = false;
  buttons().ClickSetting();
  EXPECT_TRUE(IsOpen("SettingWindow"));
  buttons().ClickAddGold();
  EXPECT_EQ(pager().GetPageNum(), 0);
}

TEST_F(MapShellTest, AddLifeBuysBelowFiveLivesAndOtherwisePlaysTheTip) {
  BootToMap();
  UserData& user = UserData::Instance();
  engine::Text& tip = *scene().Top_TipText;
  engine::Outline& outline = *tip.GetComponent<engine::Outline>();
  EXPECT_FALSE(tip.gameObject().activeSelf());
  buttons().ClickAddLife();  // 5 lives
  EXPECT_TRUE(tip.gameObject().activeSelf());
  EXPECT_FALSE(IsOpen("BuyLivesWindow"));
  Seconds(0.05);
  EXPECT_FLOAT_EQ(tip.alpha(), 1);
  EXPECT_FLOAT_EQ(outline.alpha(), 1);
  // From y -210 the tip rises 80 to -130 in the first second and fades in the next; its outline
  // has an alpha of its own that must fade with it.
  Seconds(1);
  EXPECT_NEAR(tip.transform().localPosition().y, -130, 0.5);
  EXPECT_GT(tip.alpha(), 0.8f);
  Seconds(1);
  EXPECT_FLOAT_EQ(tip.alpha(), 0);
  EXPECT_FLOAT_EQ(outline.alpha(), 0);

  // Tapped again mid-way: it starts over from (0, -210).
  buttons().ClickAddLife();
  Seconds(0.05);
  EXPECT_LT(tip.transform().localPosition().y, -200);
  EXPECT_FLOAT_EQ(tip.alpha(), 1);

  user.SetUserLife(4);
  buttons().ClickAddLife();
  EXPECT_TRUE(IsOpen("BuyLivesWindow"));
  UIManager::CloseUIWindow("BuyLivesWindow", false);
  user.SetUserLife(0);
  // No lives but unlimited time: the count is below five, yet the buy window stays closed.
  user.AddInfiniteLifeTime(10);
  buttons().ClickAddLife();
  EXPECT_FALSE(IsOpen("BuyLivesWindow"));
}

TEST_F(MapShellTest, PlayOpensTheStartWindowWithALifeAndTheBuyWindowWithout) {
  BootToMap();
  UserData& user = UserData::Instance();
  struct Case {
    int lives;
    float unlimitedMinutes;
    const char* window;
  };
  // The unlimited case has to come last, because its minutes would still run in a later case. 0
  // lives alone leads to buying, and with unlimited time to playing.
  for (const Case& c : {Case{1, 0, "PlayWindow"}, Case{0, 0, "BuyLivesWindow"}, Case{0, 5, "PlayWindow"}}) {
    user.SetUserLife(c.lives);
    if (c.unlimitedMinutes > 0) user.AddInfiniteLifeTime(c.unlimitedMinutes);
    UserDataDifficult::Instance().isDifficultLevel = true;
    buttons().PlayGame();
    EXPECT_TRUE(IsOpen(c.window)) << c.lives;
    EXPECT_EQ(UIManager::GetNormalUICount(), 1);
    // The flag is set before each tap: the way to PlayWindow clears it and the way to
    // BuyLivesWindow leaves it set.
    EXPECT_EQ(UserDataDifficult::Instance().isDifficultLevel, std::string(c.window) == "BuyLivesWindow");
    // Closing keeps the window count at 1 in the next case.
    UIManager::CloseUIWindow(c.window, false);
  }
  // The controller's own check skips the gate and leaves the difficult flag.
  scene().initEnd = false;
  user.SetUserLife(3);
  UserDataDifficult::Instance().isDifficultLevel = true;
  scene().PlayGame();
  EXPECT_TRUE(IsOpen("PlayWindow"));
  EXPECT_TRUE(UserDataDifficult::Instance().isDifficultLevel);
}

TEST_F(MapShellTest, ChestIconsLogTheTapAndOpenTheChestWhenUsableElseItsTip) {
  // The chest window's template is registered by hand, ahead of the taps that open it.
  templates::RegisterPlainWindow<TreasureChestWindow>(eng().assets(), "TreasureChestWindow");
  BootToMap();
  UserData& user = UserData::Instance();
  AliyunLog& log = AliyunLog::Instance();
  buttons().ClickStarBox();
  EXPECT_TRUE(IsOpen("StarChestTipWindow"));
  buttons().ClickMagicBox();
  EXPECT_TRUE(IsOpen("LevelChestTipWindow"));
  UIManager::CloseAllUI(false);

  // 20 calls of AddUserStarBox make the star chest usable, as 10 passed levels do for the level
  // chest.
  for (int k = 0; k < 20; ++k) user.AddUserStarBox();
  buttons().ClickStarBox();
  Seconds(0.5);
  auto* chest = dynamic_cast<TreasureChestWindow*>(UIManager::GetUI("TreasureChestWindow"));
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->chestType, 1);
  UIManager::CloseAllUI(false);
  SetPassed(10);
  buttons().ClickMagicBox();
  Seconds(0.5);
  chest = dynamic_cast<TreasureChestWindow*>(UIManager::GetUI("TreasureChestWindow"));
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->chestType, 2);
  using Line = std::pair<EMEventType, EMEventState>;
  // All four taps are logged in order, those that only showed a tip like those that opened a
  // chest.
  EXPECT_EQ(log.EventLogs(), (std::vector<Line>{{EMEventType::starschest, EMEventState::clickicon},
                                                {EMEventType::levelchest, EMEventState::clickicon},
                                                {EMEventType::starschest, EMEventState::clickicon},
                                                {EMEventType::levelchest, EMEventState::clickicon}}));
}

TEST_F(MapShellTest, ShopPageMakesOneRowPerBundleAndCoinPackInTableOrder) {
  BootToMap();
  engine::Transform& rows = Find("Rows").transform();
  std::vector<std::string> made;
  for (engine::Transform* row : rows.children()) {
    // The hidden templates are children too and must not count as rows.
    if (!row->gameObject().activeSelf()) continue;
    if (auto* pack = row->gameObject().GetComponent<ShopPakage>()) {
      made.push_back(pack->rowName);
      EXPECT_EQ(pack->shopType, 1);
      EXPECT_FALSE(pack->isGameShopWindow);
    } else if (auto* gold = row->gameObject().GetComponent<ShopGold>()) {
      made.push_back(gold->rowName);
      EXPECT_EQ(gold->shopType, 1);
      EXPECT_FALSE(gold->isGameShopWindow);
    }
  }
  EXPECT_EQ(made, (std::vector<std::string>{"shop1", "shop2", "shop3", "shop4", "shop5", "shop6", "gold1", "gold2",
                                            "gold3", "gold4", "gold5", "gold6"}));
  // This count also catches a child that is neither a bundle nor a coin pack, which the loop
  // passes over.
  EXPECT_EQ(rows.childCount(), 14);  // with the two hidden templates
}

TEST_F(MapShellTest, PagesAreOneScreenWidthWideFromTheNineBySixteenAspectOn) {
  struct Case {
    int width, height;
    float page;
  };
  // At a height of 1280 the page is as wide as the screen but no less than 720, so 600 still gives
  // 720.
  for (const Case& c : {Case{720, 1280, 720}, Case{600, 1280, 720}, Case{768, 1280, 768}, Case{960, 1280, 960}}) {
    RestartApp();
    SetScreen(c.width, c.height);
    BootToMap();
    EXPECT_FLOAT_EQ(Find("PageStrip").GetComponent<engine::UIRect>()->sizeDelta().x, 5 * c.page) << c.width;
    const char* pages[5] = {"ShopObj", "LiveObj", "MainObj", "TeamObj", "LeaderboardObj"};
    // The pages stand around the middle one: at 720 they lie at -1440, -720, 0, 720 and 1440.
    for (int k = 0; k < 5; ++k)
      EXPECT_FLOAT_EQ(Find(pages[k]).GetComponent<engine::UIRect>()->anchoredPosition().x,
                      -2 * c.page + static_cast<float>(k) * c.page)
          << c.width << " page " << k;
    EXPECT_FLOAT_EQ(Find("TeamBG").GetComponent<engine::UIRect>()->sizeDelta().x, c.page);
    EXPECT_FLOAT_EQ(Find("MainObj").GetComponent<engine::UIRect>()->sizeDelta().x, c.page);
  }
}

TEST_F(MapShellTest, QuitWindowSetsItsTextsAtEveryOpening) {
  BootToMap();
  auto* window = UIManager::OpenUIWindow<LevelSceneExitGameWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->LevelSceneExitGame_title->text(), "Leave Game?");
  EXPECT_EQ(window->LevelSceneExitGame_btn->text(), "Leave");
  // The text is spoiled so that the next opening has to write it again; a text set once at
  // creation would fail here.
  window->LevelSceneExitGame_info->SetText("changed");
  UIManager::CloseUIWindow(*window, false);
  window = UIManager::OpenUIWindow<LevelSceneExitGameWindow>();
  EXPECT_EQ(window->LevelSceneExitGame_info->text(), "Are you sure you want to leave?");
  window->ExitGame();
  EXPECT_TRUE(eng().app().quitRequested);
}

TEST_F(MapShellTest, PageTextsComeFromTheLanguageTable) {
  BootToMap();
  EXPECT_EQ(scene().shopBtn->transform().Find("Text")->gameObject().GetComponent<engine::Text>()->text(), "Shop");
  EXPECT_EQ(scene().mainBtn->transform().Find("Text")->gameObject().GetComponent<engine::Text>()->text(), "Home");
  EXPECT_EQ(Find("LivesTip").GetComponent<engine::Text>()->text(), "Ask your friends for lives!");
}

TEST_F(MapShellTest, StatusLineShowsTheTopBarOnceTheStartUpHasEnded) {
  BootToMap();
  EXPECT_EQ(MapStatusLine(), "map: Level 1 | lives 5 Full | gold 0 | page 2 | inbox 0");
  scene().initEnd = false;
  EXPECT_EQ(MapStatusLine(), "");
}

}  // namespace
