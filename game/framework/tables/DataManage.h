#pragma once
// Game-data settings: the board size, the move-time factor and the local-data switch of the configuration
// tables. The board size starts at 9 x 9 and every level file overwrites it.

#include "game/framework/core/Singleton.h"

class DataManage : public Singleton<DataManage> {
 public:
  int GribWidth = 9;     // board columns
  int GribHeight = 9;    // board rows
  int iSelectLevel = 1;  // set by the map's level buttons
  // A one-cell move takes 0.02 + (distance between two neighbouring cells) * fSpeed seconds.
  float fSpeed = 0.18f;

  // Whether the configuration tables come from a developer data folder instead of the shipped assets. Off:
  // no build reads tables from outside the shipped assets.
  static constexpr bool GetIsLocalData() { return false; }
};
