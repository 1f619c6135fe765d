#pragma once
// The start window (PlayWindow, opened by the map's play button) and the retry window (RePlayWindow, opened
// when a level is lost or quit). Both name the level, show the win-streak crown on the play button, offer
// the three pre-level boosters as slots to mark, and a rewarded video that starts the level with a colour
// bomb. Starting needs a life or unlimited-life time; without either the buy-lives window opens.
//
// The first start window opened with exactly 10 levels passed grants 3 of each pre-level booster, once, and
// opens the notice PropUnlock2Window over the slots.

#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"
#include "game/sdk/AnalyticsEnums.h"

namespace engine {
class Image;
class Text;
class Outline;
class Shadow;
class SkeletonAnimator;
}  // namespace engine
class WindowCreateProp;

// What the two windows share: their layout by mode, the advert gate, the crown and the slots.
class LevelStartWindow : public UIWindowBase {
 public:
  // With adverts removed, more videos than this today from one window hide its offer until the next day.
  static constexpr int kMaxADNum = 2;
  // The passed-level count of the one-time grant of the pre-level boosters.
  static constexpr int kGrantLevels = 10;
  static constexpr int kGrantNum = 3;
  // Record "UserData": the grant has been given.
  static constexpr std::string_view kGrantKey = "GameGuid_10";

  engine::Handle<WindowCreateProp> createProp;
  engine::Handle<engine::SkeletonAnimator> playBtnAnimation;  // the crown on the play button
  engine::Handle<engine::Text> stageLevelText;
  engine::Handle<engine::Shadow> play_btn_shadow;  // its object also carries the label's outline
  engine::Handle<engine::GameObject> imageBG;
  engine::Handle<engine::GameObject> adBG, adBG3, adbtn;
  engine::Handle<engine::GameObject> nomalImage, stagelImage;
  bool isShowAD = true;

  void OnShow() override;
  void OnRefresh() override {}
  void OnClickPlay();
  void OnClickAD();

  // The crown clip for a win streak: "huangguan_anniu", "huangguan01_1", "huangguan02_2" or "huangguan03_3",
  // with "yellow_" before it in stage mode.
  static std::string CrownClip(int streak, bool stage);
  // Stage mode: every level passed.
  static bool IsStageMode();
  // The start (or retry) window's video paid: the next level starts with a colour bomb, the day's count of
  // that window rises; a retry also logs retryad.
  static void ADReward(bool retry);

 protected:
  // The layout common to both windows, in the order the start window runs it; `title` receives the level.
  void LayOut(int adNum, EMAdLocaltion placement, engine::Text* title);
  virtual EMAdLocaltion Placement() const = 0;
  // After the scene change to a level.
  virtual void AfterPlay() {}
};

class PlayWindow : public LevelStartWindow {
 public:
  // The start window last opened (the booster notice reads its advert gate), or null.
  static PlayWindow* Instance();

  engine::Handle<engine::Text> Play_title, Play_tip, Play_btn;

  void OnOpen() override;
  // Unmarks the pre-level boosters, leaves difficult mode and closes the window.
  void OnClickClose() override;

 private:
  EMAdLocaltion Placement() const override { return EMAdLocaltion::playgamebooster; }
};

class RePlayWindow : public LevelStartWindow {
 public:
  engine::Handle<engine::Text> titleText, RePlay_levelfailed, RePlay_tip, RePlay_btn;

  void OnOpen() override;
  // Goes to the map; the marks and difficult mode stay.
  void OnClickClose() override;

 private:
  EMAdLocaltion Placement() const override { return EMAdLocaltion::rePlaygamebooster; }
  void AfterPlay() override;
};

// Registers the templates "UI/PlayWindow/PlayWindow", "UI/RePlayWindow/RePlayWindow", the slot template and
// the booster notice (the map opens the start window, the level the retry window).
void RegisterPlayWindowTemplate(engine::Assets& assets);
