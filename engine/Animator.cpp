/*
 * Advances named states on layers and named clips by the engine clock's frame time. Play picks
 * what runs, and OnUpdate then moves its time. An Animator counts in runs through the state, while
 * a ClipPlayer counts in seconds and has at most one clip started by its own Play at a time.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

// Creates missing layers up to the index and takes a negative one as 0. Growing the vector may
// move the layers, so a returned reference holds only until the next growth.
Animator::Layer& Animator::LayerAt(int layer) {
  const size_t index = static_cast<size_t>(std::max(layer, 0));
  if (layers_.size() <= index) layers_.resize(index + 1);
  return layers_[index];
}

void Animator::AddState(std::string name, double length, int layer) {
  LayerAt(layer).states[std::move(name)] = std::max(length, 0.0);
}

bool Animator::HasState(std::string_view name, int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return false;
  return layers_[static_cast<size_t>(layer)].states.contains(name);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!HasState(state, layer)) {
    LogWarning("Animator on " + gameObject().ToString() + ": no state \"" + std::string(state) + "\" on layer " +
               std::to_string(layer));
    return;
  }
  Layer& l = LayerAt(layer);
  // Set only after HasState, and states are never removed, so the lookups of current elsewhere
  // need no check for a missing entry.
  l.current = std::string(state);
  l.normalizedTime = normalizedTime;
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
  const Layer& l = layers_[static_cast<size_t>(layer)];
  if (l.current.empty()) return {};
  return {l.current, l.states.find(l.current)->second, l.normalizedTime};
}

void Animator::OnUpdate() {
  const double dt = engine().clock().deltaTime() * speed;
  for (Layer& l : layers_) {
    if (l.current.empty()) continue;
    const double length = l.states.find(l.current)->second;
    // A state of length 0 stays where Play put it, which avoids a division by zero. With length 2
    // and dt 0.5, each frame adds 0.25.
    if (length > 0) l.normalizedTime += dt / length;
  }
}

void ClipPlayer::AddClip(std::string name, double length, bool loop) {
  // Adding a known name changes only length and loop; its time, speed and playing flag carry on.
  if (AnimationState* s = GetState(name)) {
    s->length = std::max(length, 0.0);
    s->loop = loop;
    return;
  }
  AnimationState s;
  s.name = std::move(name);
  s.length = std::max(length, 0.0);
  s.loop = loop;
  // May move the states, so pointers from GetState must not be kept across this call.
  states_.push_back(std::move(s));
}

AnimationState* ClipPlayer::GetState(std::string_view name) {
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* ClipPlayer::GetState(std::string_view name) const {
  for (const AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool ClipPlayer::Play() { return Play(clip); }

bool ClipPlayer::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  if (!target) {
    LogWarning("ClipPlayer on " + gameObject().ToString() + ": no clip \"" + std::string(name) + "\"");
    return false;
  }
  // The target is left out, so playing a clip that already runs does not restart it.
  for (AnimationState& s : states_)
    if (&s != target && s.playing) {
      s.playing = false;
      s.time = 0;
    }
  // Without this, a finished clip would be stopped again by the next OnUpdate.
  if (!target->loop && target->time >= target->length) target->time = 0;
  target->playing = true;
  return true;
}

void ClipPlayer::Stop() {
  for (AnimationState& s : states_) {
    s.playing = false;
    s.time = 0;
  }
}

void ClipPlayer::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    s->playing = false;
    s->time = 0;
  }
}

void ClipPlayer::Rewind() {
  for (AnimationState& s : states_) s.time = 0;
}

void ClipPlayer::Rewind(std::string_view name) {
  if (AnimationState* s = GetState(name)) s->time = 0;
}

bool ClipPlayer::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.playing; });
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  const AnimationState* s = GetState(name);
  return s && s->playing;
}

void ClipPlayer::OnUpdate() {
  const double dt = engine().clock().deltaTime();
  for (AnimationState& s : states_) {
    if (!s.playing) continue;
    s.time += dt * s.speed;
    // A looping clip's time is not wrapped: it runs on past length.
    if (s.loop) continue;
    if (s.time >= s.length) {
      s.time = s.length;  // holds its last pose
      s.playing = false;
    }
  }
}

}  // namespace engine
