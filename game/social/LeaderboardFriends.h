#pragma once
// The friends board of the leaderboard page. It comes with the leaderboards; until then no board exists, so
// Instance() is null.

#include "engine/Object.h"

class LeaderboardFriends : public engine::Component {
 public:
  static LeaderboardFriends* Instance();

  // Rebuilds the board from the login state.
  void InitLeaderboardFriends() { ++initCalls; }
  int initCalls = 0;

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
