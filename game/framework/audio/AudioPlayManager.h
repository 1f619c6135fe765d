#pragma once
// The audio service, a component of the kept object "[AudioManager]": music on numbered channels and short
// effects, addressed by clip name (the shipped asset "Audio/" + name; callers take the names from DataAudio).
// Three volumes (overall, music, effects) are applied to every source; only SaveVolume stores them, in the
// record table "GameSettingData" (the advert glue mutes both while an advert shows, which must not last).
// The service's static data belongs to the current engine. Without the service every play does nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Types.h"
#include "game/framework/audio/AudioAsset.h"
#include "game/framework/audio/AudioPlayer.h"

class AudioPlayManager : public engine::Component {
 public:
  static constexpr std::string_view kSettingTable = "GameSettingData";
  static constexpr std::string_view kTotleVolumeKey = "TotleVolume";
  static constexpr std::string_view kMusicVolumeKey = "MusicVolume";
  static constexpr std::string_view kSFXVolumeKey = "SFXVolume";
  // A clip started through the repeat guard this many milliseconds ago or less is not started again.
  static constexpr int64_t kRepeatGuardMs = 300;
  static constexpr float kMaintenanceSeconds = 4;

  static AudioPlayManager* Instance();
  static Audio2DPlayer* a2DPlayer();
  static Audio3DPlayer* a3DPlayer();

  // Load-time hook: "[AudioManager]" with the service and both players, kept across scene changes, then the
  // stored volumes.
  static void Init();

  // --- volumes: clamped to 0..1 and applied at once, never stored ---
  static float TotleVolume();
  static void SetTotleVolume(float v);
  static float MusicVolume();
  static void SetMusicVolume(float v);
  static float SFXVolume();
  static void SetSFXVolume(float v);
  static void SaveVolume();
  // A stored volume (default 1); a record that does not parse is logged and reads as 1.
  static float StoredVolume(std::string_view key);

  // --- 2-D ---
  static void PlaySFX2D(const std::string& name, bool nowPlay = false, float volumeScale = 1);
  static std::shared_ptr<AudioAsset> PlayMusic2D(const std::string& name, int channel, float volumeScale = 1,
                                                 bool isLoop = true, float fadeTime = 0.5f, float delay = 0);
  static void PauseMusic2D(int channel, bool isPause, float fadeTime = 0.5f);
  static void PauseMusicAll2D(bool isPause, float fadeTime = 0.5f);
  static void StopMusic2D(int channel, float fadeTime = 0.5f);
  static void StopMusicAll2D();
  static void PauseSFXAll2D(bool isPause);

  // --- 3-D ---
  static std::shared_ptr<AudioAsset> PlayMusic3D(engine::GameObject& owner, const std::string& name, int channel,
                                                 float volumeScale = 1, bool isLoop = true, float fadeTime = 0.5f,
                                                 float delay = 0);
  static void PauseMusic3D(engine::GameObject& owner, int channel, bool isPause, float fadeTime = 0.5f);
  static void PauseMusicAll3D(bool isPause, float fadeTime = 0.5f);
  static void StopMusic3D(engine::GameObject& owner, int channel, float fadeTime = 0.5f);
  static void StopMusicOneAll3D(engine::GameObject& owner);
  static void StopMusicAll3D();
  static void ReleaseMusic3D(engine::GameObject& owner);
  static void ReleaseMusicAll3D();
  static void PlaySFX3D(engine::GameObject& owner, const std::string& name, float volumeScale = 1, float delay = 0,
                        bool nowPlay = false);
  static void PlaySFX3D(engine::Vec3 position, const std::string& name, float volumeScale = 1, float delay = 0);
  static void PauseSFXAll3D(bool isPause);
  static void ReleaseSFX3D(engine::GameObject& owner);
  static void ReleaseSFXAll3D();

  // --- clips ---
  // Loads the clip into the cache without playing it.
  static void LoadMusic(const std::string& name);
  // The cached clip, else "Audio/" + name loaded and cached (also when missing, which is logged every time).
  static std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& name);
  // The repeat guard: false when name was started through it kRepeatGuardMs ago or less; otherwise notes now.
  static bool PassRepeatGuard(const std::string& name);

  // Count-down to the next maintenance pass, in real seconds.
  float runTimeCount = kMaintenanceSeconds;

  void OnStart() override;
  void OnUpdate() override;

 private:
  struct State;
  static State& Get();
  static void EnsurePlayers();
};
