#pragma once
// The free-reward window: three rewarded videos a day, one after another, each paying a reward drawn once for
// the day from ConfigADSWindow. The day's draw is one text, "id|n#id|n#id|n#id|n#group" (steps 1 and 2, the
// two rewards of step 3, the group), kept in the records. After each video the next step unlocks 120 s later;
// RewardManager::ADSReward pays a video from the request OnClickFreeADS kept.

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"
#include "game/sdk/AnalyticsEnums.h"

// One candidate row of the table; id2 and num2 are 0 below step 3.
struct ADSWindowReward {
  int pos = 0;
  int id1 = 0;
  int num1 = 0;
  int id2 = 0;
  int num2 = 0;
};

class ADSWindow : public UIWindowBase {
 public:
  using Obj = engine::Handle<engine::GameObject>;

  Obj icon1, icon2, icon3_1, icon3_2;
  Obj iconText1, iconText2, iconText3_1, iconText3_2;
  // The claimed mark of each step.
  Obj rewardImage1, rewardImage2, rewardImage3;
  // The video button of each step; all three call OnClickFreeADS.
  Obj freeBtn1, freeBtn2, freeBtn3;
  // The waiting panel of each step with its time left.
  Obj timeImage1, timeImage2, timeImage3;
  Obj timeText1, timeText2, timeText3;
  EMAdLocaltion adLocaltion = EMAdLocaltion::none;
  int rewardTable = 1;

  // Today's free-reward text, drawn and stored on the first call of the day. Throws std::runtime_error when
  // the table leaves a list of the chosen group empty, ParseError on a cell that is not a whole number.
  static std::string GetReward();
  // One candidate, uniformly; the list must not be empty.
  static ADSWindowReward GetRandmoReward(const std::vector<ADSWindowReward>& list);
  // The group by the player's coins and boosters: 1 below 1000 coins, 2 below 10 of boosters 4-6, 3 below 10
  // of boosters 1-3, else 2 or 3 by an even draw.
  static int ChooseGroup();

  void OnOpen() override;
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }
  void OnRefresh() override {}
  void OnClickFreeADS();
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;

 private:
  void ShowExposure(EMAdLocaltion location, EMADPlatform platform);
};

// A short notice that closes itself 0.8 s after it opens.
class ADSTipWindow : public UIWindowBase {
 public:
  static constexpr double kShowSeconds = 0.8;
  void OnOpen() override;

 private:
  engine::Sequence CloseLater();
};

// Registers "UI/ADSWindow/ADSWindow" and "UI/ADSTipWindow/ADSTipWindow".
void RegisterADSWindowTemplates(engine::Assets& assets);
