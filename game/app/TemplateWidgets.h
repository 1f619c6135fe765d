#pragma once
// Pieces of the object templates built in code: panels, labels and buttons with the game's button feel.

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Types.h"
#include "game/framework/ui/UIType.h"
#include "game/framework/ui/UIWindowBase.h"

namespace templates {

// A UI element named `name` under parent, centred on pos (anchors and pivot in the middle) with that size.
engine::GameObject& Panel(engine::Engine& eng, engine::Transform& parent, std::string name, engine::Vec2 pos,
                          engine::Vec2 size);

// A text element.
engine::GameObject& Label(engine::Engine& eng, engine::Transform& parent, std::string name, std::string text,
                          engine::Vec2 pos, engine::Vec2 size, int fontSize = 30);

// A button: an image that takes taps, a ButtonAnimation of the given kind, a label "Text" below it, and
// onClick bound to the button's click (called after its release animation, as every game button).
engine::GameObject& Button(engine::Engine& eng, engine::Transform& parent, std::string name, std::string label,
                           engine::Vec2 pos, engine::Vec2 size, std::function<void()> onClick, bool breathe = false);

// Registers "UI/<name>/<name>": a full-screen window made by addWindow on `layer`, with a content root
// "Content" (its enter animation's root, listed in its object table) holding the title `name`.
void RegisterPlainWindow(engine::Assets& assets, const std::string& name, UIType layer,
                         std::function<UIWindowBase&(engine::GameObject&)> addWindow);
template <class T>
void RegisterPlainWindow(engine::Assets& assets, const std::string& name, UIType layer = UIType::Normal) {
  RegisterPlainWindow(assets, name, layer,
                      [](engine::GameObject& obj) -> UIWindowBase& { return obj.AddComponent<T>(); });
}

// A screen-space overlay canvas scaled like the game's UI (720 x 1280 reference) with pointer hits.
engine::GameObject& SceneCanvas(engine::Engine& eng, std::string name);

}  // namespace templates
