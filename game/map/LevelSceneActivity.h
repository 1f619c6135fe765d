#pragma once
// The side icons beside the map (limited-time chest, piggy bank, sign-in, win streak, free reward, like page):
// their visibility, counters and timers kept up to date every frame, their taps (no start-up gate), the back
// key on Android, and the spread of the two side columns on wide screens. Developer builds also show the cheat
// window's and the debug win's buttons and take the keys G, Q and T.

#include "engine/Object.h"

namespace engine {
class Text;
class SkeletonAnimator;
class UIRect;
}  // namespace engine

class LevelSceneActivity : public engine::Component {
 public:
  static constexpr float kWideAspect = 0.564f;
  static constexpr float kColumnX = 290;
  static constexpr int kFreeRewardLevels = 15;
  static constexpr int kFreeRewardVideos = 2;  // more watched today hides the button
  static constexpr int kLikeLevels = 10;
  static constexpr const char* kOpenLoop = "open_loop";
  static constexpr const char* kIdle = "daiji_01";

  static LevelSceneActivity* Instance();

  // --- scene references ---
  engine::Handle<engine::GameObject> jinzhuObj, jinzhuFullObj, signinObj, xianshibaoxiangObj, xianshibaoxiangOpenObj,
      lianshengObj;
  engine::Handle<engine::Text> jinzhuGoldText, xianshibaoxiangTimeText;
  engine::Handle<engine::SkeletonAnimator> jinzhuAnimation, jinzhuFullAnimation, lianshengAnimation;
  engine::Handle<engine::GameObject> cdkObj, winObj;
  engine::Handle<engine::GameObject> adsWindowBtn, adsWindowTip, adsTimeObj;
  engine::Handle<engine::Text> adsTimeText;
  engine::Handle<engine::GameObject> facebookLikeBtn;
  engine::Handle<engine::UIRect> LeftUI, RightUI;

  void InitActivity() {}
  void UpdateActivity();
  void SetJinzhuFullObj();
  // The burst and pulse of the limited chest's icon after a key lands: the ready icon once the keys are all
  // in, else the chest icon.
  void PlayXianshibaoxiangboomlizi();

  void ClickJinzhu();
  void ClickSignin();
  void ClickXianshi();
  void ClickLiansheng();
  void ClickADS();
  void ClickFacebookLike();

  // The back key's handling (also the developer key Q): the quit window, or the top Normal window closed.
  void BackKey();

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void SpreadColumns();
  void HandleKeys();
};
