#pragma once
// The map's reward flights: coins to the coin counter, stars to the star chest, a key to the limited-time chest,
// booster icons to a target and a claimed life to the life counter.
//
// Coins, star points, keys and lives are credited as each piece lands. What is still in the air (or not yet
// launched) when the component goes, the app pauses or quits is credited at that moment instead, and its later
// landing adds nothing: leaving the map mid-flight never loses a reward.
//
// Effect positions are measured in units of kUnit world points; the speeds below are units per second.

#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"
#include "game/meta/RewardObj.h"

class LifeBoxItem;
class UIMaskWindow;

class LevelSceneFX : public engine::Component {
 public:
  static constexpr float kUnit = 100;
  static constexpr double kMaskSeconds = 1.5;
  static constexpr float kCoinSpeed = 9;
  static constexpr float kPropSpeed = 10;
  static constexpr float kLifeSpeed = 6;
  static constexpr int kShownProps = 4;

  static constexpr const char* kCoinTemplate = "FXPre/UI/fx_coin_rotation/fx_coin_rotation";
  static constexpr const char* kCoinBurstTemplate = "FXPre/UI/fx_ui_coin_boomlizi/fx_ui_coin_boomlizi";
  static constexpr const char* kStarTemplate = "LevelScene/LevelStar";
  static constexpr const char* kPropTemplate = "LevelScene/GiveProps";
  static constexpr const char* kPropUI2Template = "LevelScene/GivePropsUI2";
  static constexpr const char* kPropLightTemplate = "FXPre/UI/fx_icon_reward_daoju_light/fx_icon_reward_daoju_light";
  static constexpr const char* kPropEndTemplate =
      "FXPre/UI/fx_icon_chuangguan_anniu_lizi/fx_icon_chuangguan_anniu_lizi_ui";
  static constexpr const char* kKeyTemplate = "FXPre/UI/fx_ui_yaoshi/fx_ui_yaoshi";
  static constexpr const char* kKeyBurstTemplate =
      "FXPre/UI/fx_ui_xianshibaoxiang_boomlizi/fx_ui_xianshibaoxiang_boomlizi";
  static constexpr const char* kLifeTemplate = "FXPre/UI/fx_ui_tili/fx_ui_tili";
  static constexpr const char* kLifeBurstTemplate = "FXPre/UI/fx_ui_tili_boomlizi/fx_ui_tili_boomlizi";
  static constexpr const char* kCoinSkeleton = "fx_coin_rotation";

  static LevelSceneFX* Instance();

  // --- scene references ---
  engine::Handle<engine::GameObject> fxParent, playBtn, goldTrs, lifeTrs, starBox;

  // The number of coins a payout flies, the share of each and of the last.
  struct CoinSplit {
    int count, addNum, endNum;
  };
  static CoinSplit SplitGold(int gold);

  // Flies `gold` coins from above the play button to the coin counter, crediting each share as it lands
  // (nothing with `credit` false: the caller has credited the coins already).
  void AddGold(int gold, bool openRateUs = false, bool credit = true);
  void ShowGoldFX(engine::GameObject& btn, engine::GameObject& end, int num, int addNum, int endNum, bool openRateUs,
                  bool credit = true);
  // The small pulse of a counter that receives a coin.
  static void PlayScale(engine::Transform& t);

  void ShowStar(engine::GameObject& btn, engine::GameObject& end, int starNum);
  static float GetStarTime(int starNum);

  // Shows up to four booster icons flying to `endObj` (the play button without one); display only.
  void GiveProps(const std::vector<RewardObj>& reward, int type, engine::GameObject* endObj = nullptr,
                 engine::GameObject* _fxParent = nullptr);
  void PropEnd();
  void PropEnd2(engine::GameObject& end);

  void ShowKeyAnim(engine::GameObject& btn, engine::GameObject& end);
  // The burst and pulse of the limited-time chest's side icon once a key has landed.
  void PlayXianshibaoxiangboomlizi();

  // Flies one life from the inbox row's icon to the life counter.
  void GetLife(LifeBoxItem& boxItem);

  // Credits at once everything still in flight or waiting to leave.
  void CreditInFlight();

  void OnCreate() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  enum class Kind { Gold, Star, Key, Life };
  struct Owed {
    Kind kind;
    int amount;
    bool done = false;
  };
  using OwedPtr = std::shared_ptr<Owed>;
  using Obj = engine::Handle<engine::GameObject>;
  // An opening of the mask window by one effect (none when a mask was already on top).
  struct MaskOpening {
    engine::Handle<UIMaskWindow> window;
    int opening = 0;
  };

  OwedPtr Owe(Kind kind, int amount);
  // Credits `owed` unless it has been credited already.
  void Pay(const OwedPtr& owed);
  MaskOpening OpenMask();

  engine::Sequence CreateGold(Obj btn, Obj end, float time, engine::Vec3 pos, int iCount, int index, OwedPtr owed);
  engine::Sequence CloseMaskWindow(bool openRateUs, MaskOpening mask);
  engine::Sequence ShowStar1(Obj btn, Obj end, std::vector<OwedPtr> owed);
  engine::Sequence ShowStars(Obj btn, Obj end, int count, std::vector<OwedPtr> owed);
  engine::Sequence playShowProp(Obj end, int index, RewardObj reward, float time, int type, Obj _fxParent);
  engine::Sequence ShowProp(Obj end, int index, RewardObj reward, int type, Obj _fxParent);
  engine::Sequence ShowKeyAnim1(Obj btn, Obj end, OwedPtr owed);
  engine::Sequence FlyLife(engine::Vec3 from, OwedPtr owed);

  std::vector<OwedPtr> owed_;
};
