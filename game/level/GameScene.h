#pragma once
// The level scene's controller: reached through Instance while the level scene is shown.

#include "engine/Object.h"
#include "game/board/BoardTypes.h"

class Candy;
class CandyObj;

class GameScene : public engine::Component {
 public:
  // The controller of the level scene shown, or null.
  static GameScene* Instance();

  // A normal-mode level was just won: set by UserData::GameWin, cleared when a level starts and after the
  // map's after-win sequence (the map's player marker reads it). Belongs to the current engine.
  static bool& m_bLastGameNewWin();

  // Parent of the flying target icons, over the target counter.
  engine::Handle<engine::GameObject> TargetMoveParent;
  int iTargetMoveNum = 0;  // target icons in flight
  int iTargetMaxCount = 0;
  int iTargetNum = 0;
  LevelObject target;

  // Returns a piece's pooled object to its pool: at once when time is 0, else after time seconds.
  static void DestroyCandyObject(Candy& obj, float time);
  // Level type 4: a target piece that has come to rest below the collection row is counted and removed.
  void CheckRemoveTarget4(CandyObj& candy);

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
