#pragma once
// The level scene's controller.

#include "engine/Object.h"

class GameScene : public engine::Component {
 public:
  // A normal-mode level was just won: set by UserData::GameWin, cleared when a level starts and after the
  // map's after-win sequence (the map's player marker reads it). Belongs to the current engine.
  static bool& m_bLastGameNewWin();
};
