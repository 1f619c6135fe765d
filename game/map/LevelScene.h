#pragma once
// The controller of the map scene ("LevelScene"): the top bar (lives, gold, level label), the tab bar, the
// scene's start-up (music, button beat, arrival logic, teams page) and the network poll. The five pages are
// shop 0, lives inbox 1, map 2, team 3 and leaderboard 4; the scene opens on the map.

#include <array>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/framework/core/ObjectArray.h"

class LevelItem;
class LevelScrollView;

// An auto-size layout of the scene: the engine lays out by explicit sizes, so this only carries the on/off
// state the scene switches.
class ContentSizeFitter : public engine::Component {
 public:
  int switchCount = 0;  // times it was switched (on or off) by the scene
  void Switch(bool on) {
    ++switchCount;
    SetEnabled(on);
  }
  bool WantsUpdate() const override { return false; }
};

class LevelScene : public engine::Component {
 public:
  static constexpr float kFirstBeatDelay = 0.01f;
  static constexpr float fUpBTPos = 50;
  static constexpr float fDownBTPos = 7;
  static constexpr float kSelectedTabWidth = 200;
  static constexpr float kSelectedTabSeconds = 0.2f;
  static constexpr float kTabWidth = 123;
  static constexpr float kTabSeconds = 0.198f;
  static constexpr float kTabMoveSeconds = 0.2f;
  static constexpr double kNetworkPollSeconds = 5;
  static constexpr float kTallScreenOffset = 35;
  static constexpr int kPageCount = 5;

  static LevelScene* Instance();

  // --- layout ---
  engine::Handle<LevelScrollView> levelScrollView;
  engine::Handle<ContentSizeFitter> shopContentSizeFitter, livesContentSizeFitter;
  engine::Handle<engine::GameObject> lifeIcon, lifeIconInfiniteLife;
  engine::Handle<engine::UIRect> contentTrs, topTrs;
  // Two per tab in tab order: 2k normal, 2k + 1 selected.
  std::array<std::shared_ptr<engine::Sprite>, 10> downBtnSprite;
  engine::Handle<engine::GameObject> shopBtn, mainBtn, liveBtn, teamBtn, leaderboardBtn;
  engine::Handle<engine::GameObject> liveBoxNumObj;
  engine::Handle<engine::Text> liveBoxNum;
  engine::Handle<engine::Text> Top_LifeStateText, Top_LifeText, Top_TipText, Top_GoldText;
  engine::Handle<engine::GameObject> LevelBtn;
  engine::Handle<engine::Text> Mian_UserLevelText;
  // The play button's label outline and drop shadow (the play button belongs to the after-win sequence).
  engine::Handle<engine::Outline> playLabelOutline;
  engine::Handle<engine::Shadow> playButtonShadow;
  std::array<engine::Handle<engine::UIRect>, 5> rectDownCell;
  float fXXX = 2.075f;
  engine::Handle<engine::Slider> slider;
  engine::Handle<engine::Scrollbar> scrollbar;
  engine::Handle<ContentSizeFitter> contentSizeFitter;

  // --- state ---
  bool initEnd = false;
  int selectBtnIndex = -1;
  engine::Handle<LevelItem> currentLevelItem;
  bool bIsNetworkChange = false;
  // Beats raised so far by the interval timer; the argument of the next one is (count % 3) + 1.
  int buttonScaleCount = 0;

  // Refreshes the top bar and the level label (the argument has no effect).
  void InitUserData(bool isAnim = false);
  void ReceviceGoldChange(const ObjectArray& args);
  void ReceviceLifeChange(const ObjectArray& args);
  // SelectBtn, then the pager's animated ChangePage.
  void ChangePage(int index);
  // The tab bar's look for a page; the pager calls it at the end of every page change.
  void SelectBtn(int index);
  // The lives-are-full tip.
  void ShowTopTip();
  // The play check without the start-up gate; no caller.
  void PlayGame();
  void UpLifeTip();
  void SetNativeSizeAllBtn();
  // Tall screens: the top bar and the page area move up.
  void SetScale();
  void OnScrollScrollBarValueChange(float value);

  // The tab buttons in tab order.
  std::array<engine::GameObject*, 5> Tabs() const;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void RefreshLives(bool applyRegeneration);
  engine::Sequence NetworkPoll();
  void CheckNetwork();
};

// What the headless run prints for the map: "map: <label> | lives <n> <state> | gold <n> | page <k> |
// inbox <n>", or empty while no map is up.
std::string MapStatusLine();
