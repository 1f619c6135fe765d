#pragma once
// The reward hub: the daily sign-in's rewards, the free-reward window's video steps, and the one route of a
// non-coin reward into the player state (AddReward). Coins fly in on the map (LevelSceneFX::AddGold credits
// them as they land) and go straight to the balance off the map.
//
// A day is claimed once: SigninReward grants nothing once today is marked, whichever button or late video
// payout calls it. A free-reward video pays the step of its request: ADSWindow keeps the day's text, the step
// and the date when it asks for the video, and ADSReward pays and counts from that request, once, even when
// the video ends after local midnight; a payout without a request pays nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "game/gamedata/tables/DataConfigSign7.h"
#include "game/meta/RewardObj.h"

class RewardManager : public engine::Component {
 public:
  static RewardManager* Instance();

  // Load-time hook: the kept object "[RewardManager]" with the component.
  static void Init();

  // Source label of every life granted through AddReward.
  static constexpr std::string_view kLifeLabel = "Signin";

  // Pays today's sign-in day (counts doubled after the video), sends "SignIn_<day>" and marks the day.
  void SigninReward(bool isAD);
  // The reward of one (Reward, Number) pair of a ConfigSign7 row; nothing when the Reward cell is empty.
  // Throws ParseError on a cell that is not a whole number.
  static std::optional<RewardObj> GetReward(std::string_view key, ConfigSign7Type type1, ConfigSign7Type type2);
  // Credits one non-coin reward silently: lives (id 7) with the label "Signin", boosters otherwise.
  static void AddReward(int id, int num);

  // A free-reward video request: the day's text, the videos paid that day before it, and the day ("<month>_<day>").
  struct ADSRequest {
    std::string rewards;
    int count = 0;
    std::string day;
  };
  // Kept by ADSWindow::OnClickFreeADS, for the payout of that video.
  void KeepADSRequest(std::string rewards, int count);
  const std::optional<ADSRequest>& PendingADSRequest() const { return adsRequest_; }
  // Pays the kept request's step, once, and counts it on the request's day.
  void ADSReward();

  // Five moves for coins, from the out-of-moves window while it is open and not yet bought from (else
  // nothing, false): takes BuyMoveWindow::Price of the level's purchase count, logs it and adds the moves in a
  // level, then marks the window bought and closes it.
  static bool BuyMove();
  // Five moves for a buy-moves video, on the same condition; counts the video purchase in the level.
  static bool BuyMoveAD();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  std::optional<ADSRequest> adsRequest_;
};

// The ConfigSign7 row of a cycle day: "A" followed by the day.
std::string SigninRowKey(int day);

// Coins by the map's fly-in when the map is up (credited as they land), else straight to the balance.
void RewardGold(int gold);
