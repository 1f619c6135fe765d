#pragma once
// The map scene's layout and the templates it is made of.
//
// Resource paths: the piece templates "LevelScene/Map/LevelList0" to "LevelList3" (15 point positions per
// 1280-unit piece), the piece "LevelScene/Map/MapPiece", the point "LevelScene/Map/LevelItem", the marker
// "LevelScene/Map/PlayerAvatar", the shop rows "LevelScene/Shop/ShopPakage" and "LevelScene/Shop/ShopGold",
// the point unlock effects, and the windows the map opens.

#include "engine/Assets.h"
#include "engine/Engine.h"

// The scene "LevelScene": its controllers, the top bar, the five pages with the map, and the tab bar.
void BuildLevelScene(engine::Engine& eng);
void RegisterLevelSceneTemplates(engine::Assets& assets);
