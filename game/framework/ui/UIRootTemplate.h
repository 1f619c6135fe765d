#pragma once
// The UI root template "UI/UIManager": the window manager's helpers (layer manager, animation runner,
// stacks), the UI input event system and, for each UI camera, its root with the camera, a camera canvas and
// the five layer parents GameUI, Fixed, Normal, TopBar and PopUp.

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"

// One UI root named "UIManager" with a camera entry per key, in order.
engine::GameObject& BuildUIRoot(engine::Engine& eng, engine::Transform* parent,
                                const std::vector<std::string>& cameraKeys);

// Registers "UI/UIManager" with the game's one UI camera, "UICamera".
void RegisterUIRootTemplate(engine::Assets& assets);
