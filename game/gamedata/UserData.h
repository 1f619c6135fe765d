#pragma once
// The player's persistent state.

#include "game/framework/Singleton.h"

class UserData : public Singleton<UserData> {
 public:
  // Writes the first-run values once.
  void InitUserData();
  // Levels passed.
  int GetUserLevel();
};
