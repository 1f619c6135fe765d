#pragma once
// The leaderboard page of the map (page 4). Until the leaderboards are built it counts what the map asks of
// it; its loading and no-internet panels are the page's own objects.

#include "engine/Object.h"

class LeaderboardManager : public engine::Component {
 public:
  static LeaderboardManager* Instance();

  engine::Handle<engine::GameObject> loadingObj;
  engine::Handle<engine::GameObject> nointernetObj;
  int initLeaderboardCalls = 0;
  int noInternetCalls = 0;

  // Shows the leaderboard (the first time once the teams system is up).
  void InitLeaderboard() { ++initLeaderboardCalls; }
  // Shows the no-internet panel.
  void NoInternet() { ++noInternetCalls; }

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
