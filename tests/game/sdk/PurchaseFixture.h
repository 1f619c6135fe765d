#pragma once
// The game booted on Android (a later start: it lands on the map) with the store answering at once, the
// cloud core ready, and helpers to pay, to read the goods and the purchase lines, and to change the shop
// table before the boot.

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/sdk/AliyunLog.h"
#include "tests/game/sdk/BridgeFixture.h"

inline void PrintTo(const AliyunLog::PurchaseLine& l, std::ostream* os) {
  *os << "{" << l.skuid << " " << ToString(l.state) << " " << l.strMoney << "}";
}
inline void PrintTo(const AliyunLog::PropCall& l, std::ostream* os) {
  *os << "{" << ToString(l.getLocaltion) << " " << ToString(l.useLocation) << " " << l.propid << " " << l.number
      << (l.isAdd ? " gained}" : " spent}");
}

class PurchaseFixture : public BridgeFixture {
 protected:
  // Replaces rows of the shop table (whole lines, "shop1,1,..."), by their first cell.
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

  // Boots on `platform` and runs until `scene` has loaded ("LevelScene", or "MainScene" to stay on the
  // first scene), with `passed` levels passed.
  void BootOn(engine::PlatformKind platform = engine::PlatformKind::Android, const std::string& scene = "LevelScene",
              int passed = 40) {
    if (!RecordManager::GetBoolRecord("UserData", "InitUserData", false)) {
      RecordManager::SaveRecord("UserData", "InitUserData", true);
      RecordManager::SaveRecord("UserData", "UserLife", UserData::kMaxLife);
      RecordManager::SaveRecord("UserData", "UserLevel", passed);
    }
    RecordManager::SaveRecord("UserData", "IsShowPrivacyPolic", false);
    RecordManager::SaveRecord("UserData", "initgame", false);
    if (platform::SimulatedStore* s = platform::SimulatedStore::Get()) s->SetAnswerDelay(0);
    eng().AddSceneLoadedListener([this](const std::string& name) { loaded_ = name; });
    Boot(platform, platform::DependencyStatus::Available);
    WaitUntilReady();
    WaitFor(scene);
  }
  void WaitFor(const std::string& scene) {
    for (int i = 0; i < 600 && loaded_ != scene; ++i) Frames(1);
    if (loaded_ != scene) throw std::runtime_error(scene + " did not load");
    Frames(1);
  }
  void GoTo(const std::string& scene) {
    GameEntry::ChangeScene(scene);
    loaded_.clear();
    WaitFor(scene);
  }

  void Pay(const std::string& sku, ShopType type = ShopType::MainShop) {
    android().Pay(sku, type);
    Frames(3);
  }
  static int Gold() { return UserData::Instance().GetUserGold(); }
  static const std::vector<AliyunLog::PurchaseLine>& Lines() { return AliyunLog::Instance().PurchaseLogs(); }
  static const std::vector<AliyunLog::PropCall>& Goods() { return AliyunLog::Instance().PropLogs(); }
  static bool IsOpen(const std::string& name) {
    UIWindowBase* w = UIManager::GetUI(name);
    return w && UIManager::GetIsExits(*w);
  }
  int Acks() {
    int n = 0;
    for (const std::string& call : store().Calls()) n += call.starts_with("ConsumePurchase ");
    return n;
  }
  int Ledger() { return static_cast<int>(RecordManager::GetData(AndroidManager::kPurchaseOrdersTable).size()); }

  std::string loaded_;
};
