#pragma once
// The daily sign-in window: the seven days of the cycle (claimed, today, later), the time left until local
// midnight, a claim button and a claim doubled by a video. The reward itself is RewardManager::SigninReward,
// which closes the window, credits the day and moves the cycle on. Opened on a day already claimed, the
// window shows no button.

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"

class SigninDay : public engine::Component {
 public:
  using Obj = engine::Handle<engine::GameObject>;
  static constexpr const char* kIconPrefix = "UI/SigninWindow/sign_icon_";
  static constexpr const char* kLightTemplate = "FXPre/UI/fx_icon_reward_daoju_light/fx_icon_reward_daoju_light";
  static constexpr double kLightSeconds = 1.2;

  // The three looks: later day, today, claimed.
  Obj state1, state2, state3;
  Obj state1Text, state2Text, state3Text;
  // The day's coin count, shown only when its first reward is coins.
  Obj state1NumText, state2NumText;
  Obj state1Image, state2Image, state3Image;
  int nowDay = 0;

  // Sets the cell up as day `day` of the cycle, against the next day to claim ("SigninNum").
  void InitSigninDay(int day);
  // Shows the day's coin count in `text` when its first reward is coins, else hides it. Throws ParseError on
  // a Reward1 or Number1 cell that is not a whole number.
  void ShowNum(const Obj& text);
  // Today's unlock: a wait, the sound, the icon's bounce and the light, then the today look.
  engine::Sequence PlayUnLock();

  bool WantsUpdate() const override { return false; }

 private:
  void ShowOnly(const Obj& state);
};

class SigninWindow : public UIWindowBase {
 public:
  using Obj = engine::Handle<engine::GameObject>;

  Obj tomorrowTime;
  // The cell templates of days 1 to 6 and of day 7; hidden once the cells are made.
  Obj DayObj, SigninDay7;
  // The seven cells made at opening, day 1 first.
  std::vector<Obj> dayList;
  Obj Signin_title, Signin_tip;
  Obj MainBtn, ADBtn;

  void OnOpen() override;
  void OnClose() override;
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }
  void OnClickSignin();
  void OnClickAD();
};

// Registers the window's template "UI/SigninWindow/SigninWindow" and the day icons.
void RegisterSigninWindowTemplate(engine::Assets& assets);
