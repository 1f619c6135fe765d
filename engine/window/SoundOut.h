#pragma once
// Plays through SDL2_mixer what the engine's audio sources play (engine/Audio.h). The sources stay the truth
// for what is playing: each frame a source that plays (past its delay) gets a mixer channel with its clip's
// file, at its volume, looped when it loops; a paused source pauses its channel; a stopped, restarted or
// destroyed one ends it. Without an audio device the game runs silent.

#include <map>
#include <memory>
#include <string>

#include "engine/Object.h"

struct Mix_Chunk;

namespace engine {

class Engine;
class AudioSource;

class SoundOut {
 public:
  explicit SoundOut(Engine& engine);
  ~SoundOut();
  SoundOut(const SoundOut&) = delete;
  SoundOut& operator=(const SoundOut&) = delete;

  bool isOn() const { return on_; }
  // Follows the sources; called once a frame.
  void Update();
  // Channels sounding now.
  int channelsPlaying() const;

 private:
  struct Voice {
    Handle<AudioSource> source;
    int channel = -1;
    double lastTime = 0;
    bool paused = false;
  };
  Mix_Chunk* Chunk(const std::string& clipPath);
  void Start(AudioSource& s);

  Engine& engine_;
  bool on_ = false;
  std::map<const AudioSource*, Voice> voices_;
  std::map<std::string, Mix_Chunk*> chunks_;  // null: the clip has no file
};

}  // namespace engine
