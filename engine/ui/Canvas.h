#pragma once
// Canvases: the roots that UI elements are drawn in, and the scaler that sizes a root canvas to the screen.
//
// A root canvas is one without an enabled canvas above it. In screen space it places its own object: an
// overlay canvas so that one world unit is one screen pixel (origin at the screen's bottom-left corner); a
// camera canvas in front of its camera so that it covers the camera's view. Its rectangle is the screen
// divided by the scale factor. A nested canvas inherits the root's scale; it draws with its parent's sorting
// unless it overrides sorting (a game lifts tutorial elements that way, on a sorting layer of its own).
//
// Root placement is refreshed every frame (input and late phases) and whenever Refresh is called; a change of
// screen size moves the layout at the next refresh. Which canvas is above which, and the scale, are kept
// between refreshes and looked up again only when the hierarchy (Engine::hierarchyVersion) or the screen
// changes.

#include <cstdint>
#include <string>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

class UIRect;
class CanvasScaler;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  Canvas() { MarkCanvasLink(); }
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Handle<Camera> worldCamera;  // camera canvases: the camera they fill; world canvases: the event camera
  float planeDistance = 100;
  bool pixelPerfect = false;
  bool overrideSorting = false;
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";

  bool isRootCanvas() const;
  Canvas& rootCanvas();
  const Canvas& rootCanvas() const;
  // The canvas whose sorting applies to this one: itself when root or overriding, else its parent's.
  const Canvas& sortingCanvas() const;
  int effectiveSortingOrder() const { return sortingCanvas().sortingOrder; }
  int effectiveSortingLayer() const;

  // Screen pixels per canvas unit (from the root's scaler; 1 without one).
  float scaleFactor() const;
  // The root canvas's size in canvas units (screen pixels / scale factor); a world canvas's rectangle size.
  Vec2 size() const;
  float referencePixelsPerUnit() const;
  // The camera that pointer events on this canvas are seen through (null for overlay).
  Camera* eventCamera() const;
  bool isScreenSpaceOverlay() const;

  // Places a root screen-space canvas for the current screen (no effect on other canvases).
  void Refresh();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UIRect;
  bool DrivesRect() const;  // root and in screen space: the rectangle is the screen's
  const Canvas* ParentCanvas() const;
  Vec2 placedSize_{};
  bool placed_ = false;
  // What lies above, as of the engine's hierarchy version `linksVersion_`.
  mutable uint64_t linksVersion_ = ~uint64_t{0};
  mutable const Canvas* parentCanvas_ = nullptr;
  mutable const CanvasScaler* scaler_ = nullptr;  // this object's, when enabled
  // The scale, for the screen and scaler settings it was computed with.
  struct ScaleKey {
    uint64_t version;
    int width, height;
    int mode, match;
    float constant, refX, refY, blend;
    bool operator==(const ScaleKey&) const = default;
  };
  mutable ScaleKey scaleKey_{~uint64_t{0}, 0, 0, 0, 0, 0, 0, 0, 0};
  mutable float scale_ = 1;
};

class CanvasScaler : public Component {
 public:
  CanvasScaler() { MarkCanvasLink(); }
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 = match width, 1 = match height (logarithmic blend)
  float referencePixelsPerUnit = 100;

  // The canvas scale for a screen of w x h pixels. Expand keeps the whole reference resolution on screen (the
  // smaller ratio), Shrink fills the screen with it (the larger ratio).
  float ComputeScaleFactor(float w, float h) const;

  void OnEnable() override;
};

}  // namespace engine
