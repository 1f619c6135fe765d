/*
 * Pays rewards into the player state from three sources: the daily sign-in, the free-reward videos
 * and the out-of-moves purchase. Sign-in and video payouts turn table cells or request text into
 * RewardObj values, then split them: coins go through RewardGold, the rest through AddReward. A
 * video payout needs KeepADSRequest first, because ADSReward works from the kept request alone.
 * The two purchase methods share the BuyingWindow check at the start and CloseBought at the end,
 * and need no instance of the component.
 */
#include "game/meta/RewardManager.h"

#include <utility>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/DailyKeys.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataConfigSign7.h"
#include "game/level/BuyMoveWindow.h"
#include "game/level/GameScene.h"
#include "game/map/LevelSceneFX.h"
#include "game/sdk/AliyunLog.h"
#include "game/sdk/AndroidManager.h"

namespace {

// Callers test for this id before AddReward, which would treat it as a booster; coins are paid by
// RewardGold instead.
constexpr int kCoins = 8;
constexpr int kLives = 7;

// Closes the Normal layer's top window with its exit animation when it is `name`.
void CloseIfOnTop(std::string_view name) {
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
  if (top && top->UIName() == name) UIManager::CloseUIWindow(*top);
}

// "id|count".
RewardObj ParsePart(std::string_view part) {
  // For example, "3|2" has its bar at index 1 and gives id 3, count 2. Text without a bar throws
  // instead of yielding a default reward.
  const size_t bar = part.find('|');
  if (bar == std::string_view::npos)
    throw ParseError("a free reward is \"id|count\", not \"" + std::string(part) + "\"");
  return {ParseTool::ParseInt(part.substr(0, bar)), ParseTool::ParseInt(part.substr(bar + 1))};
}

// Splits at every '#' and keeps empty parts: "a##b" gives "a", "" and "b", and empty text gives
// one empty part. The parts are views into the given text, which must outlive them.
std::vector<std::string_view> SplitHash(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t hash; (hash = text.find('#', start)) != std::string_view::npos; start = hash + 1)
    parts.push_back(text.substr(start, hash - start));
  parts.push_back(text.substr(start));
  return parts;
}

void ShowFlying(const std::vector<RewardObj>& rewards) {
  if (LevelSceneFX* fx = LevelSceneFX::Instance()) fx->GiveProps(rewards, 1);
}

}  // namespace

std::string SigninRowKey(int day) {
  std::string key = "A";
  return key.append(std::to_string(day));
}

void RewardGold(int gold) {
  if (LevelSceneFX* fx = LevelSceneFX::Instance())
    fx->AddGold(gold, false);
  else
    UserData::Instance().AddUserGold(gold);
}

RewardManager* RewardManager::Instance() { return StaticInstance<RewardManager>::Get(); }

// Registers the component that Init adds to the kept object, so Instance can hand it out.
void RewardManager::OnCreate() { StaticInstance<RewardManager>::Set(this); }

void RewardManager::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("[RewardManager]");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<RewardManager>();
}

// --- sign-in ---

std::optional<RewardObj> RewardManager::GetReward(std::string_view key, ConfigSign7Type type1, ConfigSign7Type type2) {
  const DataConfigSign7& table = DataConfigSign7::Instance();
  const std::string& reward = table.GetContentByKeyAndType(key, type1);
  // The number cell is parsed only after this test, so a row may leave both cells of an unused
  // pair empty.
  if (reward.empty()) return std::nullopt;
  return RewardObj(ParseTool::ParseInt(reward), ParseTool::ParseInt(table.GetContentByKeyAndType(key, type2)));
}

void RewardManager::AddReward(int id, int num) {
  if (id == kLives)
    UserData::Instance().AddUserLife(num, kLifeLabel);
  else
    UserData::Instance().AddUserPropByID(id, num);
}

void RewardManager::SigninReward(bool isAD) {
  UserData& user = UserData::Instance();
  // A second claim the same day (a reopened window, a late video payout) would pay the next cycle day.
  if (user.GetTodaySinin()) {
    engine::LogWarning("RewardManager::SigninReward(): today is claimed already; nothing granted");
    return;
  }
  CloseIfOnTop("SigninWindow");
  // The day number is read before the day is marked below, and the same value serves the table row
  // and the event name: day 3 reads row "A3" and sends "SignIn_3".
  const int day = user.GetSigninNum();
  const std::string key = SigninRowKey(day);
  static constexpr std::pair<ConfigSign7Type, ConfigSign7Type> kPairs[] = {
      {ConfigSign7Type::Reward1, ConfigSign7Type::Number1},
      {ConfigSign7Type::Reward2, ConfigSign7Type::Number2},
      {ConfigSign7Type::Reward3, ConfigSign7Type::Number3},
      {ConfigSign7Type::Reward4, ConfigSign7Type::Number4}};
  std::vector<RewardObj> rewards;
  for (const auto& [reward, number] : kPairs)
    if (std::optional<RewardObj> r = GetReward(key, reward, number)) {
      // Doubling happens before crediting and logging, so both see the final count: 3 becomes 6
      // after a video.
      r->rewardNum *= isAD ? 2 : 1;
      rewards.push_back(*r);
    }

  AliyunLog& log = AliyunLog::Instance();
  bool hasCoins = false;
  for (const RewardObj& r : rewards) hasCoins = hasCoins || r.rewardID == kCoins;
  int gold = 0;
  // Coins are summed here and paid once after the loop, while other rewards are credited at once.
  // Each pair still gets its own log line.
  for (const RewardObj& r : rewards) {
    if (r.rewardID == kCoins)
      gold += r.rewardNum;
    else
      AddReward(r.rewardID, r.rewardNum);
    log.PropLog(EMPropsGetLocaltion::dailyrewards, EMUsePropLocaltion::none, r.rewardID, r.rewardNum, true);
  }
  // A day with coins flies the coins alone; the rest is credited without a fly-in.
  if (hasCoins)
    RewardGold(gold);
  else
    ShowFlying(rewards);

  if (AndroidManager* android = AndroidManager::Instance())
    android->SendFirebaseEventOnce("SignIn_" + std::to_string(day));
  // The mark comes last, after the rewards are paid; the guard at the top reads it to refuse
  // another claim today.
  user.SetTodySignin();
}

// --- free-reward window ---

void RewardManager::KeepADSRequest(std::string rewards, int count) {
  // The day key is taken now, at request time, so that a video ending after midnight still counts
  // on the day it was asked for. A newer request replaces the one kept before.
  adsRequest_ = ADSRequest{std::move(rewards), count, DailyKey("")};
}

void RewardManager::ADSReward() {
  if (!adsRequest_) {
    engine::LogWarning("RewardManager::ADSReward(): no free-reward video was asked for; nothing paid");
    return;
  }
  // The request is taken out and cleared before anything can return or throw, so a repeated call
  // finds none and cannot pay twice. A request with malformed text is used up as well.
  const ADSRequest request = std::move(*adsRequest_);
  adsRequest_.reset();
  CloseIfOnTop("ADSWindow");
  const std::vector<std::string_view> parts = SplitHash(request.rewards);
  // Five parts are required although only the first four are ever parsed. With
  // "1|1#2|1#8|50#3|1#x", count 0 pays one of id 1, count 1 pays one of id 2, and count 2 pays
  // both 50 coins and one of id 3.
  if (parts.size() != 5 || request.count < 0 || request.count > 2) {
    engine::LogError("RewardManager::ADSReward(): no step " + std::to_string(request.count + 1) + " in \"" +
                     request.rewards + "\"; nothing paid");
    return;
  }
  AliyunLog& log = AliyunLog::Instance();
  auto logGain = [&](const RewardObj& r) {
    log.PropLog(EMPropsGetLocaltion::freerewards, EMUsePropLocaltion::none, r.rewardID, r.rewardNum, true);
  };
  if (request.count < 2) {
    const RewardObj r = ParsePart(parts[static_cast<size_t>(request.count)]);
    if (r.rewardID != kCoins) {
      AddReward(r.rewardID, r.rewardNum);
      logGain(r);
      ShowFlying({r});
    } else {
      logGain(r);
      RewardGold(r.rewardNum);
    }
  } else {
    // Both parts are parsed before either is paid, so a parse error in the second leaves the first
    // unpaid too.
    const RewardObj a = ParsePart(parts[2]), b = ParsePart(parts[3]);
    const bool coinsA = a.rewardID == kCoins, coinsB = b.rewardID == kCoins;
    if (!coinsA && !coinsB) {
      AddReward(a.rewardID, a.rewardNum);
      AddReward(b.rewardID, b.rewardNum);
      logGain(a);
      logGain(b);
      ShowFlying({a, b});
    } else if (coinsA && coinsB) {
      // Two coin rewards become one payment and one log line: 50 and 30 are paid as 80. The
      // saturating add keeps a huge pair from overflowing int.
      const RewardObj sum(kCoins, UserData::SaturatingAdd(a.rewardNum, b.rewardNum));
      RewardGold(sum.rewardNum);
      logGain(sum);
    } else {
      const RewardObj& coins = coinsA ? a : b;
      const RewardObj& other = coinsA ? b : a;
      AddReward(other.rewardID, other.rewardNum);
      // In a mixed pair the coins alone take the fly-in route; the other reward has been credited
      // just before without one.
      RewardGold(coins.rewardNum);
      logGain(coins);
      logGain(other);
    }
  }
  // Counted only after a payout has gone through: the early returns and a parse error skip it, so
  // the step does not advance on them.
  UserData::Instance().AddPlayVideoCountByADSWindow(request.day);
}

namespace {

// The out-of-moves window a purchase may act on, or null.
BuyMoveWindow* BuyingWindow() {
  BuyMoveWindow* window = BuyMoveWindow::Instance();
  return window && window->CanBuy() ? window : nullptr;
}

// Marks the window bought and closes it, on top or not: its close then records no loss.
void CloseBought(BuyMoveWindow& window) {
  window.isBuyMove = true;
  UIManager::CloseUIWindow(window);
}

}  // namespace

bool RewardManager::BuyMove() {
  BuyMoveWindow* window = BuyingWindow();
  if (!window) return false;
  // Read once, so the coins taken and the logged amount are the same number.
  const int price = BuyMoveWindow::Price(BuyMoveWindow::PurchaseCount());
  UserData::Instance().DelUserGold(price);
  if (GameScene* scene = GameScene::Instance()) {
    AliyunLog::Instance().PropLog(EMPropsGetLocaltion::none, EMUsePropLocaltion::buymove, 8, price, false);
    scene->AddMove();
  }
  CloseBought(*window);
  return true;
}

bool RewardManager::BuyMoveAD() {
  BuyMoveWindow* window = BuyingWindow();
  if (!window) return false;
  if (GameScene* scene = GameScene::Instance()) {
    // The video route keeps its own counter on the scene and takes no coins.
    ++scene->buyMoveNumByAD;
    scene->AddMove();
  }
  CloseBought(*window);
  return true;
}
