/*
 * Plays effects and music through the static calls of AudioPlayManager and checks what comes out
 * in the mixer's play counts, the state of the audio sources and the stored volume records. Time
 * moves only when a test steps it, which is how the repeat guard, the fades and the maintenance
 * pass can be checked against set times. The fixture starts the frame relay and then the audio
 * manager. A test that restarts the engine has to call AudioPlayManager::Init again before it
 * plays or reads anything.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "game/app/GameEntry.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/records/RecordManager.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

class AudioTest : public testsupport::FrameworkFixture {
 protected:
  void SetUp() override {
    StartRelay();
    AudioPlayManager::Init();
  }
  engine::AudioMixer& mixer() { return eng().System<engine::AudioMixer>(); }
  engine::GameObject& manager() { return AudioPlayManager::Instance()->gameObject(); }
  // Counts the sources on the manager's own object; those of 3D sounds sit on their owners and are
  // not included.
  size_t SourceCount() { return manager().GetComponents<engine::AudioSource>().size(); }
  // No volume can be -1, so that result means nothing was stored.
  float Stored(std::string_view key) { return RecordManager::GetFloatRecord("GameSettingData", key, -1); }
};

TEST_F(AudioTest, RepeatGuardDropsTheSameEffectWithin300Ms) {
  struct Case {
    double gap;
    bool nowPlay;
    int plays;
  };
  const std::string clips[] = {"button", "good", "great"};
  // A repeat after 0.1 s is dropped and leaves one play, the same gap with nowPlay gives two, and
  // 0.4 s is past the guard and gives two as well.
  const std::vector<Case> cases = {{0.1, false, 1}, {0.1, true, 2}, {0.4, false, 2}};
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case has its own clip, so neither the guard nor the play count carries over from the
    // case before.
    const std::string& clip = clips[i];
    AudioPlayManager::PlaySFX2D(clip, cases[i].nowPlay);
    eng().Step(cases[i].gap);
    AudioPlayManager::PlaySFX2D(clip, cases[i].nowPlay);
    EXPECT_EQ(mixer().PlayCount("Audio/" + clip), cases[i].plays)
        << "gap " << cases[i].gap << " nowPlay " << cases[i].nowPlay;
  }
}

TEST_F(AudioTest, MaintenanceTrimsStoppedEffectSourcesToTen) {
  Audio2DPlayer& player = *AudioPlayManager::a2DPlayer();
  // Without nowPlay the guard would drop the repeats, as all twelve start at the same moment.
  for (int i = 0; i < 12; ++i) AudioPlayManager::PlaySFX2D("ui_win", true);  // 3.2 s each
  EXPECT_EQ(SourceCount(), 12u);
  // A copy, since the pass changes the list itself.
  const auto before = player.sfxList;

  Seconds(3.5);  // ended, but the first pass is at 4 s of real time
  EXPECT_EQ(SourceCount(), 12u);
  Seconds(0.6);
  EXPECT_EQ(SourceCount(), 10u);
  ASSERT_EQ(player.sfxList.size(), 10u);
  // Two of the twelve had to go and the first two went, so the old third entry now leads.
  EXPECT_EQ(player.sfxList.front(), before[2]);  // taken away in list order

  // Twelve playing effects: ten reused sources and two new ones, none trimmed while playing.
  for (int i = 0; i < 12; ++i) AudioPlayManager::PlaySFX2D("bg_music_game1", true);
  EXPECT_EQ(SourceCount(), 12u);
  // This brings the total to 8.2 s, past the second pass, which leaves twelve sources because all
  // are playing.
  Seconds(4.1);
  EXPECT_EQ(SourceCount(), 12u);
  EXPECT_EQ(mixer().Playing().size(), 12u);
}

TEST_F(AudioTest, MusicSwitchStoresZeroOrOneAndTheOtherVolumesAsTheyAre) {
  auto music = AudioPlayManager::PlayMusic2D("bg_music_level", 0);
  Frames(2);
  ASSERT_GT(music->SourceVolume(), 0.99f);

  AudioPlayManager::SetTotleVolume(0.8f);  // in memory only
  AudioPlayManager::SetSFXVolume(0.5f);
  // The setters alone write no record; the switch below stores all three volumes.
  EXPECT_EQ(Stored("TotleVolume"), -1);
  EXPECT_TRUE(GameEntry::GetMusic());

  GameEntry::SetMusic();
  EXPECT_EQ(music->SourceVolume(), 0);  // silenced at once
  EXPECT_EQ(Stored("MusicVolume"), 0);
  EXPECT_FLOAT_EQ(Stored("TotleVolume"), 0.8f);
  EXPECT_FLOAT_EQ(Stored("SFXVolume"), 0.5f);
  EXPECT_FALSE(GameEntry::GetMusic());

  GameEntry::SetMusic();
  EXPECT_EQ(Stored("MusicVolume"), 1);
  // The source plays at the product of the volumes: 1 for music times 0.8 overall.
  EXPECT_FLOAT_EQ(music->SourceVolume(), 0.8f);

  // A stored 0.5 reads as on, and the switch turns music off.
  RecordManager::SaveRecord("GameSettingData", "SFXVolume", 0.5f);
  EXPECT_TRUE(GameEntry::GetSFX());
  GameEntry::SetSFX();
  EXPECT_EQ(Stored("SFXVolume"), 0);
  EXPECT_EQ(AudioPlayManager::SFXVolume(), 0);
}

TEST_F(AudioTest, VolumesAreClampedAndStoredOnesReadBackAtStartUp) {
  AudioPlayManager::SetSFXVolume(2);
  AudioPlayManager::SetMusicVolume(-1);
  EXPECT_EQ(AudioPlayManager::SFXVolume(), 1);
  EXPECT_EQ(AudioPlayManager::MusicVolume(), 0);

  RecordManager::SaveRecord("GameSettingData", "MusicVolume", 0.25f);
  // Text under a key that is read as a number makes the record unreadable.
  RecordManager::SaveRecord("GameSettingData", "SFXVolume", std::string_view("loud"));
  // The restart drops the volumes held in memory, so what is read next must come from the records.
  Restart();
  AudioPlayManager::Init();
  EXPECT_FLOAT_EQ(AudioPlayManager::MusicVolume(), 0.25f);
  EXPECT_EQ(AudioPlayManager::SFXVolume(), 1);  // unreadable: the default, and said so
  EXPECT_TRUE(Logged("stored SFXVolume is unreadable"));
  EXPECT_EQ(AudioPlayManager::a2DPlayer()->musicVolume, 0.25f);
}

TEST_F(AudioTest, MusicChangeFadesOutStartsTheNewClipAndFadesInAfterTheDelay) {
  auto music = AudioPlayManager::PlayMusic2D("bg_music_level", 0, 1, true, 0.5f, 0);
  Frames(2);
  ASSERT_FLOAT_EQ(music->SourceVolume(), 1);

  // Fade time 1 s, delay 0.5 s, frames of 0.1 s.
  AudioPlayManager::PlayMusic2D("bg_music_game1", 0, 1, true, 1.0f, 0.5f);
  std::vector<float> volume;
  std::vector<std::string> clip;
  // Thirty frames make 3 s, enough for the 1 s fade-out, the 0.5 s delay and the 0.5 s fade-in.
  for (int i = 0; i < 30; ++i) {
    eng().Step(0.1);
    volume.push_back(music->SourceVolume());
    clip.push_back(music->audioSource->clip->name);
  }
  // The three indexes cut the samples into phases: the first frame with the new clip, the first
  // audible one after it, and the first at full volume. Ideally they are about 9, 15 and 19. Each
  // search stops at 30, so a phase that never ends cannot run past the samples.
  int switched = 0;
  while (switched < 30 && clip[switched] == "bg_music_level") ++switched;
  int silentEnd = switched;
  while (silentEnd < 30 && volume[silentEnd] < 0.001f) ++silentEnd;
  int full = silentEnd;
  while (full < 30 && volume[full] < 0.999f) ++full;

  // Sample 4 is taken after five steps, 0.5 s into the fade of 1 s.
  EXPECT_NEAR(volume[4], 0.5f, 0.02f);          // halfway through the fade-out
  EXPECT_NEAR(switched + 1, 10, 1);             // the old clip ran for the fade time
  EXPECT_NEAR(silentEnd - switched - 1, 5, 1);  // then the delay, silent
  EXPECT_NEAR(full - silentEnd + 1, 5, 1);      // and the fade-in over half the fade time
  ASSERT_LT(full, 30);
  EXPECT_FLOAT_EQ(volume.back(), 1);
  EXPECT_EQ(mixer().PlayCount("Audio/bg_music_game1"), 1);
  EXPECT_TRUE(AudioPlayManager::a2DPlayer()->fadeData.empty());

  // The same music again restarts it from the beginning.
  AudioPlayManager::PlayMusic2D("bg_music_game1", 0);
  EXPECT_EQ(mixer().PlayCount("Audio/bg_music_game1"), 2);
}

TEST_F(AudioTest, ZeroFadeEndsOnTheNextFrame) {
  auto music = AudioPlayManager::PlayMusic2D("bg_music_level", 0);
  Frames(2);
  AudioPlayManager::PauseMusic2D(0, true, 0);
  // Even a fade of zero length waits for the next frame, so the state has not changed yet.
  EXPECT_EQ(music->playState, AudioPlayState::Playing);
  Frames(1);
  EXPECT_EQ(music->playState, AudioPlayState::Pause);
  EXPECT_TRUE(music->audioSource->isPaused());

  AudioPlayManager::PauseMusic2D(0, false, 0);
  Frames(1);
  EXPECT_TRUE(music->audioSource->isPlaying());
  EXPECT_FLOAT_EQ(music->SourceVolume(), 1);

  AudioPlayManager::StopMusic2D(0, 0);
  // Stopping differs from pausing: the state changes in the call, while the source runs on until
  // the next frame.
  EXPECT_EQ(music->playState, AudioPlayState::Stop);  // marked at once
  EXPECT_TRUE(music->audioSource->isPlaying());
  Frames(1);
  EXPECT_FALSE(music->audioSource->isPlaying());
}

TEST_F(AudioTest, TheSameMusicOnAPausedChannelStartsFromItsBeginningWhileResumingGoesOn) {
  auto music = AudioPlayManager::PlayMusic2D("bg_music_level", 0);
  Seconds(2);
  AudioPlayManager::PauseMusic2D(0, true, 0);
  Frames(1);
  ASSERT_TRUE(music->audioSource->isPaused());
  // Makes sure the clip is well past its start, or the check for time 0 below would prove nothing.
  ASSERT_GT(music->audioSource->time(), 1.5);

  AudioPlayManager::PlayMusic2D("bg_music_level", 0);
  EXPECT_TRUE(music->audioSource->isPlaying());
  EXPECT_NEAR(music->audioSource->time(), 0, 1e-9);
  EXPECT_EQ(mixer().PlayCount("Audio/bg_music_level"), 2);

  // A resume after a pause goes on where the clip stopped.
  Seconds(1);
  AudioPlayManager::PauseMusic2D(0, true, 0);
  Frames(1);
  const double pausedAt = music->audioSource->time();
  ASSERT_GT(pausedAt, 0.5);
  AudioPlayManager::PauseMusic2D(0, false, 0);
  EXPECT_TRUE(music->audioSource->isPlaying());
  EXPECT_NEAR(music->audioSource->time(), pausedAt, 1e-9);
  // Still 2: a resume does not count as a new play.
  EXPECT_EQ(mixer().PlayCount("Audio/bg_music_level"), 2);
}

TEST_F(AudioTest, MissingClipIsCachedAsMissingAndLoggedAtEveryPlay) {
  AudioPlayManager::PlaySFX2D("no_such_clip", true);
  // With nowPlay the guard cannot swallow the second call, so both reach the missing clip.
  AudioPlayManager::PlaySFX2D("no_such_clip", true);
  EXPECT_EQ(CountLogged("Can not find AudioClip:no_such_clip"), 2);
  EXPECT_TRUE(mixer().records().empty());
}

TEST_F(AudioTest, PlayerFor3DSourcesKeepsThemOnTheirOwners) {
  auto& owner = eng().CreateObject("Bear");
  AudioPlayManager::PlaySFX3D(owner, "obj_bear");
  auto music = AudioPlayManager::PlayMusic3D(owner, "bg_music_level", 1);
  auto sources = owner.GetComponents<engine::AudioSource>();
  // One source for the effect and one for the music, both on the owner.
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(sources[0]->spatial && sources[1]->spatial);
  EXPECT_EQ(mixer().PlayCount("Audio/obj_bear"), 1);

  AudioPlayManager::ReleaseSFX3D(owner);
  AudioPlayManager::ReleaseMusic3D(owner);
  // The released sources are looked for one frame later.
  Frames(1);
  EXPECT_TRUE(owner.GetComponents<engine::AudioSource>().empty());
  EXPECT_TRUE(AudioPlayManager::a3DPlayer()->sfxDic.empty());

  // A one-shot at a point has its own object, gone once the clip has played.
  AudioPlayManager::PlaySFX3D(engine::Vec3{1, 2, 0}, "button");
  engine::GameObject* shot = eng().Find("One shot audio");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->transform().position(), (engine::Vec3{1, 2, 0}));
  Seconds(0.5);
  EXPECT_EQ(eng().Find("One shot audio"), nullptr);

  // Owners that are gone are forgotten by the next maintenance pass.
  auto& other = eng().CreateObject("Pot");
  AudioPlayManager::PlaySFX3D(other, "obj_honeypot");
  eng().Destroy(other);
  // Longer than the 4 s between passes, so one falls inside the wait wherever the cycle stands.
  Seconds(4.1);
  EXPECT_TRUE(AudioPlayManager::a3DPlayer()->sfxDic.empty());
}

TEST_F(AudioTest, DesktopBuildsPreloadTheSoundTableOnPhonesNothingIs) {
  const size_t before = eng().assets().CachedCount();
  Frames(5);
  EXPECT_EQ(eng().assets().CachedCount(), before);  // this engine runs as a phone

  Restart();
  // Set on the restarted engine before Init, so that the audio manager starts up as on a desktop.
  eng().app().platform = engine::PlatformKind::LinuxPlayer;
  AudioPlayManager::Init();
  const size_t start = eng().assets().CachedCount();
  // The clips are given 120 frames to load, and the count taken after Init is the base for the
  // comparison.
  Frames(120);
  EXPECT_GE(eng().assets().CachedCount(), start + 100);  // the distinct clips of the 104 sounds
  EXPECT_FALSE(Logged("Can not find AudioClip"));
}

}  // namespace
