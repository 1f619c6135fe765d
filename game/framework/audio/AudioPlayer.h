#pragma once
// The two players of the audio service: music on numbered channels and effect sources, either 2-D (every
// source on "[AudioManager]") or 3-D (sources on the scene objects that own them). Both share the fades.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"
#include "game/framework/audio/AudioAsset.h"

class AudioPlayManager;

class AudioPlayerBase {
 public:
  explicit AudioPlayerBase(AudioPlayManager& mono);
  virtual ~AudioPlayerBase() = default;
  AudioPlayerBase(const AudioPlayerBase&) = delete;
  AudioPlayerBase& operator=(const AudioPlayerBase&) = delete;

  engine::Handle<AudioPlayManager> mono;
  int maxSFXAudioAssetNum = 10;
  float musicVolume = 1;
  float sfxVolume = 1;
  // Running fades in the order they started.
  std::vector<std::pair<std::shared_ptr<AudioAsset>, std::shared_ptr<VolumeFadeData>>> fadeData;
  std::vector<std::shared_ptr<AudioAsset>> deleteAssets;
  std::deque<std::shared_ptr<VolumeFadeData>> catcheData;

  virtual void SetMusicVolume(float v) = 0;
  virtual void SetSFXVolume(float v) = 0;

  // Sets the clip (through the clip cache) and plays it; unless nowPlay, a clip started through this guard
  // 300 ms ago or less is not started again.
  void PlayClip(AudioAsset& au, const std::string& name, bool isLoop, float volumeScale, float delay, bool nowPlay);
  // Starts a fade on the asset, reusing its running fade (whose callbacks then run first).
  void AddFade(const std::shared_ptr<AudioAsset>& au, VolumeFadeType fadeType, float fadeTime, float delay,
               AudioAssetCallback fadeCompleteCallBack, AudioAssetCallback fadeOutCompleteCallBack);
  // One frame of every fade.
  void UpdateFade();
  VolumeFadeData* FindFade(const AudioAsset& au);

 protected:
  // A new source on `owner` wrapped in an asset with the given volume.
  std::shared_ptr<AudioAsset> CreateAudioAsset(engine::GameObject& owner, bool spatial, float volume);
  // Destroys the stopped assets of the list, in list order, until maxSFXAudioAssetNum remain.
  void ClearMoreAudioAsset(std::vector<std::shared_ptr<AudioAsset>>& list);
  // Music on a channel asset (the shared part of the 2-D and 3-D players).
  void PlayMusicOn(const std::shared_ptr<AudioAsset>& au, const std::string& name, float volumeScale, bool isLoop,
                   float fadeTime, float delay);
  void PauseMusicOn(const std::shared_ptr<AudioAsset>& au, bool isPause, float fadeTime);
  void StopMusicOn(const std::shared_ptr<AudioAsset>& au, float fadeTime);
  static void DestroySource(AudioAsset& au);

 private:
  bool FadeInStep(VolumeFadeData& fade, float dt);
  bool FadeOutStep(VolumeFadeData& fade, float dt);
  bool FadeOut2InStep(VolumeFadeData& fade, float dt);
};

class Audio2DPlayer final : public AudioPlayerBase {
 public:
  using AudioPlayerBase::AudioPlayerBase;

  std::map<int, std::shared_ptr<AudioAsset>> bgMusicDic;
  std::vector<std::shared_ptr<AudioAsset>> sfxList;
  std::vector<std::shared_ptr<AudioAsset>> clearList;

  std::shared_ptr<AudioAsset> PlayMusic(const std::string& name, int channel, float volumeScale, bool isLoop,
                                        float fadeTime, float delay);
  void PauseMusic(int channel, bool isPause, float fadeTime);
  void PauseMusicAll(bool isPause, float fadeTime);
  void StopMusic(int channel, float fadeTime);
  void StopMusicAll();
  std::shared_ptr<AudioAsset> PlaySFX(const std::string& name, float volumeScale, float delay, bool nowPlay);
  void PauseSFXAll(bool isPause);
  // The maintenance trim of the effect sources.
  void ClearMoreAudioAsset() { AudioPlayerBase::ClearMoreAudioAsset(sfxList); }

  void SetMusicVolume(float v) override;
  void SetSFXVolume(float v) override;

 private:
  std::shared_ptr<AudioAsset> GetFreeSFX();
};

class Audio3DPlayer final : public AudioPlayerBase {
 public:
  using AudioPlayerBase::AudioPlayerBase;

  struct OwnerMusic {
    engine::Handle<engine::GameObject> owner;
    std::map<int, std::shared_ptr<AudioAsset>> channels;
  };
  struct OwnerSFX {
    engine::Handle<engine::GameObject> owner;
    std::vector<std::shared_ptr<AudioAsset>> assets;
  };
  std::vector<OwnerMusic> bgMusicDic;
  std::vector<OwnerSFX> sfxDic;

  std::shared_ptr<AudioAsset> PlayMusic(engine::GameObject& owner, const std::string& name, int channel,
                                        float volumeScale, bool isLoop, float fadeTime, float delay);
  void PauseMusic(engine::GameObject& owner, int channel, bool isPause, float fadeTime);
  void PauseMusicAll(bool isPause, float fadeTime);
  void StopMusic(engine::GameObject& owner, int channel, float fadeTime);
  void StopMusicOneAll(engine::GameObject& owner);
  void StopMusicAll();
  void ReleaseMusic(engine::GameObject& owner);
  void ReleaseMusicAll();
  std::shared_ptr<AudioAsset> PlaySFX(engine::GameObject& owner, const std::string& name, float volumeScale,
                                      float delay, bool nowPlay);
  // A one-shot at a world position: its own object, gone when the clip has played.
  void PlaySFX(engine::Vec3 position, const std::string& name, float volumeScale, float delay);
  void PauseSFXAll(bool isPause);
  void ReleaseSFX(engine::GameObject& owner);
  void ReleaseSFXAll();
  // Forgets the channels and effects of owners that no longer exist.
  void ClearDestroyObjectData();

  void SetMusicVolume(float v) override;
  void SetSFXVolume(float v) override;

 private:
  OwnerMusic* FindMusic(engine::GameObject& owner);
  OwnerSFX* FindSFX(engine::GameObject& owner);
};
