#pragma once
// What the world shows, as plain data: sprite renderers, sprite masks, line renderers, particle effects and
// 3-D text meshes. Headless runs only keep the state the game sets; a window front end draws the same
// components later. Draw order: sorting layer (see SortingLayers), then sorting order, then z.
//
// Run-time textures and sprites made from a texture rectangle are engine::Texture and Sprite::Create
// (engine/Assets.h).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

// The named sorting layers, lowest first. "Default" exists from the start; the game defines its own above it
// (EngineOptions::sortingLayers, or Define). An unknown name sorts as "Default".
class SortingLayers : public EngineSystem {
 public:
  explicit SortingLayers(Engine&) {}
  // Appends a layer above the existing ones (no effect when it exists).
  void Define(std::string name);
  // 0 for "Default"; higher draws later.
  int Value(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::vector<std::string> names_{"Default"};
};

// A material instance: a colour (its alpha is the material alpha that fades use) and named textures
// ("_MainTex" is the main texture, "_Mask" the particle mask).
struct Material {
  static constexpr std::string_view kMainTexture = "_MainTex";

  std::string name;
  Color color = Color::White();

  void SetTexture(std::string_view property, std::shared_ptr<Texture> tex);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  bool HasTexture(std::string_view property) const;
  std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<Texture> tex) { SetTexture(kMainTexture, std::move(tex)); }
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

 private:
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

// Base of everything drawn in the world. The component's enabled flag is the renderer's enabled flag.
class Renderer : public Component {
 public:
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  // Whether the renderer would be drawn: enabled and its object active.
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  Material material_;
};

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false, flipY = false;
  // None: shown regardless of masks; VisibleInsideMask: only inside sprite masks.
  MaskInteraction maskInteraction = MaskInteraction::None;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

// Clips sprites whose mask interaction asks for it to the opaque pixels of its sprite.
class SpriteMask : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  float alphaCutoff = 0.2f;
};

// A poly-line through its points; the game uses two points with a start and end width.
class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  float startWidth = 1, endWidth = 1;
  Color startColor = Color::White(), endColor = Color::White();

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetWidth(float w) { startWidth = endWidth = w; }

 private:
  std::vector<Vec3> points_{Vec3{}, Vec3{}};
};

// The renderer of a particle effect: its material carries the textures ("_Mask", main texture).
class ParticleRenderer : public Renderer {};

// A particle effect as state: playing or not, for how long, how often it was started. It plays by itself
// when its object becomes active (playOnAwake) and stops when the object is hidden. A non-looping effect
// stops after `duration` seconds of game time.
class ParticleEffect : public Component {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;

  // Restarts the effect (and, with withChildren, every particle effect below it).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Pause(bool withChildren = true);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_; }
  // Seconds of game time since the last start.
  double time() const { return time_; }
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  int playCount_ = 0;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Text drawn in the world (the 3-D text mesh).
class TextMesh : public Renderer {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 0;  // 0: the font's default
  float characterSize = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

}  // namespace engine
