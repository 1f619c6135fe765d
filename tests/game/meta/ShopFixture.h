#pragma once
// The map booted with the shop table changed where a test asks, the store's price reports and the purchase
// lines at hand, for the shop, buy-lives and piggy-bank window tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/Tween.h"
#include "game/sdk/AndroidManager.h"
#include "platform/SimulatedStore.h"
#include "tests/game/meta/RewardFixture.h"

namespace testsupport {

class ShopFixture : public RewardFixture {
 protected:
  // Before the boot: replaces rows of the shop table (whole lines, "shop1,1,..."), by their first cell.
  void SetShopRows(const std::vector<std::string>& rows) {
    std::string table = eng().assets().LoadText("Data/GameData/ConfigGameShop")->text;
    for (const std::string& row : rows) {
      const std::string key = row.substr(0, row.find(',') + 1);
      const size_t at = table.find("\n" + key);
      if (at == std::string::npos) throw std::logic_error("no shop row " + key);
      const size_t end = table.find('\n', at + 1);
      table.replace(at + 1, end - at - 1, row);
    }
    eng().assets().RegisterText("Data/GameData/ConfigGameShop", table);
  }
  platform::SimulatedStore& store() { return *platform::SimulatedStore::Get(); }
  // The store reports a price ("<sku>*<price>").
  void ReportPrice(const std::string& skuAndPrice) {
    eng().System<engine::Messages>().Post("GoogleIAP", "JavaCallGetPrice", skuAndPrice);
    Frames(1);
  }
  // The SKUs of the payments started (launchpayment lines).
  static std::vector<std::string> Launched() {
    std::vector<std::string> skus;
    for (const auto& l : AliyunLog::Instance().PurchaseLogs())
      if (l.state == EMPurchaseState::launchpayment) skus.push_back(l.skuid);
    return skus;
  }
  static ShopType Origin() { return AndroidManager::Instance()->type; }
  // Tweens running on the window's content root (the default pop is one).
  static size_t RootTweens(UIWindowBase& w) { return engine::CountTweens(w.m_uiRoot->transform()); }
};

}  // namespace testsupport
