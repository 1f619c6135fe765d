#pragma once
// The level scene's in-level boosters: 4, a hammer on one piece; 5, which clears the tapped piece's column; 6,
// which clears its row. Shows the owned counts, the locked, free-level and selected looks; a tap selects (or
// buys, or cancels) a booster, and the turn loop hands its frames to UseProp while one is selected, until
// the booster is released. Also holds the level scene's developer panel (shown only in developer builds).

#include <array>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/core/GlobalEvent.h"

namespace engine {
class Canvas;
class Image;
class Text;
class Sprite;
}  // namespace engine
class Candy;

class GameSceneProp : public engine::Component {
 public:
  // The booster's row of the booster table.
  struct PropInfo {
    int id;
    int unlockAbove;  // unlocked when more levels than this are passed
    int freeLevel;    // the select level on which it is free
    const char* sound;
  };
  static const PropInfo& Info(int id);  // id 4, 5 or 6

  static constexpr int kRestOrder = 21;
  static constexpr int kSelectedOrder = 50;
  static constexpr double kHammerWait = 0.5;
  static constexpr double kHammerFxAfter = 0.4;
  static constexpr double kLineRelease = 1.2;
  static constexpr double kLineFxAfter = 1.0;
  static constexpr float kLineStep = 0.12f;

  static GameSceneProp* Instance();
  // The developer switch: set for the whole run (developer builds set it from the run's start); release
  // builds never set it.
  static bool& isDebug();

  // --- set by the scene build ---
  engine::Handle<engine::GameObject> Prop4, Prop5, Prop6;
  engine::Handle<engine::GameObject> Prop4Lock, Prop4UnLock, Prop4UnLock2;
  engine::Handle<engine::GameObject> Prop5Lock, Prop5UnLock, Prop5UnLock2;
  engine::Handle<engine::GameObject> Prop6Lock, Prop6UnLock, Prop6UnLock2;
  engine::Handle<engine::GameObject> propMask;
  // Effect templates (paths) of the hammer, the column and the row.
  const char* prop4FXObj = "GameScene/Prop/prop4FXObj";
  const char* prop5FXObj_1 = "GameScene/Prop/prop5FXObj_1";
  const char* prop5FXObj_2 = "GameScene/Prop/prop5FXObj_2";
  engine::Handle<engine::Text> prop4Num, prop5Num, prop6Num;
  engine::Handle<engine::GameObject> prop4NumObj, prop5NumObj, prop6NumObj;
  engine::Handle<engine::GameObject> prop4Add, prop5Add, prop6Add;
  engine::Handle<engine::GameObject> prop4SelectObj, prop5SelectObj, prop6SelectObj;
  std::array<std::shared_ptr<engine::Sprite>, 3> propTipImg;
  engine::Handle<engine::GameObject> propTip;
  engine::Handle<engine::Image> propTipIcon;
  engine::Handle<engine::Text> propTipTitle, propTipText;
  // The developer panel; none in release builds.
  engine::Handle<engine::GameObject> debugObj;

  // --- state ---
  bool selectProp = false;
  bool selectProp4 = false, selectProp5 = false, selectProp6 = false;
  bool inUseProp4 = false, inUseProp5 = false, inUseProp6 = false;
  engine::Handle<Candy> SelectCandy;

  void Refresh();
  void RefreshProp(const ObjectArray& args);
  void OnClickProp4();
  void OnClickProp5();
  void OnClickProp6();
  void ShowPorpTip(int propid);
  void HidePropTip();
  // Every cell empty or holding an idle piece.
  bool CanClickProp() const;
  void UseProp();
  void UseProp4(Candy& candy);
  // iDir 1: the column (booster 5), 2: the row (booster 6).
  void UseProp5(Candy& candy, int iDir);

  // Shows or hides the developer panel; an empty call in release builds.
  void SetDebug(bool isShow);
  // The panel is shown (developer builds only).
  bool IsShowDebugBT() const;

  // The button of booster 4, 5 or 6 and its canvas (the tutorial raises its order).
  engine::GameObject* PropButton(int id) const;
  engine::Canvas* PropCanvas(int id) const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  struct Looks {
    engine::GameObject *lock, *unlock, *badge, *numObj, *add, *select;
    engine::Text* num;
  };
  Looks LooksOf(int id) const;
  bool& Selected(int id);
  bool& InUse(int id);
  void OnClickProp(int id);
  void SetOrder(int id, int order);
  void OpenBuyProp(int id);
  engine::Sequence RemoveCandy(engine::Handle<Candy> candy, uint64_t recycle, engine::Handle<engine::GameObject> fx);
  engine::Sequence Prop5End(engine::Handle<engine::GameObject> fx);
  EventHandle refreshHandle_;
};

// Whether the piece is still the live piece that was taken: on the board in its cell, its object not parked or
// recycled since.
bool SamePiece(const engine::Handle<Candy>& candy, uint64_t recycle);
uint64_t RecycleOf(const Candy& candy);
