/*
 * Mirrors the engine's audio sources onto SDL_mixer channels by polling once a frame. Update first
 * brings the voices it already holds into line with their sources or drops them, then starts a
 * voice for a playing source that has none. Start takes its chunk from a cache that Chunk fills on
 * first use and the destructor frees. If audio could not be opened, on_ stays false and Update
 * does nothing.
 */
#include "engine/window/SoundOut.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Engine.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
}

SoundOut::SoundOut(Engine& engine) : engine_(engine) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.logger().Write(LogKind::Warning, std::string("no sound: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    engine_.logger().Write(LogKind::Warning, std::string("no sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  on_ = true;
}

SoundOut::~SoundOut() {
  if (!on_) return;
  // Channels are halted before their chunks are freed, since the mixer plays straight from chunk
  // memory.
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
}

Mix_Chunk* SoundOut::Chunk(const std::string& clipPath) {
  if (auto it = chunks_.find(clipPath); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (auto file = engine_.assets().Resolve(clipPath, AssetKind::Audio)) {
    chunk = Mix_LoadWAV(file->string().c_str());
    if (!chunk) engine_.logger().Write(LogKind::Warning, "cannot play " + clipPath + ": " + Mix_GetError());
  }
  // A null result is cached too, so a clip that is absent or fails to load is looked up and logged
  // only once.
  chunks_[clipPath] = chunk;
  return chunk;
}

void SoundOut::Start(AudioSource& s) {
  Mix_Chunk* chunk = s.clip ? Chunk(s.clip->path) : nullptr;
  Voice v{Handle<AudioSource>(s), -1, s.time(), false};
  // A loop count of -1 repeats forever and 0 plays once.
  if (chunk) v.channel = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
  // Mixer volume runs from 0 to 128, so a source volume of 0.5 becomes 64.
  if (v.channel >= 0) Mix_Volume(v.channel, static_cast<int>(std::lround(s.volume() * MIX_MAX_VOLUME)));
  // The voice is stored even with channel -1, which keeps Update from trying to start it again
  // each frame.
  voices_[&s] = v;
}

void SoundOut::Update() {
  if (!on_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    AudioSource* s = v.source.get();
    const bool alive = s && (s->isPlaying() || s->isPaused());
    // Playing again from its start: the time went back (a looping source's time wraps, so only for one-shots).
    const bool restarted = alive && !s->loop && s->isPlaying() && s->time() + 1e-6 < v.lastTime;
    if (!alive || restarted) {
      if (v.channel >= 0) Mix_HaltChannel(v.channel);
      // A restarted source loses its voice here, so the loop below can start it afresh in the same
      // call.
      it = voices_.erase(it);
      continue;
    }
    if (v.channel >= 0) {
      if (s->isPaused() && !v.paused) Mix_Pause(v.channel);
      if (!s->isPaused() && v.paused) Mix_Resume(v.channel);
      Mix_Volume(v.channel, static_cast<int>(std::lround(s->volume() * MIX_MAX_VOLUME)));
    }
    v.paused = s->isPaused();
    v.lastTime = s->time();
    ++it;
  }
  for (AudioSource* s : engine_.System<AudioMixer>().Playing())
    if (!voices_.count(s) && s->time() >= 0) Start(*s);
}

int SoundOut::channelsPlaying() const { return on_ ? Mix_Playing(-1) : 0; }

}  // namespace engine
