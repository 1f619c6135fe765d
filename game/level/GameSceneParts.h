#pragma once
// The level scene's companions around the board, built on the scene's canvas: the booster bar with its mask
// and tip, the praise banner and the effect parents, the mascot, the settings fan, the toast, and (developer
// builds only) the developer panel with its switch in the settings fan.

#include "engine/Assets.h"
#include "engine/Engine.h"

class GameSceneProp;
class GameSceneSetting;

// The effect, banner, mascot and gift templates and the booster sprites they show.
void RegisterGameScenePartTemplates(engine::Assets& assets);
void BuildGameSceneParts(engine::Engine& eng, engine::GameObject& canvas);
// Developer builds: the panel (hidden) and its switch in the settings fan. Release builds: nothing.
void BuildGameSceneDebug(engine::Engine& eng, engine::GameObject& canvas, GameSceneProp& prop,
                         GameSceneSetting& setting);
