#pragma once
// UI graphics: images, raw images, texts, and the base class for graphics that build their own mesh.
//
// A graphic draws inside its object's UIRect, in the nearest enabled canvas above it. Its mesh (vertices in
// the rectangle's local space) is rebuilt when it changed: in the frame's late phase, or when mesh() is read.
// A subclass draws something else by overriding PopulateMesh, calling SetVerticesDirty when its geometry
// changes, and may refine which pointer hits it accepts with AcceptsHit.
//
// Pointer hits: a graphic can be hit when it is active and enabled, is a raycast target, the point lies in
// its rectangle and inside every enabled RectMask above it, and AcceptsHit agrees. Its alpha does not matter
// (an invisible image still catches taps). Only canvases that carry a PointerHitTester are tested (see
// engine/ui/EventSystem.h).

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Types.h"

namespace engine {

class Camera;
class Canvas;
class UIRect;

struct UIVertex {
  Vec3 position;
  Color color = Color::White();
  Vec2 uv;
  constexpr bool operator==(const UIVertex&) const = default;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;  // triangles, three per entry

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int AddVertex(Vec3 position, Color color, Vec2 uv = {}) {
    vertices.push_back({position, color, uv});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
  // A quad from the lower-left and upper-right corners: vertices lower-left, upper-left, upper-right,
  // lower-right, triangles (0, 1, 2) and (2, 3, 0).
  void AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c);
  float alpha() const { return color_.a; }
  void SetAlpha(float a);
  bool raycastTarget = true;

  UIRect& rectTransform() const;
  // The nearest enabled canvas on this object or above it, or null.
  Canvas* canvas() const;

  // Whether a pointer at a screen point, seen through eventCamera, hits this graphic (see the top).
  bool Raycast(Vec2 screen, const Camera* eventCamera) const;

  void SetVerticesDirty();
  bool verticesDirty() const { return dirty_; }
  // The current mesh, rebuilt first when it changed.
  const UIMesh& mesh();
  int meshRebuildCount() const { return rebuilds_; }
  void RebuildMesh();

  void OnEnable() override { SetVerticesDirty(); }

 protected:
  // The mesh hook: the default draws the rectangle in the graphic's colour.
  virtual void PopulateMesh(UIMesh& mesh) const;
  // The hit-test hook, asked after the rectangle test: the default accepts every point.
  virtual bool AcceptsHit(Vec2 /*screen*/, const Camera* /*eventCamera*/) const { return true; }

 private:
  friend class UISystem;
  Color color_ = Color::White();
  UIMesh mesh_;
  Rect builtRect_{};
  bool dirty_ = true;
  bool queued_ = false;  // waiting in the UI system's rebuild list
  int rebuilds_ = 0;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical };
  // Fill origin: 0 = left (horizontal) or bottom (vertical), 1 = right or top.

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s);
  std::shared_ptr<Sprite> overrideSprite() const { return override_; }
  void SetOverrideSprite(std::shared_ptr<Sprite> s);
  // The override sprite when set, else the sprite.
  std::shared_ptr<Sprite> activeSprite() const { return override_ ? override_ : sprite_; }

  Type type() const { return type_; }
  void SetType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // clamped to [0, 1]

  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;
  // Sizes the rectangle to the active sprite's pixel size (anchors collapse to anchorMin); nothing without a
  // sprite.
  void SetNativeSize();

 protected:
  void PopulateMesh(UIMesh& mesh) const override;

 private:
  std::shared_ptr<Sprite> sprite_, override_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t);
  Rect uvRect() const { return uv_; }
  void SetUvRect(Rect r);
  // Sizes the rectangle to the texture's pixel size.
  void SetNativeSize();

 protected:
  void PopulateMesh(UIMesh& mesh) const override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uv_{0, 0, 1, 1};
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  std::string font = "Default";
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;

 protected:
  // Headless: one quad over the rectangle when there is text (glyphs come with the window front end).
  void PopulateMesh(UIMesh& mesh) const override;

 private:
  std::string text_;
};

// Effects drawn behind a graphic's shape: an outline around it and a drop shadow.
class GraphicEffect : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  float alpha() const { return effectColor.a; }
  void SetAlpha(float a) { effectColor.a = a; }
};

class Outline : public GraphicEffect {};
class Shadow : public GraphicEffect {};

// Clips the UI below it to its rectangle: drawing, and pointer hits (a scroll view's viewport).
class RectMask : public Component {};

}  // namespace engine
