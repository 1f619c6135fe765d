/*
 * Static front door to the game's audio: play, pause and stop calls go to a 2-D and a 3-D player,
 * which own the sources and fades, and do nothing while no player exists. The calls share one
 * per-engine State with the volumes, the clip cache and the repeat times, and the players come
 * back here for clips and the repeat guard. Init has to run first, since it creates the component
 * whose OnUpdate drives fades and clean-up. The volumes are kept as three factors; the players get
 * only the products, overall times music and overall times effects.
 */
#include "game/framework/audio/AudioPlayManager.h"

#include <algorithm>
#include <exception>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Sequence.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/tables/DataAudio.h"

// Belongs to the engine, not to the component, so clips and volumes outlive a lost component or a
// rebuilt player. instance and each player's mono are handles, which is how a destroyed component
// is noticed.
struct AudioPlayManager::State {
  engine::Handle<AudioPlayManager> instance;
  float totleVolume = 1;
  float musicVolume = 1;
  float sfxVolume = 1;
  std::unique_ptr<Audio2DPlayer> a2DPlayer;
  std::unique_ptr<Audio3DPlayer> a3DPlayer;
  std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> dClips;
  std::map<std::string, int64_t, std::less<>> dPlayeTime;
};

AudioPlayManager::State& AudioPlayManager::Get() { return EngineLocal<State>(); }

AudioPlayManager* AudioPlayManager::Instance() { return Get().instance.get(); }
Audio2DPlayer* AudioPlayManager::a2DPlayer() { return Get().a2DPlayer.get(); }
Audio3DPlayer* AudioPlayManager::a3DPlayer() { return Get().a3DPlayer.get(); }

// Builds a player when there is none or its component is gone, and gives it the current volumes at
// once, as the volume setters reach only players that exist when they are called. A player with a
// live component is left as it is, so this can run every frame.
void AudioPlayManager::EnsurePlayers() {
  State& s = Get();
  AudioPlayManager* mono = s.instance.get();
  if (!mono) return;
  if (!s.a2DPlayer || !s.a2DPlayer->mono) {
    s.a2DPlayer = std::make_unique<Audio2DPlayer>(*mono);
    s.a2DPlayer->SetMusicVolume(s.totleVolume * s.musicVolume);
    s.a2DPlayer->SetSFXVolume(s.totleVolume * s.sfxVolume);
  }
  if (!s.a3DPlayer || !s.a3DPlayer->mono) {
    s.a3DPlayer = std::make_unique<Audio3DPlayer>(*mono);
    s.a3DPlayer->SetMusicVolume(s.totleVolume * s.musicVolume);
    s.a3DPlayer->SetSFXVolume(s.totleVolume * s.sfxVolume);
  }
}

void AudioPlayManager::Init() {
  State& s = Get();
  engine::GameObject& obj = engine::Current().CreateObject("[AudioManager]");
  s.instance = &obj.AddComponent<AudioPlayManager>();
  obj.SetKeptAcrossScenes();
  // Old players could still be tied to a previous component that is alive; dropping them makes
  // EnsurePlayers build both on the new instance, which has to be set first.
  s.a2DPlayer.reset();
  s.a3DPlayer.reset();
  EnsurePlayers();
  // With 0.5 overall and 0.8 music stored, music ends at 0.4: each setter works out its product
  // from the factors held at that moment, so the later calls see the loaded overall volume.
  SetTotleVolume(StoredVolume(kTotleVolumeKey));
  SetMusicVolume(StoredVolume(kMusicVolumeKey));
  SetSFXVolume(StoredVolume(kSFXVolumeKey));
}

// --- volumes ---

float AudioPlayManager::StoredVolume(std::string_view key) {
  try {
    return RecordManager::GetFloatRecord(kSettingTable, key, 1.0f);
  } catch (const std::exception& e) {
    // A broken record must not stop every start-up; the default volume plays until the next save.
    engine::LogError("AudioPlayManager: stored " + std::string(key) + " is unreadable, using 1: " + e.what());
    return 1.0f;
  }
}

float AudioPlayManager::TotleVolume() { return Get().totleVolume; }
float AudioPlayManager::MusicVolume() { return Get().musicVolume; }
float AudioPlayManager::SFXVolume() { return Get().sfxVolume; }

namespace {
// NaN compares false with both limits, so std::clamp would hand it back; the self-comparison turns
// it into silence.
float Clamp01(float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void AudioPlayManager::SetTotleVolume(float v) {
  Get().totleVolume = Clamp01(v);
  // Setting the unchanged music and effects factors again is what pushes the new overall volume to
  // the players.
  SetMusicVolume(Get().musicVolume);
  SetSFXVolume(Get().sfxVolume);
}

void AudioPlayManager::SetMusicVolume(float v) {
  State& s = Get();
  s.musicVolume = Clamp01(v);
  const float applied = s.totleVolume * s.musicVolume;
  if (s.a2DPlayer) s.a2DPlayer->SetMusicVolume(applied);
  if (s.a3DPlayer) s.a3DPlayer->SetMusicVolume(applied);
}

void AudioPlayManager::SetSFXVolume(float v) {
  State& s = Get();
  s.sfxVolume = Clamp01(v);
  const float applied = s.totleVolume * s.sfxVolume;
  if (s.a2DPlayer) s.a2DPlayer->SetSFXVolume(applied);
  if (s.a3DPlayer) s.a3DPlayer->SetSFXVolume(applied);
}

// Saves the three factors, not the products, so that loading them in Init does not apply the
// overall volume twice.
void AudioPlayManager::SaveVolume() {
  const State& s = Get();
  RecordManager::SaveRecord(kSettingTable, kTotleVolumeKey, s.totleVolume);
  RecordManager::SaveRecord(kSettingTable, kMusicVolumeKey, s.musicVolume);
  RecordManager::SaveRecord(kSettingTable, kSFXVolumeKey, s.sfxVolume);
}

// --- clips ---

std::shared_ptr<engine::AudioClip> AudioPlayManager::GetAudioClip(const std::string& name) {
  State& s = Get();
  if (auto it = s.dClips.find(name); it != s.dClips.end() && it->second) return it->second;
  auto clip = ResourceManager::Load<engine::AudioClip>("Audio/" + name);
  if (!clip) engine::LogError("Can not find AudioClip:" + name);
  s.dClips.insert_or_assign(name, clip);
  return clip;
}

void AudioPlayManager::LoadMusic(const std::string& name) { GetAudioClip(name); }

// Music and effects of both players share these times by clip name. A refused call leaves the old
// time in place: of calls at 0, 100, 200, 300 and 400 ms, those at 0 and 400 pass, so a steady
// stream still sounds.
bool AudioPlayManager::PassRepeatGuard(const std::string& name) {
  State& s = Get();
  const int64_t now = engine::Current().clock().RealtimeMilliseconds();
  if (auto it = s.dPlayeTime.find(name); it != s.dPlayeTime.end() && now - it->second <= kRepeatGuardMs) return false;
  s.dPlayeTime.insert_or_assign(name, now);
  return true;
}

// --- 2-D ---

void AudioPlayManager::PlaySFX2D(const std::string& name, bool nowPlay, float volumeScale) {
  if (Audio2DPlayer* player = a2DPlayer()) player->PlaySFX(name, volumeScale, 0, nowPlay);
}

std::shared_ptr<AudioAsset> AudioPlayManager::PlayMusic2D(const std::string& name, int channel, float volumeScale,
                                                          bool isLoop, float fadeTime, float delay) {
  Audio2DPlayer* player = a2DPlayer();
  return player ? player->PlayMusic(name, channel, volumeScale, isLoop, fadeTime, delay) : nullptr;
}

void AudioPlayManager::PauseMusic2D(int channel, bool isPause, float fadeTime) {
  if (Audio2DPlayer* player = a2DPlayer()) player->PauseMusic(channel, isPause, fadeTime);
}
void AudioPlayManager::PauseMusicAll2D(bool isPause, float fadeTime) {
  if (Audio2DPlayer* player = a2DPlayer()) player->PauseMusicAll(isPause, fadeTime);
}
void AudioPlayManager::StopMusic2D(int channel, float fadeTime) {
  if (Audio2DPlayer* player = a2DPlayer()) player->StopMusic(channel, fadeTime);
}
void AudioPlayManager::StopMusicAll2D() {
  if (Audio2DPlayer* player = a2DPlayer()) player->StopMusicAll();
}
void AudioPlayManager::PauseSFXAll2D(bool isPause) {
  if (Audio2DPlayer* player = a2DPlayer()) player->PauseSFXAll(isPause);
}

// --- 3-D ---

std::shared_ptr<AudioAsset> AudioPlayManager::PlayMusic3D(engine::GameObject& owner, const std::string& name,
                                                          int channel, float volumeScale, bool isLoop, float fadeTime,
                                                          float delay) {
  // The 3-D player files its sources under owner, so later pause, stop and release calls have to
  // pass the same object.
  Audio3DPlayer* player = a3DPlayer();
  return player ? player->PlayMusic(owner, name, channel, volumeScale, isLoop, fadeTime, delay) : nullptr;
}
void AudioPlayManager::PauseMusic3D(engine::GameObject& owner, int channel, bool isPause, float fadeTime) {
  if (Audio3DPlayer* player = a3DPlayer()) player->PauseMusic(owner, channel, isPause, fadeTime);
}
void AudioPlayManager::PauseMusicAll3D(bool isPause, float fadeTime) {
  if (Audio3DPlayer* player = a3DPlayer()) player->PauseMusicAll(isPause, fadeTime);
}
void AudioPlayManager::StopMusic3D(engine::GameObject& owner, int channel, float fadeTime) {
  if (Audio3DPlayer* player = a3DPlayer()) player->StopMusic(owner, channel, fadeTime);
}
void AudioPlayManager::StopMusicOneAll3D(engine::GameObject& owner) {
  if (Audio3DPlayer* player = a3DPlayer()) player->StopMusicOneAll(owner);
}
void AudioPlayManager::StopMusicAll3D() {
  if (Audio3DPlayer* player = a3DPlayer()) player->StopMusicAll();
}
void AudioPlayManager::ReleaseMusic3D(engine::GameObject& owner) {
  if (Audio3DPlayer* player = a3DPlayer()) player->ReleaseMusic(owner);
}
void AudioPlayManager::ReleaseMusicAll3D() {
  if (Audio3DPlayer* player = a3DPlayer()) player->ReleaseMusicAll();
}
void AudioPlayManager::PlaySFX3D(engine::GameObject& owner, const std::string& name, float volumeScale, float delay,
                                 bool nowPlay) {
  if (Audio3DPlayer* player = a3DPlayer()) player->PlaySFX(owner, name, volumeScale, delay, nowPlay);
}
void AudioPlayManager::PlaySFX3D(engine::Vec3 position, const std::string& name, float volumeScale, float delay) {
  if (Audio3DPlayer* player = a3DPlayer()) player->PlaySFX(position, name, volumeScale, delay);
}
void AudioPlayManager::PauseSFXAll3D(bool isPause) {
  if (Audio3DPlayer* player = a3DPlayer()) player->PauseSFXAll(isPause);
}
void AudioPlayManager::ReleaseSFX3D(engine::GameObject& owner) {
  if (Audio3DPlayer* player = a3DPlayer()) player->ReleaseSFX(owner);
}
void AudioPlayManager::ReleaseSFXAll3D() {
  if (Audio3DPlayer* player = a3DPlayer()) player->ReleaseSFXAll();
}

// --- frames ---

namespace {

// Desktop builds fill the clip cache from the sound table, one clip a frame.
engine::Sequence PreloadClips() {
  const DataAudio& table = DataAudio::Instance();
  // The row index itself serves as the AudioKey, so the keys have to run from 0 to kRowCount - 1
  // without gaps.
  for (size_t k = 0; k < DataAudio::kRowCount; ++k) {
    AudioPlayManager::LoadMusic(table.GetContentByKeyAndType(static_cast<AudioKey>(k), AudioType::name));
    co_await engine::NextFrame();
  }
}

}  // namespace

void AudioPlayManager::OnStart() {
  const engine::Application& app = engine().app();
  // Elsewhere a clip is loaded the first time it is asked for, in GetAudioClip.
  if (!app.isMobile() && !app.isEditor()) engine::StartSequence(*this, PreloadClips());
}

void AudioPlayManager::OnUpdate() {
  State& s = Get();
  // After a second Init an older component may still be updating; only the current one may drive
  // the shared players, or fades would advance twice a frame.
  if (s.instance.get() != this) return;
  // Needed before the unchecked player calls below: with a live instance both players exist
  // afterwards.
  EnsurePlayers();
  runTimeCount -= static_cast<float>(engine().clock().unscaledDeltaTime());
  if (runTimeCount <= 0) {
    runTimeCount = kMaintenanceSeconds;
    s.a3DPlayer->ClearDestroyObjectData();
    s.a2DPlayer->ClearMoreAudioAsset();
  }
  s.a2DPlayer->UpdateFade();
  s.a3DPlayer->UpdateFade();
}
