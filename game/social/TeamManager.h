#pragma once
// The teams page of the map (page 3). Until the teams system is built it counts what the map asks of it.

#include "engine/Object.h"

class TeamManager : public engine::Component {
 public:
  static TeamManager* Instance();

  int initTeamManagerCalls = 0;
  int noInternetCalls = 0;

  // Restarts the teams page.
  void InitTeamManager() { ++initTeamManagerCalls; }
  // Shows the page's no-internet state.
  void NoInternet() { ++noInternetCalls; }

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
