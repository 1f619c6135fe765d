/*
 * Finds the main camera, converts between screen and world coordinates, and shakes a transform.
 * Cameras enter a per-engine list when enabled and leave it when disabled, so a lookup walks only
 * that list. The two conversions are inverses built on the same units-per-pixel scale. The shake
 * remembers the offset it last added to the local position, and takes exactly that off before it
 * adds a new one or stops.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Current.h"
#include "engine/Engine.h"

namespace engine {

namespace {

// Turns counterclockwise for positive degrees: (1, 0) by 90 becomes about (0, 1). Zero returns the
// input exactly, without trigonometric rounding.
Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

namespace {

// The enabled cameras, so that the per-frame main-camera lookups need not scan every component.
class CameraList : public EngineSystem {
 public:
  explicit CameraList(Engine&) {}
  // Appending without duplicates keeps the order of enabling, which decides between several tagged
  // cameras. One that is disabled and enabled again goes to the end.
  void Add(Camera& c) {
    Handle<Camera> h(c);
    if (std::find(cams_.begin(), cams_.end(), h) == cams_.end()) cams_.push_back(h);
  }
  // Also sweeps out handles whose camera has died.
  void Remove(Camera& c) {
    Handle<Camera> h(c);
    std::erase_if(cams_, [&](const Handle<Camera>& x) { return !x || x == h; });
  }
  Camera* Main() const {
    // The tag is read at each lookup, so retagging an enabled camera takes effect without
    // registering it again.
    for (const auto& h : cams_)
      if (Camera* c = h.get(); c && c->isActiveAndEnabled() && c->gameObject().tag == Camera::kMainCameraTag) return c;
    return nullptr;
  }

 private:
  std::vector<Handle<Camera>> cams_;
};

}  // namespace

Camera* Camera::Main() { return Main(Current()); }

Camera* Camera::Main(Engine& engine) { return engine.System<CameraList>().Main(); }

void Camera::OnEnable() { engine().System<CameraList>().Add(*this); }
void Camera::OnDisable() { engine().System<CameraList>().Remove(*this); }

// The minimum of one pixel, here and for the height, keeps the divisions in aspect() and
// UnitsPerPixel() away from zero.
int Camera::pixelWidth() const { return std::max(1, engine().app().screenWidth); }
int Camera::pixelHeight() const { return std::max(1, engine().app().screenHeight); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::UnitsPerPixel() const { return 2.0f * orthographicSize / static_cast<float>(pixelHeight()); }

// Scales the distance from the screen centre, turns it with the camera, then adds the camera's
// position. With size 5 and 1000 pixels of height a pixel is 0.01 units, so y = 700 lies 2 units
// above the centre of an unrotated camera.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const float upp = UnitsPerPixel();
  const Vec2 fromCentre{(screen.x - pixelWidth() * 0.5f) * upp, (screen.y - pixelHeight() * 0.5f) * upp};
  const Vec2 turned = Rotate(fromCentre, transform().rotationZ());
  const Vec3 p = transform().position();
  return {p.x + turned.x, p.y + turned.y, p.z + screen.z};
}

// Undoes ScreenToWorldPoint in reverse order: position off first, then the opposite rotation, then
// the scale. Rotating before the subtraction would turn the point about the world origin.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 p = transform().position();
  const Vec2 turned = Rotate({world.x - p.x, world.y - p.y}, -transform().rotationZ());
  const float upp = UnitsPerPixel();
  return {turned.x / upp + pixelWidth() * 0.5f, turned.y / upp + pixelHeight() * 0.5f, world.z - p.z};
}

// --- CameraShake ---

CameraShake* CameraShake::Find(std::string_view objectName) {
  for (CameraShake* s : Current().FindObjectsOfType<CameraShake>())
    if (s->name() == objectName) return s;
  return nullptr;
}

// Negative fade times count as zero; with both zero the shake is dropped at the next late update
// without moving anything. The two seeds start the axes at different points of the noise, and
// drawing them advances the engine's shared random generator.
void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  Request r{magnitude, roughness, std::max(0.0f, fadeInTime), std::max(0.0f, fadeOutTime), engine().clock().time()};
  history_.push_back(r);
  Random& rnd = engine().random();
  active_.push_back(Active{r, rnd.Range(0.0f, 1000.0f), rnd.Range(0.0f, 1000.0f)});
}

// Clearing applied_ makes a second call harmless, as there is then no offset left to subtract.
void CameraShake::StopAll() {
  active_.clear();
  transform().SetLocalPosition(transform().localPosition() - applied_);
  applied_ = {};
}

void CameraShake::OnDisable() { StopAll(); }

void CameraShake::OnLateUpdate() {
  const double now = engine().clock().time();
  const double dt = engine().clock().deltaTime();
  Vec3 offset{};
  // One pass both drops finished shakes and sums the offsets of the rest.
  std::erase_if(active_, [&](Active& a) {
    const double age = now - a.req.startTime;
    const double length = static_cast<double>(a.req.fadeInTime) + a.req.fadeOutTime;
    if (age >= length) return true;
    double strength;
    // With a fade-in of 0.5 and a fade-out of 1, the strength is 0.5 at age 0.25, 1 at 0.5 and 0.5
    // again at 1. A zero fade-in never enters the first branch, so it is never a divisor.
    if (age < a.req.fadeInTime)
      strength = age / a.req.fadeInTime;
    else
      strength = a.req.fadeOutTime > 0 ? 1.0 - (age - a.req.fadeInTime) / a.req.fadeOutTime : 0.0;
    // Uses the scaled delta, so a time scale of zero freezes the motion along with the shake's
    // age.
    a.phase += dt * a.req.roughness;
    // Smooth pseudo-noise in [-1, 1] per axis: two incommensurate sines keep the motion from repeating.
    const double px = a.phase + a.seedX, py = a.phase + a.seedY;
    // The weights 0.6 and 0.4 add up to 1, which bounds the sum.
    const float nx = static_cast<float>(0.6 * std::sin(px * 2.1) + 0.4 * std::sin(px * 5.3));
    const float ny = static_cast<float>(0.6 * std::sin(py * 2.3) + 0.4 * std::sin(py * 4.7));
    const float m = a.req.magnitude * static_cast<float>(strength);
    offset = offset + Vec3{nx * m * positionInfluence.x, ny * m * positionInfluence.y, 0};
    return false;
  });
  // Swaps the old offset for the new one and keeps other movement: at 10.2 with 0.2 applied, a new
  // offset of 0.1 gives 10.1.
  transform().SetLocalPosition(transform().localPosition() - applied_ + offset);
  applied_ = offset;
}

}  // namespace engine
