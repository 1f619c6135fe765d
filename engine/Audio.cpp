/*
 * Plays clips as bookkeeping on the engine's unscaled clock: no timer runs and no sound is
 * produced here. A source stores the moment at which its position is zero, and everything about
 * progress is derived from that anchor when asked. Each change of state that takes effect is
 * reported to the mixer, which keeps a bounded log, a count per clip path and handles to the
 * sources that have played. A clip that ends by itself changes no state and leaves no record.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

// Negative while a delay runs: Play(2) at time 10 sets startAt_ to 12, so at time 11 the position
// is -1. The result means nothing for a stopped source, so callers test the state first.
double AudioSource::Position() const {
  if (state_ == State::Paused) return pausedAt_;
  return engine().clock().unscaledTime() - startAt_;
}

void AudioSource::Play(double delay) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    engine().logger().Write(LogKind::Warning, "Can not play a disabled audio source: " + ToString());
    return;
  }
  state_ = State::Playing;
  startAt_ = engine().clock().unscaledTime() + std::max(0.0, delay);
  engine().System<AudioMixer>().Record(*this, AudioRecord::Action::Play, std::max(0.0, delay));
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  pausedAt_ = Position();
  state_ = State::Paused;
  engine().System<AudioMixer>().Record(*this, AudioRecord::Action::Pause);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Moves the anchor so that the position resumes where it was: paused at 3 and resumed at time
  // 20, the start becomes 17. A pause during the delay keeps the rest of the delay the same way.
  startAt_ = engine().clock().unscaledTime() - pausedAt_;
  engine().System<AudioMixer>().Record(*this, AudioRecord::Action::UnPause);
}

void AudioSource::Stop() {
  // Must be read before state_ changes, since isPlaying() depends on it. A source whose clip has
  // already ended is stopped without a record.
  const bool sounding = isPlaying() || state_ == State::Paused;
  state_ = State::Stopped;
  if (sounding) engine().System<AudioMixer>().Record(*this, AudioRecord::Action::Stop);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip) return false;
  // state_ stays Playing after the clip ends, so the end is detected here. The epsilon absorbs
  // rounding in the summed frame times.
  return loop || Position() < clip->length - kTimeEpsilon;
}

double AudioSource::time() const {
  if (state_ == State::Stopped || !clip) return 0;
  const double p = Position();
  if (p < 0) return p;
  // The length test keeps fmod from dividing by zero. At position 9 a looping clip of length 4
  // reports 1.
  if (loop && clip->length > 0) return std::fmod(p, clip->length);
  return std::min(p, clip->length);
}

void AudioSource::OnDisable() { Stop(); }

void AudioMixer::Record(AudioSource& source, AudioRecord::Action action, double delay) {
  // Only Play adds a source, and only once, so replaying keeps its place in the order of
  // Playing().
  if (action == AudioRecord::Action::Play &&
      std::none_of(sources_.begin(), sources_.end(), [&](const Handle<AudioSource>& h) { return h.get() == &source; }))
    sources_.emplace_back(source);
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
  std::string clip = source.clip ? source.clip->path : std::string();
  // Counted before the path is moved into the record below.
  if (action == AudioRecord::Action::Play) ++playCounts_[clip];
  if (records_.size() == kRecentRecords) records_.pop_front();
  records_.push_back({action, std::move(clip), source.name(), source.volume(), source.loop, source.spatial, delay,
                      engine_.clock().unscaledTime()});
}

int AudioMixer::PlayCount(std::string_view clipPath) const {
  auto it = playCounts_.find(clipPath);
  return it == playCounts_.end() ? 0 : it->second;
}

std::vector<AudioSource*> AudioMixer::Playing() const {
  std::vector<AudioSource*> out;
  for (const Handle<AudioSource>& h : sources_)
    if (AudioSource* s = h.get(); s && s->isPlaying()) out.push_back(s);
  return out;
}

}  // namespace engine
