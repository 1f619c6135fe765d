// The start and retry windows on the map: the title, crown, header and label colours by mode, the advert
// offer's gate, the one-time booster grant at 10 levels passed with its notice, the booster slots (their
// lock look, marks and the purchase window), the life check and where each window's buttons lead, the
// advert rewards; and the booster purchase window with its prices, its charge and the shop when short.

#include <gtest/gtest.h>

#include <string>

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/BuyPropWindow.h"
#include "game/level/PlayWindow.h"
#include "game/level/PropUnlock2Window.h"
#include "game/level/SelectProp.h"
#include "game/level/WindowCreateProp.h"
#include "tests/game/meta/RewardFixture.h"

namespace {

using testsupport::RewardFixture;

// Opens the start, retry and booster purchase windows on the map, presses their buttons and checks
// the texts, the player's stock and gold, the log entries and the scene loaded next. OpenAs and
// Close wrap the fixture's window calls, and Close waits for the animation so that the window
// below is on top again. The windows read the mode, streak, no-ads flag and daily counts when they
// open, so a test sets these first and then opens. Stock, records and logs last through a test, so
// checks compare with values taken earlier.
class StartWindowTest : public RewardFixture {
 protected:
  void SetUp() override {
    Boot(20);
    user().SetUserLife(5);
  }
  // The cast is to a reference, so a window of another class throws std::bad_cast and fails the
  // test at once.
  template <class W>
  W& OpenAs(const std::string& name) {
    return dynamic_cast<W&>(Open(name));
  }
  PlayWindow& OpenPlay() { return OpenAs<PlayWindow>("PlayWindow"); }
  // Closes the window with its animation, so that the one below shows again.
  void Close(const std::string& name) {
    // A window that is not open is skipped, and the frames still run. Thirty frames let the
    // closing animation end.
    if (UIWindowBase* w = UIManager::GetUI(name)) UIManager::CloseUIWindow(*w);
    Frames(30);
  }
  // Plain pointers in slot order; the window's createProp keeps the slots, so the pointers serve
  // only while it does.
  static std::vector<SelectProp*> Slots(LevelStartWindow& w) {
    std::vector<SelectProp*> out;
    for (const auto& s : w.createProp->props) out.push_back(s.get());
    return out;
  }
  // Counts the offers logged as shown for one placement. The log is not cleared between openings,
  // so callers compare with a count taken before.
  int Exposures(EMAdLocaltion where) {
    int n = 0;
    for (const auto& c : AliyunLog::Instance().AdsLogs())
      n += c == AliyunLog::AdsCall{EMADType::video, where, EMADState::exposure, EMADPlatform::MoPub};
    return n;
  }
  static std::vector<EMLevelState> LevelStates() {
    std::vector<EMLevelState> out;
    for (const auto& l : AliyunLog::Instance().LevelLogs()) out.push_back(l.state);
    return out;
  }
  // Waits 1.5 s for the change of scene, then looks at the latest load only.
  bool Changed(const std::string& scene) {
    Seconds(1.5);
    return loads_->back() == scene;
  }
};

TEST_F(StartWindowTest, TitleCrownHeaderAndLabelColoursFollowTheMode) {
  // The streak picks the crown: plain at 0, then one look each for 1 and 2, and the third look at
  // 5. With 1500 passed the title stays at 1500 instead of 1501, and the stage header and orange
  // colours come in.
  struct Case {
    int passed, streak;
    bool difficult;
    const char *title, *crown, *header, *stage;
    bool orange;
  };
  const engine::Color green{5 / 255.0f, 122 / 255.0f, 18 / 255.0f, 1};
  const engine::Color orange{0.678f, 0.3f, 0.02f, 1};
  user().SetUserStageLevel(7);
  // Difficult mode counts its own levels: 4 passed there gives "Level 5", whatever the normal
  // level is.
  UserDataDifficult::Instance().SetUserLevel(4);
  const Case cases[] = {
      {20, 0, false, "Level 21", "huangguan_anniu", "nomalImage", "Stage 7", false},
      {20, 1, false, "Level 21", "huangguan01_1", "nomalImage", "Stage 7", false},
      {20, 2, false, "Level 21", "huangguan02_2", "nomalImage", "Stage 7", false},
      {20, 5, false, "Level 21", "huangguan03_3", "nomalImage", "Stage 7", false},
      {1500, 1, false, "Level 1500", "yellow_huangguan01_1", "stagelImage", "Stage 7", true},
      // Difficult mode: the plain crown, its own level, the green pair even in stage mode, the stage line kept.
      {20, 3, true, "Level 5", "huangguan_anniu", "nomalImage", "untouched", false},
      {1500, 3, true, "Level 5", "huangguan_anniu", "stagelImage", "untouched", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + c.crown);
    user().SetUserLevel(c.passed);
    RecordManager::SaveRecord("UserData", "NowWinningStreak", c.streak);
    UserDataDifficult::Instance().isDifficultLevel = c.difficult;
    UIManager::OpenUIWindow("PlayWindow");
    PlayWindow* w = PlayWindow::Instance();
    ASSERT_NE(w, nullptr);
    // A marker is written and OnOpen run again: normal mode replaces it with "Stage 7", while
    // difficult mode must leave it, which an old "Stage 7" could not show.
    w->stageLevelText->SetText("untouched");
    w->OnOpen();
    EXPECT_EQ(w->Play_title->text(), c.title);
    EXPECT_EQ(w->playBtnAnimation->currentClipName(), c.crown);
    EXPECT_EQ(w->nomalImage->activeSelf(), std::string(c.header) == "nomalImage");
    EXPECT_EQ(w->stagelImage->activeSelf(), std::string(c.header) == "stagelImage");
    EXPECT_EQ(w->stageLevelText->text(), c.stage);
    // The button's outline and shadow sit on the same object and are coloured separately, so both
    // colours are checked.
    const engine::Outline* outline = w->play_btn_shadow->gameObject().GetComponent<engine::Outline>();
    EXPECT_EQ(outline->effectColor, c.orange ? orange : green);
    EXPECT_EQ(w->play_btn_shadow->effectColor, c.orange ? (engine::Color{0.725f, 0.38f, 0.031f, 1})
                                                        : (engine::Color{10 / 255.0f, 123 / 255.0f, 23 / 255.0f, 1}));
    EXPECT_EQ(w->Play_tip->text(), "Select boosters");
    // Closed without animation, so that the next case's opening builds its look from the new mode.
    UIManager::CloseUIWindow(*w, false);
    Frames(2);
  }
}

TEST_F(StartWindowTest, TheAdvertOfferHidesAfterThreeNoAdsVideosTodayAndShowsAgainTheNextDay) {
  // Opens a window, checks that the button, its backing, the 110 shift of the image and one
  // exposure entry agree with isShowAD, closes it and returns the flag. A hidden offer must log no
  // exposure.
  auto offerShown = [this](const std::string& name, EMAdLocaltion where) {
    const int before = Exposures(where);
    auto& w = OpenAs<LevelStartWindow>(name);
    const bool shown = w.isShowAD;
    EXPECT_EQ(w.adbtn->activeSelf(), shown);
    EXPECT_EQ(w.adBG->activeSelf(), shown);
    EXPECT_EQ(w.imageBG->transform().localPosition().y, shown ? 110 : 0);
    EXPECT_EQ(Exposures(where), before + (shown ? 1 : 0));
    Close(name);
    return shown;
  };
  // Done before the no-ads purchase on purpose: these calls must leave both daily counts at zero,
  // or the offers below would already be hidden.
  for (int k = 0; k < 3; ++k) {
    user().AddPlayADNum();
    user().AddRePlayADNum();
  }
  // Without the no-ads purchase nothing was counted, and the offer shows anyway.
  EXPECT_TRUE(offerShown("PlayWindow", EMAdLocaltion::playgamebooster));
  user().SetNoADS();
  for (int k = 0; k < 3; ++k) user().AddPlayADNum();
  EXPECT_FALSE(offerShown("PlayWindow", EMAdLocaltion::playgamebooster));
  // The retry window counts its own videos.
  EXPECT_TRUE(offerShown("RePlayWindow", EMAdLocaltion::rePlaygamebooster));
  // Two videos keep the retry offer and the third hides it. The start window's three did not count
  // here.
  for (int k = 0; k < 2; ++k) user().AddRePlayADNum();
  EXPECT_TRUE(offerShown("RePlayWindow", EMAdLocaltion::rePlaygamebooster));
  user().AddRePlayADNum();
  EXPECT_FALSE(offerShown("RePlayWindow", EMAdLocaltion::rePlaygamebooster));
  // A whole day on the wall clock starts the counts afresh, even with the no-ads purchase still in
  // force.
  eng().clock().AdvanceWallClock(24 * 3600);
  EXPECT_TRUE(offerShown("PlayWindow", EMAdLocaltion::playgamebooster));
}

TEST_F(StartWindowTest, TheFirstStartWindowAtTenPassedGrantsTheBoostersOnceWithItsNotice) {
  struct Look {
    int passed;
    bool locked;
  };
  // The lock goes by levels passed: 9 is the last locked value and 10 the first open one.
  for (const Look& l : {Look{9, true}, Look{10, false}, Look{11, false}}) {
    SCOPED_TRACE(l.passed);
    user().SetUserLevel(l.passed);
    // Marks the grant as done, so the case at 10 shows just the look of the slots and gives
    // nothing away.
    RecordManager::SaveRecord("UserData", "GameGuid_10", true);
    PlayWindow& w = OpenPlay();
    for (SelectProp* s : Slots(w)) {
      EXPECT_EQ(s->lockObj->activeSelf(), l.locked);
      EXPECT_EQ(s->unlockObj->activeSelf(), !l.locked);
    }
    Close("PlayWindow");
  }
  // Takes the mark back, so that the grant is due from here on.
  RecordManager::SaveRecord("UserData", "GameGuid_10", false);
  // In difficult mode nothing is granted, at 10 or not.
  user().SetUserLevel(10);
  UserDataDifficult::Instance().isDifficultLevel = true;
  OpenPlay();
  EXPECT_EQ(Boosters(), 0);
  EXPECT_FALSE(IsOpen("PropUnlock2Window"));
  // Closing the start window also leaves difficult mode, and so the next opening at 10 is a normal
  // one and grants.
  UIManager::GetUI("PlayWindow")->OnClickClose();
  Frames(30);
  EXPECT_FALSE(UserDataDifficult::Instance().isDifficultLevel);

  UIManager::OpenUIWindow("PlayWindow");
  Frames(2);
  EXPECT_TRUE(IsOpenOnTop("PropUnlock2Window"));
  EXPECT_TRUE(RecordManager::GetBoolRecord("UserData", "GameGuid_10", false));
  // Three each of boosters 1 to 3 and none of 4 to 6, nine in all.
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(user().GetUserPropByID(id), id <= 3 ? 3 : 0) << id;
  auto& notice = dynamic_cast<PropUnlock2Window&>(*UIManager::GetUI("PropUnlock2Window"));
  // The mask follows the start window's layout: 118 while the advert offer is shown, 0 when it is
  // hidden.
  EXPECT_EQ(notice.maskBG->transform().localPosition(), (engine::Vec3{0, 118, 0}));
  EXPECT_EQ(notice.PropUnlock2_btn->text(), "OK");
  // The slots show the boosters granted once the notice is closed.
  ASSERT_EQ(Press("PropUnlock2Window.OnClickClose"), PressResult::Tapped);
  Frames(30);
  EXPECT_TRUE(IsOpenOnTop("PlayWindow"));
  EXPECT_EQ(Slots(*PlayWindow::Instance())[0]->propNum->text(), "3");
  Close("PlayWindow");
  // A second opening at the same level: the stored mark keeps the total at 9 and the notice away.
  OpenPlay();
  EXPECT_FALSE(IsOpen("PropUnlock2Window"));
  EXPECT_EQ(Boosters(), 9);
  Close("PlayWindow");
  // With the offer hidden the mask sits at 0.
  user().SetNoADS();
  for (int k = 0; k < 3; ++k) user().AddPlayADNum();
  OpenPlay();
  // Opened by hand, because the grant that would bring the notice is already spent.
  UIManager::OpenUIWindow("PropUnlock2Window");
  Frames(2);
  EXPECT_EQ(
      dynamic_cast<PropUnlock2Window&>(*UIManager::GetUI("PropUnlock2Window")).maskBG->transform().localPosition(),
      (engine::Vec3{0, 0, 0}));
}

TEST_F(StartWindowTest, ASlotMarksAnOwnedBoosterAndOpensThePurchaseWindowForOneNotOwned) {
  user().AddUserPropByID(2, 4);
  PlayWindow& w = OpenPlay();
  std::vector<SelectProp*> slots = Slots(w);
  ASSERT_EQ(slots.size(), 3u);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(slots[static_cast<size_t>(id - 1)]->propID, id);
  SelectProp& owned = *slots[1];
  EXPECT_FALSE(owned.propAddIcon->activeSelf());
  EXPECT_TRUE(owned.propNum->gameObject().activeSelf());
  EXPECT_EQ(owned.propNum->text(), "4");
  // The call is a toggle: the first marks the booster and swaps the number for the tick, the
  // second undoes it.
  owned.Select_Prop();
  EXPECT_TRUE(user().GetSelectProp(2));
  EXPECT_TRUE(owned.propSelectIcon->activeSelf());
  EXPECT_FALSE(owned.propNum->gameObject().activeSelf());
  EXPECT_EQ(owned.btnImage->sprite(), owned.propSelectSprite);
  owned.Select_Prop();
  EXPECT_FALSE(user().GetSelectProp(2));
  EXPECT_EQ(owned.btnImage->sprite(), owned.propNoneSprite);
  // Marked a third time, so that closing the window further down has a mark to clear.
  owned.Select_Prop();

  SelectProp& none = *slots[2];
  EXPECT_TRUE(none.propAddIcon->activeSelf());
  EXPECT_FALSE(none.propNum->gameObject().activeSelf());
  // With none in stock there is nothing to mark: the same call opens the purchase window for this
  // booster's id instead.
  none.Select_Prop();
  Frames(30);
  EXPECT_FALSE(user().GetSelectProp(3));
  ASSERT_TRUE(IsOpenOnTop("BuyPropWindow"));
  EXPECT_EQ(dynamic_cast<BuyPropWindow&>(*UIManager::GetUI("BuyPropWindow")).propID, 3);
  Close("BuyPropWindow");

  // Closing clears the marks; reopening reuses the three slots.
  const engine::GameObject* first = w.createProp->vecProp[0].get();
  w.OnClickClose();
  Frames(30);
  EXPECT_FALSE(user().GetSelectProp(2));
  OpenPlay();
  ASSERT_EQ(w.createProp->props.size(), 3u);
  EXPECT_EQ(w.createProp->vecProp[0].get(), first);
  EXPECT_FALSE(w.createProp->selectProp->gameObject().activeSelf());
}

TEST_F(StartWindowTest, PlayNeedsALifeAndEachWindowsButtonsLeadWhereTheyShould) {
  // Without a life both buttons lead to the lives window. The video button must not start its
  // video either, or the player would watch it for a level that cannot begin.
  user().SetUserLife(0);
  OpenPlay();
  ASSERT_EQ(Press("PlayWindow.OnClickPlay"), PressResult::Tapped);
  Frames(2);
  EXPECT_TRUE(IsOpen("BuyLivesWindow"));
  Close("BuyLivesWindow");
  ASSERT_EQ(Press("PlayWindow.OnClickAD"), PressResult::Tapped);
  Frames(2);
  EXPECT_TRUE(IsOpen("BuyLivesWindow"));
  EXPECT_FALSE(ads().IsPlayingVideo());
  Close("BuyLivesWindow");
  EXPECT_TRUE(OnMap());

  // The retry window's close goes to the map and keeps the marks; its play logs retry.
  user().SetUserLife(5);
  user().AddUserPropByID(1, 1);
  user().SelectProp(1);
  // Set so that the close can be seen to keep it: the retry window leaves difficult mode on, where
  // the start window's close ends it.
  UserDataDifficult::Instance().isDifficultLevel = true;
  Close("PlayWindow");
  OpenAs<RePlayWindow>("RePlayWindow");
  ASSERT_EQ(Press("RePlayWindow.OnClickClose"), PressResult::Tapped);
  EXPECT_TRUE(Changed("LevelScene"));
  EXPECT_TRUE(user().GetSelectProp(1));
  EXPECT_TRUE(UserDataDifficult::Instance().isDifficultLevel);
  // Back to normal mode, or the title below would show the difficult level instead of "Level 21".
  UserDataDifficult::Instance().isDifficultLevel = false;
  UIManager::CloseAllUI(false);
  Frames(1);
  RePlayWindow& retry = OpenAs<RePlayWindow>("RePlayWindow");
  EXPECT_EQ(retry.RePlay_levelfailed->text(), "Level Failed");
  EXPECT_EQ(retry.titleText->text(), "Level 21");
  ASSERT_EQ(Press("RePlayWindow.OnClickPlay"), PressResult::Tapped);
  // The log line is written at the press, before the scene changes, so it is checked without
  // waiting.
  EXPECT_EQ(LevelStates().back(), EMLevelState::retry);
  EXPECT_TRUE(Changed("GameScene"));
}

TEST_F(StartWindowTest, AStartVideoStartsTheLevelWithTheBombAndCountsTheDay) {
  // Videos are counted per day only with the no-ads purchase; without it the count below would
  // stay 0.
  user().SetNoADS();
  // A bonus left from before, so that its being false after opening shows a reset.
  user().playGameAD = true;
  OpenPlay();
  // Opening clears a bonus left over.
  EXPECT_FALSE(user().playGameAD);
  ASSERT_EQ(Press("PlayWindow.OnClickAD"), PressResult::Tapped);
  // Long enough for the video to end and pay: the bonus flag is set and the start window's count
  // goes to 1, with the retry count untouched.
  Seconds(1.1);
  EXPECT_TRUE(user().playGameAD);
  EXPECT_EQ(user().GetPlayADNum(), 1);
  EXPECT_EQ(user().GetRePlayADNum(), 0);
  EXPECT_TRUE(Changed("GameScene"));
  const size_t lines = LevelStates().size();
  // Calls the reward for the retry side directly: it raises the other count and logs retryad.
  LevelStartWindow::ADReward(true);
  EXPECT_EQ(user().GetRePlayADNum(), 1);
  ASSERT_EQ(LevelStates().size(), lines + 1);
  EXPECT_EQ(LevelStates().back(), EMLevelState::retryad);
}

// Opens the purchase window for one booster at a time. OpenFor opens it and then calls
// InitBuyProp, which fills in the icons and prices for the id; a purchase made afterwards is for
// that id.
class BuyPropWindowTest : public RewardFixture {
 protected:
  void SetUp() override { Boot(20); }
  BuyPropWindow& OpenFor(int id) {
    auto& w = dynamic_cast<BuyPropWindow&>(Open("BuyPropWindow"));
    w.InitBuyProp(id);
    return w;
  }
};

TEST_F(BuyPropWindowTest, ItShowsTheBoostersIconsAndTheTablesPrices) {
  // Prices for packs of 1, 3 and 9. Bigger packs cost less apiece: three of booster 1 cost 800
  // where single ones would come to 900.
  struct Case {
    int id;
    const char *p1, *p3, *p9;
  };
  for (const Case& c :
       {Case{1, "300", "800", "2100"}, Case{4, "400", "1050", "2800"}, Case{6, "500", "1300", "3500"}}) {
    SCOPED_TRACE(c.id);
    BuyPropWindow& w = OpenFor(c.id);
    const std::string id = std::to_string(c.id);
    // The large icon uses the "c" picture of the booster and the three pack icons the "a" picture.
    EXPECT_EQ(w.propIcon->sprite()->texture->path, "Prop/target_icon_" + id + "c");
    for (const auto* icon : {&w.propIcon1, &w.propIcon2, &w.propIcon3})
      EXPECT_EQ((*icon)->sprite()->texture->path, "Prop/target_icon_" + id + "a");
    EXPECT_EQ(w.propText1->text(), c.p1);
    EXPECT_EQ(w.propText2->text(), c.p3);
    EXPECT_EQ(w.propText3->text(), c.p9);
    EXPECT_EQ(w.BuyProp_title->text(), "Buy Booster");
    UIManager::CloseUIWindow(w, false);
    Frames(2);
  }
  // An id without a row leaves the texts as they were.
  BuyPropWindow& w = OpenFor(2);
  const std::string info = w.BuyProp_propinfo->text();
  // 7 has no row in the price table, so the texts of booster 2 stay, its 400 among them.
  w.InitBuyProp(7);
  EXPECT_EQ(w.BuyProp_propinfo->text(), info);
  EXPECT_EQ(w.propText1->text(), "400");
  const int gold = user().GetUserGold();
  // After an id without a row a purchase must take no gold, even though a price is still on show.
  w.BuyProp1();
  EXPECT_EQ(user().GetUserGold(), gold);
}

TEST_F(BuyPropWindowTest, ExactlyThePriceBuysThePackAndShortOpensTheShopAbove) {
  int refreshes = 0;
  // The handler counts through a reference to a local, so it has to be removed before the test
  // returns; the last line does that.
  const EventHandle counter([&](const ObjectArray& args) {
    ++refreshes;
    EXPECT_EQ(std::any_cast<int>(args.at(0)), 1);
  });
  GlobalEvent::AddEvent(GameEventEnum::RefreshProp, counter);
  struct Case {
    const char* press;
    int num, price;
  };
  // Booster 5 costs 500, 1300 and 3500 for 1, 3 and 9.
  for (const Case& c : {Case{"BuyPropWindow.BuyProp1", 1, 500}, Case{"BuyPropWindow.BuyProp3", 3, 1300},
                        Case{"BuyPropWindow.BuyProp9", 9, 3500}}) {
    SCOPED_TRACE(c.press);
    // One coin short: the shop must open over the purchase window, with gold and log unchanged.
    user().SetUserGold(c.price - 1);
    const int before = user().GetUserPropByID(5);
    OpenFor(5);
    const size_t goods = props().size();
    ASSERT_EQ(Press(c.press), PressResult::Tapped);
    Frames(2);
    EXPECT_TRUE(IsOpenOnTop("GameShopWindow"));
    EXPECT_TRUE(UIManager::GetUI("BuyPropWindow"));
    EXPECT_EQ(user().GetUserGold(), c.price - 1);
    EXPECT_EQ(props().size(), goods);
    // The shop is closed and its animation waited out, so the second press reaches the purchase
    // window, which stayed open underneath.
    UIManager::CloseUIWindow("GameShopWindow");
    Frames(30);
    // Exactly the price is enough, so the comparison must allow equality; the gold ends at 0 and
    // the window closes by itself.
    user().SetUserGold(c.price);
    ASSERT_EQ(Press(c.press), PressResult::Tapped);
    Frames(30);
    EXPECT_EQ(user().GetUserGold(), 0);
    EXPECT_EQ(user().GetUserPropByID(5), before + c.num);
    EXPECT_FALSE(IsOpen("BuyPropWindow"));
    ASSERT_EQ(props().size(), goods + 2);
    // A purchase logs two entries in this order: the boosters gained, with the pack size, then the
    // coins spent, with the price as the amount.
    EXPECT_EQ(props()[goods], (Prop{EMPropsGetLocaltion::coinsbuy, EMUsePropLocaltion::none, 5, c.num, true}));
    EXPECT_EQ(props()[goods + 1], (Prop{EMPropsGetLocaltion::none, EMUsePropLocaltion::prop5, 8, c.price, false}));
  }
  // One event per pack bought; the three presses without enough gold sent none.
  EXPECT_EQ(refreshes, 3);
  GlobalEvent::RemoveEvent(GameEventEnum::RefreshProp, counter);
}

}  // namespace
