#include "game/sdk/AndroidManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/meta/CorvelGameSDKMgr.h"
#include "game/sdk/AliyunLog.h"
#include "platform/CloudAppCore.h"
#include "platform/NativeBridge.h"

namespace {

engine::Engine& Eng() { return engine::Current(); }

std::string Date(const engine::LocalDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

// Stops at the top of the range: a damaged settings file may hold any count.
void CountInCache(const std::string& e) {
  engine::SettingsStore& settings = Eng().settings();
  const int n = settings.GetInt(e, 0);
  settings.SetInt(e, n < std::numeric_limits<int>::max() ? n + 1 : n);
}

// The once-flag; a damaged one counts as not sent, and the send that follows writes it afresh.
bool NotSentYet(const std::string& e) {
  try {
    return RecordManager::GetBoolRecord(UserData::kUserDataTable, e, true);
  } catch (const ParseError& err) {
    engine::LogError("AndroidManager::SendFirebaseEventOnce(): unreadable once-flag " + e + ": " + err.what());
    return true;
  }
}

}  // namespace

AndroidManager* AndroidManager::Instance() { return StaticInstance<AndroidManager>::Get(); }

void AndroidManager::OnCreate() { StaticInstance<AndroidManager>::Set(this); }

void AndroidManager::OnStart() {
  if (Eng().app().platform == engine::PlatformKind::Android) PurchaseSetUp();
  AliyunLog::Instance().LoginLog(EMLoginState::opengame);
  StartLaunchDay();
}

void AndroidManager::OnAppFocus(bool focused) {
  if (focused) StartLaunchDay();
}

// One routine waits for the core at a time: a focus gain while one waits only marks today as a launch day,
// which is all a second routine would add before it too found the core ready.
void AndroidManager::StartLaunchDay() {
  if (launchDay_.running()) {
    RecordManager::SaveRecord(kAdjustEventTable, "Launch_" + GetNowTime_Day(), true);
    return;
  }
  launchDay_ = engine::StartSequence(*this, dealyUpLog());
}

void AndroidManager::PurchaseSetUp() {
  std::vector<std::string> skus;
  for (size_t i = 0; i < TableEnumCount<ConfigGameShopKey>; ++i) {
    const std::string& sku = DataConfigGameShop::Instance().GetContentByKeyAndType(static_cast<ConfigGameShopKey>(i),
                                                                                   ConfigGameShopType::GoogleID);
    if (!sku.empty()) skus.push_back(sku);
  }
  CorvelGameSDKMgr* sdk = CorvelGameSDKMgr::Instance();
  if (!sdk) {
    engine::LogError("AndroidManager: no payment SDK wrapper; purchases are not set up");
    return;
  }
  const bool editor = Eng().app().isEditor();
  sdk->InitPurchase(skus, editor);
  sdk->funPaySuccessCallBack = [](const std::string& t) {
    if (AndroidManager* m = Instance()) m->onPurchaseSuccess(t);
  };
  sdk->funPayFailureCallBack = [](const std::string& t) {
    if (AndroidManager* m = Instance()) m->onPurchaseFail(t);
  };
  sdk->funPayErrorCallback = [](const std::string& t) {
    if (AndroidManager* m = Instance()) m->onPurchaseError(t);
  };
  // The cloud log's keys would be secrets on the client: none are passed.
  sdk->InitAliyun("", "", "", "", "", editor);
}

// --- events ---

bool AndroidManager::Ready() const {
  return static_cast<bool>(bFirebaseCheckDependenciesFinish) &&
         Eng().app().reachability != engine::NetworkReachability::NotReachable;
}

bool AndroidManager::OnceEvent(const std::string& e) {
  if (Ready()) {
    if (!NotSentYet(e)) return false;
    platform::CloudAppCore::Get().LogEvent(e);
    RecordManager::SaveRecord(UserData::kUserDataTable, e, false);
    return false;
  }
  engine::LogError("AndroidManager::SendFirebaseEventOnce(): the cloud core is not ready or offline; " + e +
                   " counted");
  CountInCache(e);
  return true;
}

bool AndroidManager::NormalEvent(const std::string& e) {
  if (Eng().app().platform == engine::PlatformKind::WindowsEditor) return false;
  if (!Ready()) {
    engine::LogError("AndroidManager::SendFirebaseEventNormal(): the cloud core is not ready or offline; " + e +
                     " counted");
    CountInCache(e);
    return true;
  }
  platform::CloudAppCore::Get().LogEvent(e);
  return false;
}

void AndroidManager::SendFirebaseEventOnce(const std::string& e) { OnceEvent(e); }
void AndroidManager::SendFirebaseEventNormal(const std::string& e) { NormalEvent(e); }

// After each send the name keeps c - 1 (so a run closed mid-replay sends the rest next time) and is deleted
// once all c went. A send that is counted again (the device went offline meanwhile) ends that name's replay
// with what is still unsent stored under it, so no count is lost.
engine::Sequence AndroidManager::SendEventQueue() {
  for (int list = 0; list < 2; ++list) {
    const std::string_view* names = list == 0 ? strFirebaseEventOnce.data() : strFirebaseEventNormal.data();
    const size_t count = list == 0 ? strFirebaseEventOnce.size() : strFirebaseEventNormal.size();
    for (size_t i = 0; i < count; ++i) {
      const std::string name(names[i]);
      engine::SettingsStore& settings = Eng().settings();
      if (!settings.HasKey(name)) continue;
      const int c = settings.GetInt(name, 0);
      bool cut = false;
      for (int k = 1; k <= c; ++k) {
        if (list == 0 ? OnceEvent(name) : NormalEvent(name)) {
          Eng().settings().SetInt(name, c - k + 1);
          cut = true;
          break;
        }
        Eng().settings().SetInt(name, c - 1);
        co_await engine::WaitForSeconds(0.5);
      }
      if (!cut) Eng().settings().DeleteKey(name);
    }
  }
}

engine::Sequence AndroidManager::dealyUpLog() {
  const std::string firstInstall = RecordManager::GetStringRecord(kAdjustEventTable, "FirstInstall", "");
  RecordManager::SaveRecord(kAdjustEventTable, "Launch_" + GetNowTime_Day(), true);
  while (!bFirebaseCheckDependenciesFinish) co_await engine::WaitForSeconds(0.5);
  const std::string now = GetTimeStamp();
  if (firstInstall.empty()) {
    RecordManager::SaveRecord(kAdjustEventTable, "FirstInstall", std::string_view(now));
    SendFirebaseEventOnce("OpenDay1");
    co_return;
  }
  int64_t t = 0;
  const auto [p, ec] = std::from_chars(firstInstall.data(), firstInstall.data() + firstInstall.size(), t);
  // The days after it must still be times: a damaged record may hold any number.
  if (ec != std::errc() || p != firstInstall.data() + firstInstall.size() ||
      t > std::numeric_limits<int64_t>::max() - 7 * 86400) {
    engine::LogError("AndroidManager::dealyUpLog(): \"AdjustEvent\"/\"FirstInstall\" is not a time");
    co_return;
  }
  t += 86400;
  for (int k = 2; k <= 7; ++k) {
    if (!RecordManager::GetBoolRecord(kAdjustEventTable, "Launch_" + GetTimeyyyyMMddBySecond(t), false)) co_return;
    SendFirebaseEventOnce("OpenDay" + std::to_string(k));
    t += 86400;
  }
}

// --- hand-offs ---

void AndroidManager::UpdataALY(const std::string& log) {
  if (CorvelGameSDKMgr* sdk = CorvelGameSDKMgr::Instance()) sdk->AliyunPutLog(log);
}

platform::Activity* AndroidManager::GetAndroid() {
  platform::NativeBridge* bridge = platform::NativeBridge::Get();
  return bridge ? &bridge->currentActivity() : nullptr;
}

void AndroidManager::ShowToast(const std::string& str) {
  if (platform::Activity* activity = GetAndroid()) activity->showToast(str);
}

// --- time ---

std::string AndroidManager::GetTimeStamp() {
  const int64_t ticks = Eng().clock().LocalTicks();
  const int64_t seconds = static_cast<int64_t>(std::llround(static_cast<double>(ticks) / engine::kTicksPerSecond));
  return std::to_string(seconds);
}

int32_t AndroidManager::GetNowTime() { return static_cast<int32_t>(std::stoll(GetTimeStamp())); }

std::string AndroidManager::GetTimeyyyyMMddBySecond(int64_t s) { return Date(engine::CivilFromUnixSeconds(s)); }

std::string AndroidManager::GetNowTime_Day() { return Date(Eng().clock().LocalNow()); }

bool AndroidManager::OnMessage(const std::string& method, const std::string& /*argument*/) {
  // The Android layer's set-up reports; nothing follows from them.
  return method == "onSetupFail" || method == "onSetupSuccess";
}
