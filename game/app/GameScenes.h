#pragma once
// The game's four scenes and the templates of the scene flow.
//
//   "MainScene"     the first scene: its controller MainScene
//   "LoadingScene"  the scene between two others: its controller LoadingScene
//   "LevelScene"    the map: its controller LevelScene and a play button into a level
//   "GameScene"     a level: the board's objects (camera, board root with GameManage) and a back button
// "LevelScene" and "GameScene" hold only this much until the map and the level are built.

#include "engine/Engine.h"

void RegisterGameScenes(engine::Engine& eng);
// The cover "Manager/TransitionManager" (listed in "Config/ManagerCreator"), the privacy notice and MainWindow.
void RegisterSceneFlowTemplates(engine::Assets& assets);
