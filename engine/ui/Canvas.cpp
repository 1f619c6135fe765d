/*
 * Places screen-space root canvases on the screen and answers questions about scale, size, sorting
 * and event camera for any canvas in the tree. Most answers come from the topmost enabled canvas,
 * reached by following parent links; sorting stops earlier, at the first canvas that overrides it.
 * The links and the scale sit in mutable caches, so const getters can refill them. Refresh takes
 * the scale factor first, then sets the transform, then the rectangle.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace engine {

const Canvas* Canvas::ParentCanvas() const {
  const uint64_t version = engine().hierarchyVersion();
  // Both links are refilled together when the hierarchy version has moved, so callers may read
  // scaler_ directly once ParentCanvas has run on that canvas.
  if (linksVersion_ != version) {
    parentCanvas_ = nullptr;
    // The walk starts at the parent and passes over disabled canvases, so a canvas whose ancestors
    // are all disabled counts as a root.
    for (Transform* t = transform().parent(); t && !parentCanvas_; t = t->parent())
      if (const Canvas* p = t->gameObject().GetComponent<Canvas>(); p && p->enabled()) parentCanvas_ = p;
    const CanvasScaler* s = gameObject().GetComponent<CanvasScaler>();
    scaler_ = s && s->enabled() ? s : nullptr;
    linksVersion_ = version;
  }
  return parentCanvas_;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

const Canvas& Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (const Canvas* p = c->ParentCanvas()) c = p;
  return *c;
}

Canvas& Canvas::rootCanvas() { return const_cast<Canvas&>(std::as_const(*this).rootCanvas()); }

const Canvas& Canvas::sortingCanvas() const {
  const Canvas* c = this;
  // With root A, overriding child B and grandchild C, both B and C sort as B.
  while (!c->overrideSorting) {
    const Canvas* p = c->ParentCanvas();
    if (!p) break;
    c = p;
  }
  return *c;
}

int Canvas::effectiveSortingLayer() const {
  return engine().System<SortingLayers>().Value(sortingCanvas().sortingLayerName);
}

bool Canvas::isScreenSpaceOverlay() const {
  const Canvas& root = rootCanvas();
  // A camera canvas without a camera counts as overlay; Refresh makes the same choice when it
  // places one.
  return root.renderMode == RenderMode::ScreenSpaceOverlay ||
         (root.renderMode == RenderMode::ScreenSpaceCamera && !root.worldCamera);
}

bool Canvas::DrivesRect() const { return enabled() && renderMode != RenderMode::WorldSpace && isRootCanvas(); }

float Canvas::scaleFactor() const {
  const Canvas& root = rootCanvas();
  if (root.renderMode == RenderMode::WorldSpace) return 1;
  const CanvasScaler* s = root.scaler_;  // current: rootCanvas() refreshed the links
  if (!s) return 1;
  const Application& app = engine().app();
  // The scaler's fields are public and change without notice, so the key compares their values on
  // each call. The hierarchy version is included because the links may then lead to another
  // scaler.
  const ScaleKey key{engine().hierarchyVersion(),
                     app.screenWidth,
                     app.screenHeight,
                     static_cast<int>(s->uiScaleMode),
                     static_cast<int>(s->screenMatchMode),
                     s->scaleFactor,
                     s->referenceResolution.x,
                     s->referenceResolution.y,
                     s->matchWidthOrHeight};
  if (!(key == root.scaleKey_)) {
    root.scale_ = s->ComputeScaleFactor(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
    root.scaleKey_ = key;
  }
  return root.scale_;
}

Vec2 Canvas::size() const {
  const Canvas& root = rootCanvas();
  if (root.renderMode == RenderMode::WorldSpace) {
    const UIRect* r = root.gameObject().GetComponent<UIRect>();
    return r ? r->size() : Vec2{};
  }
  const float sf = scaleFactor();
  const Application& app = engine().app();
  // A scale of zero or less gives an empty size instead of a division by zero. Otherwise 1920 x
  // 1080 pixels at scale 1.5 give 1280 x 720 units.
  if (sf <= 0) return {};
  return {static_cast<float>(app.screenWidth) / sf, static_cast<float>(app.screenHeight) / sf};
}

float Canvas::referencePixelsPerUnit() const {
  const CanvasScaler* s = rootCanvas().scaler_;
  return s ? s->referencePixelsPerUnit : 100.0f;
}

Camera* Canvas::eventCamera() const {
  const Canvas& root = rootCanvas();
  switch (root.renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root.worldCamera.get();
    case RenderMode::WorldSpace:
      return root.worldCamera ? root.worldCamera.get() : Camera::Main(engine());
  }
  return nullptr;
}

void Canvas::Refresh() {
  if (!DrivesRect()) return;
  UIRect& rect = RectOf(gameObject());
  const Application& app = engine().app();
  const float sf = scaleFactor();
  Transform& t = transform();
  const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::One();
  // The scale is wanted in world terms, so the parent's is divided out: 2 under a parent of 0.5
  // becomes 4. A zero parent axis leaves the value undivided.
  auto localScaleFor = [&](float worldScale) {
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    return Vec3{div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(worldScale, parentScale.z)};
  };
  const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  if (cam) {
    const Vec3 cp = cam->transform().position();
    t.SetPosition({cp.x, cp.y, cp.z + planeDistance});
    t.SetRotationZ(cam->transform().rotationZ());
    // One canvas unit covers sf pixels, so at sf 2 and 0.01 world units per pixel it is 0.02 world
    // units wide.
    t.SetLocalScale(localScaleFor(sf * cam->UnitsPerPixel()));
  } else {
    // The pivot is the centre, so half the screen size puts the bottom-left corner at the origin.
    // The object's own z is kept.
    t.SetPosition({app.screenWidth * 0.5f, app.screenHeight * 0.5f, t.position().z});
    t.SetRotationZ(0);
    t.SetLocalScale(localScaleFor(sf));
  }
  const Vec2 newSize = size();
  // The rectangle is rewritten just when the size differs. placed_ forces the first write even for
  // a zero size, which would equal the initial placedSize_.
  if (!placed_ || newSize != placedSize_) {
    rect.ChangeKeepingLayout([&] {
      rect.anchorMin_ = {0, 0};
      rect.anchorMax_ = {0, 0};
      rect.pivot_ = {0.5f, 0.5f};
      rect.sizeDelta_ = newSize;
      placedSize_ = newSize;
    });
    placed_ = true;
  }
}

void Canvas::OnCreate() {
  RectOf(gameObject());
  Refresh();
}

void Canvas::OnEnable() {
  engine().System<UISystem>().AddCanvas(*this);
  Refresh();
}

void Canvas::OnDisable() { engine().System<UISystem>().RemoveCanvas(*this); }

// --- CanvasScaler ---

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float rx = w / referenceResolution.x, ry = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(rx, ry);
    case ScreenMatchMode::Shrink:
      return std::max(rx, ry);
    case ScreenMatchMode::MatchWidthOrHeight: {
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Blending logarithms makes opposite ratios cancel: with rx 2, ry 0.5 and m 0.5 the result
      // is 1, where a plain average would give 1.25.
      return std::exp2(std::log2(rx) * (1 - m) + std::log2(ry) * m);
    }
  }
  return 1;
}

void CanvasScaler::OnEnable() {
  // Applies the scaler at once; Refresh returns early if the canvas is nested, disabled or in
  // world space.
  if (Canvas* c = gameObject().GetComponent<Canvas>()) c->Refresh();
}

}  // namespace engine
