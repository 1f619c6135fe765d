#pragma once
// What the two chest tip windows share: the "@" fill of their tip text and their template (a panel with a
// title, an info line, the tip and a close button).

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"

namespace chesttip {

// The text with every "@" replaced by n.
inline std::string FillNumber(std::string text, int n) {
  const std::string num = std::to_string(n);
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + num.size()))
    text.replace(at, 1, num);
  return text;
}

// The names of the window's three texts and the members they fill.
template <class Window>
struct Texts {
  const char* titleName;
  engine::Handle<engine::Text> Window::*title;
  const char* tipName;
  engine::Handle<engine::Text> Window::*tip;
  engine::Handle<engine::Text> Window::*button;
};

// Registers the template `path` of a window object named `name`.
template <class Window>
void Register(engine::Assets& assets, const char* path, const char* name, Texts<Window> texts) {
  assets.RegisterTemplate(path, [name, texts](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject(name, parent);
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    Window& window = obj.template AddComponent<Window>();
    engine::Handle<Window> self(window);
    engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 560});
    content.AddComponent<engine::Image>();
    auto text = [&](const char* label, engine::Vec2 pos, engine::Vec2 size, int font) {
      return templates::Label(eng, content.transform(), label, "", pos, size, font).GetComponent<engine::Text>();
    };
    window.*texts.title = text(texts.titleName, {0, 220}, {560, 80}, 40);
    window.infoText = text("infoText", {0, 110}, {560, 80}, 30);
    window.*texts.tip = text(texts.tipName, {0, 0}, {560, 160}, 30);
    engine::GameObject& close =
        templates::Button(eng, content.transform(), "Btn_Close", "", {0, -200}, {300, 100}, [self] {
          if (Window* w = self.get()) w->OnClickNull();
        });
    window.*texts.button = close.transform().Find("Text")->gameObject().template GetComponent<engine::Text>();
    window.m_uiRoot = &content;
    window.m_objectList = {&content, &close};
    return obj;
  });
}

}  // namespace chesttip
