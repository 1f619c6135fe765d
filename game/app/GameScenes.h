#pragma once
// The game's four scenes and the templates of the scene flow.
//
//   "MainScene"     the first scene: its controller MainScene
//   "LoadingScene"  the scene between two others: its controller LoadingScene
//   "LevelScene"    the map: its pages, top bar, tab bar and the scrolling level map
//   "GameScene"     a level: the board's objects (camera, board root with GameManage) and a back button
// "GameScene" holds only this much until the level is built.

#include "engine/Engine.h"

void RegisterGameScenes(engine::Engine& eng);
// The cover "Manager/TransitionManager" (listed in "Config/ManagerCreator"), the privacy notice, MainWindow and
// the map's templates and windows.
void RegisterSceneFlowTemplates(engine::Assets& assets);
