#pragma once
// The difficult mode's state: its own count of levels passed (20 difficult levels) and the run's flag that
// the level being played is a difficult one.

#include <string_view>

#include "game/framework/core/Singleton.h"

class UserDataDifficult : public Singleton<UserDataDifficult> {
 public:
  static constexpr std::string_view kRecordTable = "UserDataDifficult";
  static constexpr int kMaxLevel = 20;

  // The level being played, or about to be played, is a difficult level. Memory only; nothing in the game
  // sets it yet, so every run plays in normal mode.
  bool isDifficultLevel = false;

  // Difficult levels passed, 0 to 20.
  int GetUserLevel();
  // The difficult level to play: 20 once more than 19 are passed, else passed + 1.
  int GetUserSelectLevel();
  // Stores the level held to 0 .. 20; no cloud mirror (a restore of the cloud copy calls it).
  void SetUserLevel(int level);
  // One more passed, then mirrored to the cloud save.
  void AddUserLevel();
};
