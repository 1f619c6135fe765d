#pragma once
// The level scene's HUD and the windows, effects and art it opens: the intro, the out-of-moves offer, the
// booster purchase window, the quit windows, the retry window, the background sprite and the star effect.

#include "engine/Assets.h"
#include "engine/Engine.h"

class GameScene;

void RegisterGameSceneTemplates(engine::Assets& assets);
// The HUD on the scene's canvas (720 x 1280 reference): top bar with the moves counter, target icon and count
// and the score bar with its three stars; the target panel on a canvas of its own; the win sequence's skip
// button; the three background renderers.
void BuildGameSceneHud(engine::Engine& eng, engine::GameObject& canvas, GameScene& scene);
