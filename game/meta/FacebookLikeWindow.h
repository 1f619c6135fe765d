#pragma once
// The offer to like the product's page on the social network, for 2 each of boosters 1 to 3. The reward is
// given once: it is marked taken ("Huodong"/"FacebookLike") and credited at the tap, before the page opens, and
// a later tap (the same window's second one, or a window opened after the like) credits nothing. The page's
// address is the setting "LikePageURL".

#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"

class FacebookLikeWindow : public UIWindowBase {
 public:
  static constexpr std::string_view kLikePageSetting = "LikePageURL";
  static constexpr std::string_view kDefaultLikePage = "https://social.zovana.example/match3";
  static constexpr double kCloseDelay = 0.2;
  static constexpr int kRewardNum = 2;

  static std::string LikePageURL();

  void OnOpen() override { tapped_ = false; }
  void OnRefresh() override {}
  void OnClickLike();
  // Closes the window, then sends its close event line; nothing while a tap's close is due.
  void OnClickClose() override;
  // The like was tapped and the window closes shortly.
  bool IsClosing() const { return tapped_; }

 private:
  engine::Sequence CloseAndFly(bool rewarded);
  bool tapped_ = false;  // this opening's like button has been tapped
};

// Registers the window's template "UI/FacebookLikeWindow/FacebookLikeWindow".
void RegisterFacebookLikeWindowTemplate(engine::Assets& assets);
