#pragma once
// The game's identity, given to the engine when it is made (the app and the test fixtures use it).

#include "engine/Engine.h"

inline void ApplyGameIdentity(engine::EngineOptions& o) {
  o.productName = "Match3";
  o.dataFolderName = "match3";
  o.cacheFolderName = "cache";
  // Kept across scenes, made before the first scene loads.
  o.managerListAsset = "Config/ManagerCreator";
  // Tutorial highlights, drawn above everything.
  o.sortingLayers = {"Guide"};
}
