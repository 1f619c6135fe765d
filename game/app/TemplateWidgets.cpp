/*
 * Builds UI objects in code, with the larger pieces made from the smaller ones: Label and Button
 * start from Panel, Button puts a Label on itself, and RegisterPlainWindow joins a Panel and a
 * Label into a window template. SceneCanvas stands apart and makes the root object that such
 * pieces can hang under.
 */
#include "game/app/TemplateWidgets.h"

#include <utility>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/framework/ui/ButtonAnimation.h"

namespace templates {

engine::GameObject& Panel(engine::Engine& eng, engine::Transform& parent, std::string name, engine::Vec2 pos,
                          engine::Vec2 size) {
  engine::GameObject& obj = eng.CreateObject(std::move(name), &parent);
  engine::UIRect& rect = engine::RectOf(obj);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
  return obj;
}

engine::GameObject& Label(engine::Engine& eng, engine::Transform& parent, std::string name, std::string text,
                          engine::Vec2 pos, engine::Vec2 size, int fontSize) {
  engine::GameObject& obj = Panel(eng, parent, std::move(name), pos, size);
  engine::Text& t = obj.AddComponent<engine::Text>();
  t.SetText(std::move(text));
  t.fontSize = fontSize;
  t.alignment = engine::TextAnchor::MiddleCenter;
  // In a button the label covers the whole image, so it is kept out of hit testing and the image
  // stays the pointer's target.
  t.raycastTarget = false;
  return obj;
}

engine::GameObject& Button(engine::Engine& eng, engine::Transform& parent, std::string name, std::string label,
                           engine::Vec2 pos, engine::Vec2 size, std::function<void()> onClick, bool breathe) {
  engine::GameObject& obj = Panel(eng, parent, std::move(name), pos, size);
  obj.AddComponent<engine::Image>();
  ButtonAnimation& feel = obj.AddComponent<ButtonAnimation>(breathe ? BtnType::BREATHE : BtnType::STATIC);
  // An empty function is not added as a listener; the button still gets its image, animation and
  // label.
  if (onClick) feel.m_OnClick.AddListener(std::move(onClick));
  Label(eng, obj.transform(), "Text", std::move(label), {0, 0}, size, 28);
  return obj;
}

void RegisterPlainWindow(engine::Assets& assets, const std::string& name, UIType layer,
                         std::function<UIWindowBase&(engine::GameObject&)> addWindow) {
  assets.RegisterTemplate(
      "UI/" + name + "/" + name,
      [name, layer, addWindow](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject(name, parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Anchors on opposite corners with a size delta of zero make the window exactly as large
        // as its parent, whatever that size is.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        UIWindowBase& window = addWindow(obj);
        window.m_UIType = layer;
        engine::GameObject& content = Panel(eng, obj.transform(), "Content", {0, 0}, {620, 760});
        // The content reaches 380 from its centre; the title, centred at 300 and 80 high, ends at
        // 340 and so keeps 40 to the edge.
        engine::GameObject& title = Label(eng, content.transform(), "Text_Title", name, {0, 300}, {560, 80}, 40);
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &title};
        return obj;
      });
}

engine::GameObject& SceneCanvas(engine::Engine& eng, std::string name) {
  engine::GameObject& obj = eng.CreateObject(std::move(name));
  engine::RectOf(obj);
  engine::Canvas& canvas = obj.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
  engine::CanvasScaler& scaler = obj.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Shrink;
  obj.AddComponent<engine::PointerHitTester>();
  return obj;
}

}  // namespace templates
