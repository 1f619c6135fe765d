// The shop window and its rows (also those of the map's shop page): the list of each opening, the tall-screen
// layout, the immediate animations, the chips, labels, badges and live prices, and which origin pays.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/meta/GameShopWindow.h"
#include "game/meta/PurchaseWindow.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/ShopProp.h"
#include "game/sdk/AdjustSdkMgr.h"
#include "tests/game/meta/ShopFixture.h"

namespace {

using testsupport::ShopFixture;

// Opens the shop and reads the rows it builds from the shop table: bundles first, then coin packs,
// all in one list. The helpers find a row by its component and name, and the tests then compare
// its texts, icons, badge and price. Table rows, screen size and store state are set before the
// boot, so that the first opening already uses them. Presses name a row rather than a page, so the
// same name reaches the map's page or the window, whichever can be tapped.
class ShopWindowTest : public ShopFixture {
 protected:
  GameShopWindow& OpenShop() { return dynamic_cast<GameShopWindow&>(Open("GameShopWindow")); }
  static ShopPakage& Pakage(GameShopWindow& w, const std::string& key) {
    // The list mixes both kinds of row. A row without the component gives null and is skipped
    // before its name is read.
    for (const auto& row : w.rows())
      if (auto* p = row->GetComponent<ShopPakage>(); p && p->rowName == key) return *p;
    // Throwing names the missing row in the failure and lets the helper return a reference.
    throw std::logic_error("no bundle row " + key);
  }
  static ShopGold& Gold(GameShopWindow& w, const std::string& key) {
    for (const auto& row : w.rows())
      if (auto* g = row->GetComponent<ShopGold>(); g && g->rowName == key) return *g;
    throw std::logic_error("no coin row " + key);
  }
  // The shown chips of a bundle row: text and icon.
  static std::vector<std::pair<std::string, std::string>> Chips(ShopPakage& row) {
    std::vector<std::pair<std::string, std::string>> chips;
    // Chips are siblings of row.prop under one parent. Other children lack the component, and
    // hidden chips are skipped, so the result holds what the player sees, in order.
    for (engine::Transform* t : row.prop->transform().parent()->children()) {
      auto* chip = t->gameObject().GetComponent<ShopProp>();
      if (!chip || !t->gameObject().activeSelf()) continue;
      const auto& sprite = chip->propIcon->sprite();
      // A chip without a sprite is still listed, so a missing icon shows up in the comparison.
      chips.emplace_back(chip->propNumText->text(), sprite ? sprite->path : "(none)");
    }
    return chips;
  }
  static int ShopWalks() {
    int n = 0;
    // Only the event id is compared; the money is ignored.
    for (const auto& [id, money] : AdjustSdkMgr::Instance().Events()) n += id == AdjustSdkMgr::EMEventID::IAP_Shop_Walk;
    return n;
  }
};

TEST_F(ShopWindowTest, EachOpeningListsEveryBundleThenEveryCoinPackOnce) {
  Boot();
  const int walks = ShopWalks();
  OpenShop();
  // The window is opened twice because rows left from the first opening would double the list.
  UIManager::CloseUIWindow<GameShopWindow>();
  Frames(2);
  GameShopWindow& w = OpenShop();
  Frames(1);  // the first opening's rows are gone at the end of its frame
  EXPECT_EQ(ShopWalks(), walks + 2);
  std::vector<std::string> listed;
  for (const auto& row : w.rows()) {
    if (auto* p = row->GetComponent<ShopPakage>()) {
      listed.push_back("pack " + p->rowName);
      // Rows of both kinds get the same shop type and window flag here, which sets them apart from
      // the rows of the map's page.
      EXPECT_EQ(p->shopType, 2);
      EXPECT_TRUE(p->isGameShopWindow);
    } else if (auto* g = row->GetComponent<ShopGold>()) {
      listed.push_back("coins " + g->rowName);
      EXPECT_EQ(g->shopType, 2);
      EXPECT_TRUE(g->isGameShopWindow);
    }
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"pack shop1", "pack shop2", "pack shop3", "pack shop4", "pack shop5",
                                              "pack shop6", "coins gold1", "coins gold2", "coins gold3", "coins gold4",
                                              "coins gold5", "coins gold6"}));
  // What the list holds: the two hidden templates and this opening's rows, nothing of the first.
  engine::Transform* list = w.shopGold->transform().parent();
  int live = 0;
  for (engine::Transform* t : list->children()) live += t->gameObject().IsAlive();
  // Six bundles, six coin packs and the two templates make 14. Destroyed rows may still hang in
  // the list, hence the count of living ones.
  EXPECT_EQ(live, 14);
  EXPECT_FALSE(w.shopPakege->gameObject().activeSelf());
  EXPECT_FALSE(w.shopGold->gameObject().activeSelf());
}

TEST_F(ShopWindowTest, ATallScreenLowersTheTopBarAndTheListsTop) {
  struct Case {
    int width, height;
    engine::Vec2 top;
    float listTop;
  };
  // At 720 by 1280 the layout stays as it is. At 720 by 1600 the top bar moves down by 150 and the
  // list's top by 80, from -120 to -200.
  for (const Case& c : {Case{720, 1280, {0, 0}, -120}, Case{720, 1600, {0, -150}, -200}}) {
    SCOPED_TRACE(c.height);
    // Each case needs a fresh app, as the screen size is set ahead of the boot.
    RestartApp();
    SetScreen(c.width, c.height);
    Boot();
    GameShopWindow& w = OpenShop();
    Seconds(0.02);
    EXPECT_EQ(w.topImage->anchoredPosition(), c.top);
    EXPECT_EQ(w.scrollView->offsetMax(), (engine::Vec2{0, c.listTop}));
  }
}

TEST_F(ShopWindowTest, ShopAndPiggyWindowsOpenAtOnceAndStayShownWhenCovered) {
  Boot();
  for (const char* name : {"GameShopWindow", "JinzhuWindow"}) {
    SCOPED_TRACE(name);
    UIManager::OpenUIWindow(name);
    Frames(1);
    UIWindowBase& w = *UIManager::GetUI(name);
    EXPECT_EQ(w.windowStatus, UIWindowBase::WindowStatus::Open);
    // No tween on the root one frame after opening means that the window did not animate in.
    EXPECT_EQ(RootTweens(w), 0u);
    UIManager::OpenUIWindow<PurchaseWindow>();
    Frames(2);
    // Being covered by another window must not hide this one.
    EXPECT_TRUE(w.gameObject().activeSelf());
    UIManager::CloseAllUI(false);
    Frames(2);
  }
}

TEST_F(ShopWindowTest, BundleRowsShowTheirChipsAndLabels) {
  // shop1: 30 minutes and 3 of booster 2; the others an hour count each and a label of their own.
  SetShopRows(
      {"shop1,1,1000,30,0,3,0,0,0,0,0,$0.99,,Starter Pack,shop_pack_1,match3.pack.starter,"
       "match3.ios.pack.starter",
       "shop2,1,5000,90,0,0,0,0,0,0,0,$4.99,1,Pro Pack,shop_pack_2,match3.pack.pro,match3.ios.pack.pro",
       "shop3,1,10000,120,0,0,0,0,0,0,1,$9.99,2,Master Pack,shop_pack_3,match3.pack.master,"
       "match3.ios.pack.master",
       "shop4,1,22000,150,0,0,0,0,0,0,1,$19.99,3,Super Pack,shop_pack_4,match3.pack.super,"
       "match3.ios.pack.super"});
  Boot();
  GameShopWindow& w = OpenShop();
  using Chip = std::pair<std::string, std::string>;
  // Only the two goods with an amount get a chip; the zero cells give none.
  EXPECT_EQ(Chips(Pakage(w, "shop1")),
            (std::vector<Chip>{{"0.5h", "Prop/target_icon_0a"}, {"3", "Prop/target_icon_2a"}}));
  struct Case {
    const char* key;
    const char* hours;
    const char* label;  // null: no label
    int size;
  };
  // Thirty minutes shows as half an hour, while longer times drop the remainder: 90 minutes gives
  // "1h" and 150 gives "2h". The label follows the cell after the price: empty for none, then 1, 2
  // and 3 for the three texts, each with its own font size.
  for (const Case& c : {Case{"shop1", "0.5h", nullptr, 0}, Case{"shop2", "1h", "Sale", 35},
                        Case{"shop3", "2h", "Most\nPopular", 20}, Case{"shop4", "2h", "Best\nValue", 25}}) {
    SCOPED_TRACE(c.key);
    ShopPakage& row = Pakage(w, c.key);
    EXPECT_EQ(Chips(row).at(0).first, c.hours);
    EXPECT_EQ(row.labelObj->activeSelf(), c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(row.labelText->text(), c.label);
      EXPECT_EQ(row.labelText->fontSize, c.size);
    }
  }
  ShopPakage& pack = Pakage(w, "shop3");
  EXPECT_EQ(pack.titleText->text(), "Master Pack");
  EXPECT_EQ(pack.goldText->text(), "10000");
  EXPECT_EQ(pack.icon->sprite()->path, "UI/ShopWindow/shop_pack_3");
  // The row carries two product ids; this run uses the first, not the iOS one.
  EXPECT_EQ(pack.skuID, "match3.pack.master");
  // Coin rows are not among the rows set above, yet the shop still lists them.
  ShopGold& coins = Gold(w, "gold2");
  EXPECT_EQ(coins.goldText->text(), "5500");
  EXPECT_EQ(coins.icon->sprite()->path, "UI/ShopWindow/shop_gold_2");
}

TEST_F(ShopWindowTest, TheNoAdsBadgeShowsUntilAdvertsAreRemoved) {
  Boot();
  GameShopWindow& w = OpenShop();
  EXPECT_TRUE(Pakage(w, "shop3").noADS->activeSelf());  // NoAD "1"
  EXPECT_FALSE(Pakage(w, "shop2").noADS->activeSelf());
  EXPECT_FALSE(Gold(w, "gold1").noADS->activeSelf());
  user().SetNoADS();
  UIManager::CloseUIWindow<GameShopWindow>();
  Frames(2);
  // Checked on a new opening, whose rows are built after the adverts were removed.
  EXPECT_FALSE(Pakage(OpenShop(), "shop3").noADS->activeSelf());
}

TEST_F(ShopWindowTest, ARowShowsThePriceCellUntilTheStoreReportsOne) {
  store().SetInstanceMissing(true);  // no prices from the store in this run
  Boot();
  GameShopWindow& w = OpenShop();
  EXPECT_EQ(Pakage(w, "shop3").priceText->text(), "$9.99");
  EXPECT_EQ(Gold(w, "gold1").priceText->text(), "$0.99");
  // The product id before the star picks the row, and the price changes while the window stays
  // open.
  ReportPrice("match3.pack.master*8,99 EUR");
  ReportPrice("match3.coins.1*0,89 EUR");
  EXPECT_EQ(Pakage(w, "shop3").priceText->text(), "8,99 EUR");
  EXPECT_EQ(Gold(w, "gold1").priceText->text(), "0,89 EUR");
}

TEST_F(ShopWindowTest, TheWindowPaysWithWindowShopAndTheMapsPageWithMainShop) {
  Boot();
  ASSERT_EQ(Press("ShopGold.gold1"), PressResult::Tapped);  // the map's page
  EXPECT_EQ(Origin(), ShopType::MainShop);
  // The same bundle is pressed here and again in the window below, so only the page can make the
  // origin differ.
  ASSERT_EQ(Press("ShopPakage.shop3"), PressResult::Tapped);
  EXPECT_EQ(Origin(), ShopType::MainShop);
  // Gives the first two purchases time to finish before the window opens.
  Seconds(3);
  OpenShop();
  ASSERT_EQ(Press("ShopPakage.shop3"), PressResult::Tapped);
  EXPECT_EQ(Origin(), ShopType::WindowShop);
  EXPECT_EQ(Launched(), (std::vector<std::string>{"match3.coins.1", "match3.pack.master", "match3.pack.master"}));
  UIManager::OpenUIWindow<PurchaseWindow>();
  Frames(2);
  // The row exists but cannot be tapped under another window, so the press reports waiting.
  EXPECT_EQ(Press("ShopGold.gold1"), PressResult::Waiting);  // the shop is covered
}

}  // namespace
