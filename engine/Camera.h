#pragma once
// Orthographic cameras and the camera shake.
//
// Screen coordinates are pixels of Application::screenWidth x screenHeight with the origin at the bottom-left
// corner. A camera looks down +z and shows 2 x orthographicSize world units vertically, centred on its world
// position; the visible width follows the screen's aspect. Its z rotation turns the view. Perspective
// projection is not modelled: every camera of the game is orthographic.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

class Engine;

class Camera : public Component {
 public:
  // The tag that marks the main camera.
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  float orthographicSize = 5;  // half the visible height in world units
  float depth = 0;             // draw order of cameras: higher draws later (on top)
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  int cullingMask = -1;

  // The active and enabled camera enabled first among those whose object is tagged "MainCamera", or null.
  static Camera* Main();
  static Camera* Main(Engine& engine);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Screen pixels (z = distance in front of the camera) to world units, and back (z = distance in front).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // World units per screen pixel.
  float UnitsPerPixel() const;

  void OnEnable() override;
  void OnDisable() override;
};

// Shakes the transform of its object (the camera) for a while, then puts it back. Each ShakeOnce adds one
// shake: its strength rises over fadeInTime, holds, and fades out over fadeOutTime (a zero fade-in starts at
// full strength; the hold ends at once, so a shake lasts fadeIn + fadeOut seconds of game time). Magnitude is
// the peak offset in world units times `positionInfluence`; roughness is the number of direction changes a
// second. Shakes run in the object's late update and add to whatever else moves the camera. Every request is
// recorded in `history` for tests and tools.
class CameraShake : public Component {
 public:
  struct Request {
    float magnitude, roughness, fadeInTime, fadeOutTime;
    double startTime;  // game time
  };

  Vec3 positionInfluence{0.15f, 0.15f, 0};

  // The live shaker on the object of that name ("Main Camera"), or null.
  static CameraShake* Find(std::string_view objectName);

  void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  // Ends every shake at once and removes the offset.
  void StopAll();

  int activeShakeCount() const { return static_cast<int>(active_.size()); }
  const std::vector<Request>& history() const { return history_; }
  // The offset applied at the last late update.
  Vec3 currentOffset() const { return applied_; }

  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  struct Active {
    Request req;
    float seedX, seedY;
    double phase = 0;
  };
  std::vector<Active> active_;
  std::vector<Request> history_;
  Vec3 applied_{};
};

}  // namespace engine
