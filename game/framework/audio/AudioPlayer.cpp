/*
 * Plays clips on engine sources and fades their volume. A play call finds or creates an asset, and
 * PlayClip then asks the repeat guard, fetches the clip and starts it; music calls also add a fade
 * through AddFade. UpdateFade, called every frame by the manager, steps the fades and runs the
 * callbacks that change, pause or stop a clip once it is silent. An asset has at most one fade,
 * and adding another first runs the callbacks of the one it replaces. Until a fade ends, playState
 * can differ from what the source is doing.
 */
#include "game/framework/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/audio/AudioPlayManager.h"

// --- AudioAsset ---

void AudioAsset::SetTotleVolume(float v) {
  totleVolume_ = v;
  ResetVolume();
}

void AudioAsset::SetVolumeScale(float v) {
  volumeScale_ = std::clamp(v, 0.0f, 1.0f);
  ResetVolume();
}

void AudioAsset::ResetVolume() { SetSourceVolume(totleVolume_ * volumeScale_); }

float AudioAsset::SourceVolume() const {
  const engine::AudioSource* source = audioSource.get();
  return source ? source->volume() : 0.0f;
}

void AudioAsset::SetSourceVolume(float v) {
  if (engine::AudioSource* source = audioSource.get()) source->SetVolume(v);
}

void AudioAsset::Play(float delay) {
  engine::AudioSource* source = audioSource.get();
  if (!source || !source->clip) return;
  source->Play(delay);
  playState = AudioPlayState::Playing;
}

void AudioAsset::Resume() {
  engine::AudioSource* source = audioSource.get();
  if (!source || !source->isPaused()) return Play(0);
  source->UnPause();
  playState = AudioPlayState::Playing;
}

void AudioAsset::Pause() {
  engine::AudioSource* source = audioSource.get();
  // A source that has ended or never started is left alone; otherwise a finished sound would be
  // marked as paused and CheckState would never free it.
  if (!source || !source->clip || !source->isPlaying()) return;
  source->Pause();
  playState = AudioPlayState::Pause;
}

void AudioAsset::Stop() {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  source->Stop();
  playState = AudioPlayState::Stop;
}

void AudioAsset::CheckState() {
  const engine::AudioSource* source = audioSource.get();
  // An ended and a paused source both report that they are not playing; playState tells them
  // apart.
  if (!source || (!source->isPlaying() && playState != AudioPlayState::Pause)) playState = AudioPlayState::Stop;
}

// --- AudioPlayerBase ---

AudioPlayerBase::AudioPlayerBase(AudioPlayManager& owner) : mono(&owner) {}

// The source is a component of owner and goes when owner is destroyed; the asset holds only a
// handle to it.
std::shared_ptr<AudioAsset> AudioPlayerBase::CreateAudioAsset(engine::GameObject& owner, bool spatial, float volume) {
  auto au = std::make_shared<AudioAsset>();
  engine::AudioSource& source = owner.AddComponent<engine::AudioSource>();
  source.spatial = spatial;
  au->audioSource = &source;
  au->SetTotleVolume(volume);
  return au;
}

// Callers or a running fade may still hold the asset. With the handle cleared, its play, pause and
// volume calls find no source and do nothing, and the fade runs out by itself on tempVolume.
void AudioPlayerBase::DestroySource(AudioAsset& au) {
  if (engine::AudioSource* source = au.audioSource.get()) {
    source->Stop();
    source->engine().Destroy(*source);
  }
  au.audioSource.reset();
}

// Drops stopped assets from the front until the limit is met; playing and paused ones stay even
// above it. With a limit of 2 and [stopped, playing, stopped, playing], both stopped ones go and
// the walk ends at size 2. A negative limit counts as 0.
void AudioPlayerBase::ClearMoreAudioAsset(std::vector<std::shared_ptr<AudioAsset>>& list) {
  const size_t keep = static_cast<size_t>(std::max(0, maxSFXAudioAssetNum));
  for (size_t i = 0; i < list.size() && list.size() > keep;) {
    AudioAsset& au = *list[i];
    au.CheckState();
    if (au.playState == AudioPlayState::Stop) {
      DestroySource(au);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// A refused start leaves the asset with its old clip, name and scale. Otherwise the clip has to be
// set before Play, which does nothing without one. SetVolumeScale then writes the full volume to
// the source, which is why FadeOut2InStep silences it again after its callback.
void AudioPlayerBase::PlayClip(AudioAsset& au, const std::string& name, bool isLoop, float volumeScale, float delay,
                               bool nowPlay) {
  if (!nowPlay && !AudioPlayManager::PassRepeatGuard(name)) return;
  au.assetName = name;
  if (engine::AudioSource* source = au.audioSource.get()) {
    source->clip = AudioPlayManager::GetAudioClip(name);
    source->loop = isLoop;
  }
  au.Play(delay);
  au.SetVolumeScale(volumeScale);
}

VolumeFadeData* AudioPlayerBase::FindFade(const AudioAsset& au) {
  for (auto& [asset, fade] : fadeData)
    if (asset.get() == &au) return fade.get();
  return nullptr;
}

// Gives the asset its one fade entry: a running entry is reused in place, else a finished one is
// taken from catcheData, else a new one is made.
void AudioPlayerBase::AddFade(const std::shared_ptr<AudioAsset>& au, VolumeFadeType fadeType, float fadeTime,
                              float delay, AudioAssetCallback fadeCompleteCallBack,
                              AudioAssetCallback fadeOutCompleteCallBack) {
  std::shared_ptr<VolumeFadeData> fade;
  for (auto& [asset, f] : fadeData)
    if (asset == au) fade = f;
  if (fade) {
    // The pending fade's completions run first (a queued music change starts its clip here).
    AudioAssetCallback outDone = std::move(fade->fadeOutCompleteCallBack);
    AudioAssetCallback done = std::move(fade->fadeCompleteCallBack);
    // Emptied before the calls: a callback that adds a fade for the same asset comes back here and
    // must not run them again.
    fade->fadeOutCompleteCallBack = nullptr;
    fade->fadeCompleteCallBack = nullptr;
    if (outDone) outDone(*au);
    if (done) done(*au);
  } else {
    if (!catcheData.empty()) {
      fade = std::move(catcheData.front());
      catcheData.pop_front();
    } else {
      fade = std::make_shared<VolumeFadeData>();
    }
    fadeData.emplace_back(au, fade);
  }
  fade->au = au;
  fade->fadeType = fadeType;
  fade->fadeCompleteCallBack = std::move(fadeCompleteCallBack);
  fade->fadeOutCompleteCallBack = std::move(fadeOutCompleteCallBack);
  // Avoids a division by zero. At 0.000001 a step of 0.016 s lowers a fade-out by 16000 times its
  // target, so it ends in one step.
  fade->fadeTime = fadeTime <= 0 ? 0.000001f : fadeTime;
  fade->fadeState = fadeType == VolumeFadeType::FadeIn ? VolumeFadeStateType::FadeIn : VolumeFadeStateType::FadeOut;
  // Read after the old callbacks, because they may change the volume; an interrupted fade goes on
  // from where the source is now.
  fade->tempVolume = au->SourceVolume();
  fade->delayTime = delay;
}

// The target is worked out anew in each step, so a volume change during the fade is followed. With
// target 0.8 and fadeTime 0.5 the volume rises by 3.2 a second and gets from 0 to 0.8 in 0.25 s;
// from a higher start it takes less.
bool AudioPlayerBase::FadeInStep(VolumeFadeData& fade, float dt) {
  AudioAsset& au = *fade.au;
  const float target = au.TotleVolume() * au.VolumeScale();
  if (au.assetName.empty()) {
    au.SetSourceVolume(target);
    return true;
  }
  // From silence a fade-in takes half the fade time.
  fade.tempVolume += dt * 2 * target / fade.fadeTime;
  au.SetSourceVolume(fade.tempVolume);
  if (fade.tempVolume >= target) {
    au.SetSourceVolume(target);
    return true;
  }
  return false;
}

// Falls by target / fadeTime a second: with target 0.8 and fadeTime 0.5 that is 1.6 a second, so
// 0.8 is silent after 0.5 s. From 0.2, as after an interrupted fade-in, it takes 0.125 s.
bool AudioPlayerBase::FadeOutStep(VolumeFadeData& fade, float dt) {
  AudioAsset& au = *fade.au;
  const float target = au.TotleVolume() * au.VolumeScale();
  fade.tempVolume -= dt * target / fade.fadeTime;
  // A muted asset has nothing to fade out: without this a fade begun before a mute would never end.
  if (au.assetName.empty() || target <= 0 || fade.tempVolume <= 0) {
    // Brought down to 0 also when the fade is cut short, as the silent wait and the fade-in of
    // FadeOut2In go on from this value.
    fade.tempVolume = std::min(fade.tempVolume, 0.0f);
    au.SetSourceVolume(0);
    return true;
  }
  au.SetSourceVolume(fade.tempVolume);
  return false;
}

// Handles one state per call: fade out, swap the clip, wait, fade in. The callback from
// PlayMusicOn starts the new clip with the same delay that delayTime then counts down, so the
// fade-in begins about when the clip does.
bool AudioPlayerBase::FadeOut2InStep(VolumeFadeData& fade, float dt) {
  switch (fade.fadeState) {
    case VolumeFadeStateType::FadeOut:
      if (FadeOutStep(fade, dt)) {
        fade.fadeState = VolumeFadeStateType::Delay;
        if (auto outDone = fade.fadeOutCompleteCallBack) {
          fade.fadeOutCompleteCallBack = nullptr;
          outDone(*fade.au);
        }
        // The fade still drives the volume: the new clip waits silent for its fade-in.
        fade.au->SetSourceVolume(std::max(fade.tempVolume, 0.0f));
      }
      return false;
    case VolumeFadeStateType::Delay:
      fade.delayTime -= dt;
      if (fade.delayTime <= 0) fade.fadeState = VolumeFadeStateType::FadeIn;
      return false;
    case VolumeFadeStateType::FadeIn:
      if (FadeInStep(fade, dt)) {
        fade.fadeState = VolumeFadeStateType::Complete;
        return true;
      }
      return false;
    case VolumeFadeStateType::Complete:
      return true;
  }
  return true;
}

// Works in two passes: the first steps the fades and collects the finished ones, the second takes
// those out and runs their completion callbacks.
void AudioPlayerBase::UpdateFade() {
  if (fadeData.empty()) return;
  const float dt = static_cast<float>(engine::Current().clock().deltaTime());
  deleteAssets.clear();
  // A callback may start fades: walk a snapshot.
  const auto snapshot = fadeData;
  for (const auto& [au, fade] : snapshot) {
    if (fade->au != au) continue;  // reused by a fade started during this walk
    bool done = false;
    switch (fade->fadeType) {
      case VolumeFadeType::FadeIn:
        done = FadeInStep(*fade, dt);
        break;
      case VolumeFadeType::FadeOut:
        done = FadeOutStep(*fade, dt);
        break;
      case VolumeFadeType::FadeOut2In:
        done = FadeOut2InStep(*fade, dt);
        break;
    }
    if (done) deleteAssets.push_back(au);
  }
  const auto finished = std::move(deleteAssets);
  deleteAssets.clear();
  for (const auto& au : finished) {
    auto it = std::find_if(fadeData.begin(), fadeData.end(), [&](const auto& entry) { return entry.first == au; });
    if (it == fadeData.end()) continue;
    std::shared_ptr<VolumeFadeData> fade = it->second;
    AudioAssetCallback done = std::move(fade->fadeCompleteCallBack);
    fade->fadeCompleteCallBack = nullptr;
    fade->fadeOutCompleteCallBack = nullptr;
    // Forgotten before the callback runs, so a fade the callback starts is a fresh one.
    fadeData.erase(it);
    // A pooled entry must not keep the asset alive. The local list still holds it for the callback
    // below.
    fade->au.reset();
    catcheData.push_back(fade);
    if (done) done(*au);
  }
}

void AudioPlayerBase::PlayMusicOn(const std::shared_ptr<AudioAsset>& au, const std::string& name, float volumeScale,
                                  bool isLoop, float fadeTime, float delay) {
  if (au->assetName == name) {
    au->playState = AudioPlayState::Playing;
    AddFade(au, VolumeFadeType::FadeIn, fadeTime, delay, nullptr, nullptr);
    // Comes after AddFade, which completes a pending pause or stop; that would silence a clip
    // started earlier.
    au->Play(0);
  } else if (au->playState == AudioPlayState::Playing) {
    au->playState = AudioPlayState::Playing;
    // The old clip plays on until it is silent, and assetName keeps its name until then. The
    // callback runs in a later frame, so it captures the arguments by value.
    AddFade(au, VolumeFadeType::FadeOut2In, fadeTime, delay, nullptr,
            [this, name, isLoop, volumeScale, delay](AudioAsset& asset) {
              PlayClip(asset, name, isLoop, volumeScale, delay, false);
            });
  } else {
    au->playState = AudioPlayState::Playing;
    PlayClip(*au, name, isLoop, volumeScale, delay, false);
    AddFade(au, VolumeFadeType::FadeIn, fadeTime, delay, nullptr, nullptr);
  }
}

// Pausing only adds a fade-out; playState stays Playing until the clip is silent and the callback
// pauses the source.
void AudioPlayerBase::PauseMusicOn(const std::shared_ptr<AudioAsset>& au, bool isPause, float fadeTime) {
  if (isPause) {
    if (au->playState != AudioPlayState::Playing) return;
    AddFade(
        au, VolumeFadeType::FadeOut, fadeTime, 0, [](AudioAsset& asset) { asset.Pause(); }, nullptr);
  } else {
    // Paused, or still fading out towards the pause: the pending pause runs first, then the clip resumes.
    if (au->playState != AudioPlayState::Pause && !(au->playState == AudioPlayState::Playing && FindFade(*au))) return;
    // AddFade completes a pending pause, and the test after it then finds the source not playing
    // and resumes it. If only a fade-in was running, the source still plays and just the fade
    // starts anew.
    AddFade(au, VolumeFadeType::FadeIn, fadeTime, 0, nullptr, nullptr);
    if (const engine::AudioSource* source = au->audioSource.get(); source && !source->isPlaying()) au->Resume();
  }
}

void AudioPlayerBase::StopMusicOn(const std::shared_ptr<AudioAsset>& au, float fadeTime) {
  // Set now, not when the fade ends: while the state is Stop, PauseMusicOn leaves the asset alone
  // and cannot replace the pending stop.
  au->playState = AudioPlayState::Stop;
  AddFade(
      au, VolumeFadeType::FadeOut, fadeTime, 0, [](AudioAsset& asset) { asset.Stop(); }, nullptr);
}

// --- Audio2DPlayer ---

std::shared_ptr<AudioAsset> Audio2DPlayer::PlayMusic(const std::string& name, int channel, float volumeScale,
                                                     bool isLoop, float fadeTime, float delay) {
  // operator[] adds an empty slot for a new channel, which stays empty if the component is gone;
  // hence the null tests wherever the channels are walked.
  std::shared_ptr<AudioAsset>& au = bgMusicDic[channel];
  if (!au) {
    AudioPlayManager* owner = mono.get();
    if (!owner) return nullptr;
    au = CreateAudioAsset(owner->gameObject(), false, musicVolume);
  }
  std::shared_ptr<AudioAsset> keep = au;
  PlayMusicOn(keep, name, volumeScale, isLoop, fadeTime, delay);
  return keep;
}

void Audio2DPlayer::PauseMusic(int channel, bool isPause, float fadeTime) {
  if (auto it = bgMusicDic.find(channel); it != bgMusicDic.end() && it->second)
    PauseMusicOn(it->second, isPause, fadeTime);
}

void Audio2DPlayer::PauseMusicAll(bool isPause, float fadeTime) {
  for (auto& [channel, au] : bgMusicDic)
    if (au) PauseMusicOn(au, isPause, fadeTime);
}

void Audio2DPlayer::StopMusic(int channel, float fadeTime) {
  if (auto it = bgMusicDic.find(channel); it != bgMusicDic.end() && it->second) StopMusicOn(it->second, fadeTime);
}

void Audio2DPlayer::StopMusicAll() {
  for (auto& [channel, au] : bgMusicDic)
    if (au) StopMusicOn(au, 0.5f);
}

std::shared_ptr<AudioAsset> Audio2DPlayer::GetFreeSFX() {
  // CheckState comes first because a finished sound still says Playing until someone looks. An
  // asset whose source is gone also turns to Stop but cannot be used again.
  for (auto& au : sfxList) {
    au->CheckState();
    if (au->playState == AudioPlayState::Stop && au->audioSource) return au;
  }
  AudioPlayManager* owner = mono.get();
  if (!owner) return nullptr;
  auto au = CreateAudioAsset(owner->gameObject(), false, sfxVolume);
  sfxList.push_back(au);
  return au;
}

std::shared_ptr<AudioAsset> Audio2DPlayer::PlaySFX(const std::string& name, float volumeScale, float delay,
                                                   bool nowPlay) {
  auto au = GetFreeSFX();
  // The asset is returned even when the repeat guard refuses the start, so a non-null result does
  // not mean that the sound plays.
  if (au) PlayClip(*au, name, false, volumeScale, delay, nowPlay);
  return au;
}

void Audio2DPlayer::PauseSFXAll(bool isPause) {
  // An ended sound may still say Playing here. Pause ignores it, as its source is not playing, so
  // a later resume does not start it again.
  for (auto& au : sfxList) {
    if (isPause && au->playState == AudioPlayState::Playing)
      au->Pause();
    else if (!isPause && au->playState == AudioPlayState::Pause)
      au->Resume();
  }
}

void Audio2DPlayer::SetMusicVolume(float v) {
  musicVolume = v;
  for (auto& [channel, au] : bgMusicDic)
    if (au) au->SetTotleVolume(v);
}

void Audio2DPlayer::SetSFXVolume(float v) {
  sfxVolume = v;
  for (auto& au : sfxList) au->SetTotleVolume(v);
}

// --- Audio3DPlayer ---

Audio3DPlayer::OwnerMusic* Audio3DPlayer::FindMusic(engine::GameObject& owner) {
  for (auto& entry : bgMusicDic)
    if (entry.owner == engine::Handle<engine::GameObject>(&owner)) return &entry;
  return nullptr;
}

Audio3DPlayer::OwnerSFX* Audio3DPlayer::FindSFX(engine::GameObject& owner) {
  for (auto& entry : sfxDic)
    if (entry.owner == engine::Handle<engine::GameObject>(&owner)) return &entry;
  return nullptr;
}

std::shared_ptr<AudioAsset> Audio3DPlayer::PlayMusic(engine::GameObject& owner, const std::string& name, int channel,
                                                     float volumeScale, bool isLoop, float fadeTime, float delay) {
  OwnerMusic* music = FindMusic(owner);
  if (!music) music = &bgMusicDic.emplace_back(OwnerMusic{&owner, {}});
  std::shared_ptr<AudioAsset>& au = music->channels[channel];
  if (!au) au = CreateAudioAsset(owner, true, musicVolume);
  std::shared_ptr<AudioAsset> keep = au;
  PlayMusicOn(keep, name, volumeScale, isLoop, fadeTime, delay);
  return keep;
}

void Audio3DPlayer::PauseMusic(engine::GameObject& owner, int channel, bool isPause, float fadeTime) {
  if (OwnerMusic* music = FindMusic(owner))
    if (auto it = music->channels.find(channel); it != music->channels.end() && it->second)
      PauseMusicOn(it->second, isPause, fadeTime);
}

void Audio3DPlayer::PauseMusicAll(bool isPause, float fadeTime) {
  for (auto& music : bgMusicDic)
    for (auto& [channel, au] : music.channels)
      if (au) PauseMusicOn(au, isPause, fadeTime);
}

void Audio3DPlayer::StopMusic(engine::GameObject& owner, int channel, float fadeTime) {
  if (OwnerMusic* music = FindMusic(owner))
    if (auto it = music->channels.find(channel); it != music->channels.end() && it->second)
      StopMusicOn(it->second, fadeTime);
}

void Audio3DPlayer::StopMusicOneAll(engine::GameObject& owner) {
  if (OwnerMusic* music = FindMusic(owner))
    for (auto& [channel, au] : music->channels)
      if (au) StopMusicOn(au, 0.5f);
}

void Audio3DPlayer::StopMusicAll() {
  for (auto& music : bgMusicDic)
    for (auto& [channel, au] : music.channels)
      if (au) StopMusicOn(au, 0.5f);
}

void Audio3DPlayer::ReleaseMusic(engine::GameObject& owner) {
  for (auto it = bgMusicDic.begin(); it != bgMusicDic.end(); ++it) {
    if (it->owner == engine::Handle<engine::GameObject>(&owner)) {
      for (auto& [channel, au] : it->channels)
        if (au) DestroySource(*au);
      bgMusicDic.erase(it);
      return;
    }
  }
}

void Audio3DPlayer::ReleaseMusicAll() {
  // Sources are destroyed at once, without the fade-out of StopMusicAll, and the next play for an
  // owner builds new ones.
  for (auto& music : bgMusicDic)
    for (auto& [channel, au] : music.channels)
      if (au) DestroySource(*au);
  bgMusicDic.clear();
}

std::shared_ptr<AudioAsset> Audio3DPlayer::PlaySFX(engine::GameObject& owner, const std::string& name,
                                                   float volumeScale, float delay, bool nowPlay) {
  OwnerSFX* sfx = FindSFX(owner);
  if (!sfx) sfx = &sfxDic.emplace_back(OwnerSFX{&owner, {}});
  std::shared_ptr<AudioAsset> au;
  for (auto& candidate : sfx->assets) {
    candidate->CheckState();
    if (candidate->playState == AudioPlayState::Stop && candidate->audioSource) {
      au = candidate;
      break;
    }
  }
  if (!au) au = sfx->assets.emplace_back(CreateAudioAsset(owner, true, sfxVolume));
  PlayClip(*au, name, false, volumeScale, delay, nowPlay);
  // Comes after PlayClip, so that the asset just started counts as in use; one that did not start
  // can be trimmed like any stopped one.
  ClearMoreAudioAsset(sfx->assets);
  return au;
}

// The sound gets an object of its own outside sfxDic, so later volume changes, pauses and releases
// do not reach it, and it skips the repeat guard. Its volume is fixed at the start: 0.5 for
// effects and a scale of 0.6 give 0.3.
void Audio3DPlayer::PlaySFX(engine::Vec3 position, const std::string& name, float volumeScale, float delay) {
  std::shared_ptr<engine::AudioClip> clip = AudioPlayManager::GetAudioClip(name);
  if (!clip) return;
  engine::Engine& eng = engine::Current();
  engine::GameObject& obj = eng.CreateObject("One shot audio");
  obj.transform().SetPosition(position);
  engine::AudioSource& source = obj.AddComponent<engine::AudioSource>();
  source.spatial = true;
  source.clip = clip;
  source.SetVolume(sfxVolume * std::clamp(volumeScale, 0.0f, 1.0f));
  source.Play(std::max(0.0f, delay));
  // The object lives for the delay plus the clip: 0.5 s and a clip of 2 s make 2.5 s. A negative
  // delay counts as 0 here too, or the object would go before the clip ends.
  eng.Destroy(obj, std::max(0.0f, delay) + clip->length);
}

void Audio3DPlayer::PauseSFXAll(bool isPause) {
  for (auto& sfx : sfxDic)
    for (auto& au : sfx.assets) {
      if (isPause && au->playState == AudioPlayState::Playing)
        au->Pause();
      else if (!isPause && au->playState == AudioPlayState::Pause)
        au->Resume();
    }
}

void Audio3DPlayer::ReleaseSFX(engine::GameObject& owner) {
  for (auto it = sfxDic.begin(); it != sfxDic.end(); ++it) {
    if (it->owner == engine::Handle<engine::GameObject>(&owner)) {
      for (auto& au : it->assets) DestroySource(*au);
      sfxDic.erase(it);
      return;
    }
  }
}

void Audio3DPlayer::ReleaseSFXAll() {
  for (auto& sfx : sfxDic)
    for (auto& au : sfx.assets) DestroySource(*au);
  sfxDic.clear();
}

// An owner can be destroyed without a release call. Its sources go with it, so only the entries
// are left to drop; the manager calls this every kMaintenanceSeconds.
void Audio3DPlayer::ClearDestroyObjectData() {
  std::erase_if(bgMusicDic, [](const OwnerMusic& m) { return !m.owner; });
  std::erase_if(sfxDic, [](const OwnerSFX& s) { return !s.owner; });
}

void Audio3DPlayer::SetMusicVolume(float v) {
  musicVolume = v;
  for (auto& music : bgMusicDic)
    for (auto& [channel, au] : music.channels)
      if (au) au->SetTotleVolume(v);
}

void Audio3DPlayer::SetSFXVolume(float v) {
  // Kept for sources created later; the existing ones take it now, each still multiplied by its
  // own scale.
  sfxVolume = v;
  for (auto& sfx : sfxDic)
    for (auto& au : sfx.assets) au->SetTotleVolume(v);
}
