/*
 * Keeps the state behind the drawing components: layer order, textures by property name, line
 * points and the progress of particle effects. Nothing is drawn here; the setters store values for
 * others to read. Play, Stop and Pause of a particle effect share one walker, which applies the
 * same change to one effect or to a whole subtree, and OnUpdate then advances an effect that is
 * playing and not paused.
 */
#include "engine/Render.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void SortingLayers::Define(std::string name) {
  if (!Exists(name)) names_.push_back(std::move(name));
}

int SortingLayers::Value(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  // An unknown name gets the same value as "Default", so only Exists tells the two apart.
  return 0;
}

bool SortingLayers::Exists(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> tex) {
  auto it = textures_.find(property);
  if (it != textures_.end())
    it->second = std::move(tex);
  else
    textures_.emplace(std::string(property), std::move(tex));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }

void LineRenderer::SetPositionCount(int n) { points_.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("LineRenderer::SetPosition index " + std::to_string(index) + " out of range");
  points_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("LineRenderer::GetPosition index " + std::to_string(index) + " out of range");
  return points_[static_cast<size_t>(index)];
}

template <class F>
void ParticleEffect::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleEffect* p : gameObject().GetComponentsInChildren<ParticleEffect>(true)) f(*p);
}

void ParticleEffect::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& p) {
    p.playing_ = true;
    p.paused_ = false;
    p.time_ = 0;
    ++p.playCount_;
  });
}

void ParticleEffect::Stop(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& p) {
    p.playing_ = false;
    p.paused_ = false;
  });
}

void ParticleEffect::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& p) {
    // Pausing a stopped effect does nothing, which keeps paused_ true only while playing_ is true.
    if (p.playing_) p.paused_ = true;
  });
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleEffect::OnDisable() { Stop(false); }

void ParticleEffect::OnUpdate() {
  if (!playing_ || paused_) return;
  time_ += engine().clock().deltaTime();
  // With duration 1 and steps of 0.4 the effect ends on the third update, at about 1.2; time_
  // keeps that overshoot until Play sets it back to 0.
  if (!loop && time_ >= duration) playing_ = false;
}

}  // namespace engine
