#pragma once
// Audio stand-in: sources play clips in real time (audio is not slowed by the time scale) and a mixer records
// each play, pause and stop (the most recent ones, and how often each clip started). Headless nothing sounds; a real
// back end reads the mixer's playing sources.
//
// A source plays for its clip's length (from the audio clip list, Assets::ClipLength) after its delay, or
// until stopped when it loops. isPlaying() is true from Play (also during the delay) until the clip ends,
// is stopped or paused. Play restarts the clip from its beginning. A source whose object becomes inactive,
// or that is disabled, stops, and such a source does not play (a warning is logged); a destroyed source is
// gone from the mixer.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool spatial = false;  // a 3-D source placed at its object; 2-D otherwise

  float volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float v);

  // Starts the clip from its beginning after `delay` seconds (nothing without a clip).
  void Play(double delay = 0);
  void Pause();
  void UnPause();
  void Stop();

  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip (negative during the delay; wraps for a looping source).
  double time() const;

  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  enum class State { Stopped, Playing, Paused };
  double Position() const;  // seconds since the clip's start, loops not wrapped
  State state_ = State::Stopped;
  float volume_ = 1;
  double startAt_ = 0;  // real time at which position 0 plays
  double pausedAt_ = 0;
};

struct AudioRecord {
  enum class Action { Play, Pause, UnPause, Stop };
  Action action;
  std::string clip;    // resource path of the clip
  std::string source;  // name of the source's object
  float volume = 1;
  bool loop = false;
  bool spatial = false;
  double delay = 0;
  double at = 0;  // real time of the call
};

// Records what the sources of one engine do. Memory stays flat however long the game plays: the record keeps
// the last kRecentRecords calls, and the play counts one number per clip.
class AudioMixer : public EngineSystem {
 public:
  static constexpr size_t kRecentRecords = 256;

  explicit AudioMixer(Engine& engine) : engine_(engine) {}

  void Record(AudioSource& source, AudioRecord::Action action, double delay = 0);
  // The most recent calls, oldest first.
  const std::deque<AudioRecord>& records() const { return records_; }
  void ClearRecords() {
    records_.clear();
    playCounts_.clear();
  }
  // How many times a clip was started (since the last ClearRecords).
  int PlayCount(std::string_view clipPath) const;
  // Live sources playing now, in the order they first played.
  std::vector<AudioSource*> Playing() const;

 private:
  Engine& engine_;
  std::deque<AudioRecord> records_;
  std::map<std::string, int, std::less<>> playCounts_;
  std::vector<Handle<AudioSource>> sources_;
};

}  // namespace engine
