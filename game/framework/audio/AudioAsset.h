#pragma once
// One audio source of the audio service, and one running volume fade.

#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Object.h"

enum class AudioPlayState { Playing = 0, Pause = 1, Stop = 2 };
enum class VolumeFadeType { FadeIn = 0, FadeOut = 1, FadeOut2In = 2 };
enum class VolumeFadeStateType { FadeIn = 0, FadeOut = 1, Delay = 2, Complete = 3 };

// An engine audio source with the clip name last given to it, the player's volume for its kind of sound and
// the caller's scale for this play. Its volume is totleVolume x volumeScale except while a fade drives it.
class AudioAsset {
 public:
  engine::Handle<engine::AudioSource> audioSource;
  std::string assetName;
  AudioPlayState playState = AudioPlayState::Stop;

  float TotleVolume() const { return totleVolume_; }
  void SetTotleVolume(float v);
  float VolumeScale() const { return volumeScale_; }
  // Clamped to 0..1.
  void SetVolumeScale(float v);
  void ResetVolume();
  // The volume the source has now (0 without a source).
  float SourceVolume() const;
  void SetSourceVolume(float v);

  // Starts the clip after `delay` from its beginning, also when it was playing or paused.
  void Play(float delay);
  // A paused clip goes on where it stopped; any other starts from its beginning.
  void Resume();
  void Pause();
  void Stop();
  // Stop once the source is gone, or when it has ended (a paused source stays paused).
  void CheckState();

 private:
  float totleVolume_ = 1;
  float volumeScale_ = 1;
};

using AudioAssetCallback = std::function<void(AudioAsset&)>;

struct VolumeFadeData {
  std::shared_ptr<AudioAsset> au;
  float fadeTime = 0;
  float tempVolume = 0;  // the volume the fade has reached
  float delayTime = 0;
  VolumeFadeType fadeType = VolumeFadeType::FadeIn;
  VolumeFadeStateType fadeState = VolumeFadeStateType::FadeIn;
  AudioAssetCallback fadeCompleteCallBack;
  AudioAssetCallback fadeOutCompleteCallBack;
};
