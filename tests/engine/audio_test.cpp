/*
 * Tests when an AudioSource counts as playing and what the AudioMixer notes about it. The tests
 * step the engine by frames of 1/60 s and compare the source's time with the clip's length. Calls
 * on a source also leave records in the mixer, which the later tests read back for order, volume
 * and play counts.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class AudioTest : public testsupport::EngineFixture {
 protected:
  // The clip has just a path and a length, with no sound data. The default 0.5 s lasts 30 frames.
  AudioSource& Source(double length = 0.5, const char* name = "[AudioManager]") {
    auto& s = eng().CreateObject(name).AddComponent<AudioSource>();
    s.clip = std::make_shared<AudioClip>();
    s.clip->path = "Audio/test";
    s.clip->length = length;
    return s;
  }
  AudioMixer& mixer() { return eng().System<AudioMixer>(); }
};

TEST_F(AudioTest, PlaysForTheListedLengthOfItsClip) {
  auto& s = eng().CreateObject("[AudioManager]").AddComponent<AudioSource>();
  s.clip = eng().assets().LoadAudio("Audio/button");
  ASSERT_TRUE(s.clip);
  const double length = eng().assets().ClipLength("Audio/button");
  EXPECT_EQ(s.clip->length, length);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  eng().clock().SetTimeScale(0);  // audio runs in real time
  // Stops one frame short of the end, so the next step shows that the clip ends on time, neither
  // early nor late.
  eng().RunSeconds(length - 1.0 / 60);
  EXPECT_TRUE(s.isPlaying());
  eng().RunSeconds(1.0 / 60);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ALoopingSourcePlaysUntilStopped) {
  auto& s = Source(0.5);
  s.loop = true;
  s.Play();
  Frames(45);
  EXPECT_TRUE(s.isPlaying());
  // 45 frames are 0.75 s; one full pass of 0.5 s leaves 0.25 s into the second.
  EXPECT_NEAR(s.time(), 0.25, 1e-6);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
}

TEST_F(AudioTest, PlayAfterADelayRestartsTheClip) {
  auto& s = Source(0.5);
  s.Play();
  Frames(15);
  s.Play(0.25);  // restarts: 0.25 s of silence, then the whole clip
  EXPECT_TRUE(s.isPlaying());
  // Time runs below zero during the delay and reaches 0 when the clip starts.
  EXPECT_NEAR(s.time(), -0.25, 1e-9);
  // 15 frames of silence and 29 of the clip's 30, so one more frame ends it.
  Frames(15 + 29);
  EXPECT_TRUE(s.isPlaying());
  Frames(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PauseKeepsThePlaceAndUnPauseGoesOn) {
  auto& s = Source(0.5);
  s.Play();
  Frames(12);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  Frames(60);
  // 12 frames gave 0.2 s, and the 60 paused frames add nothing. The remaining 0.3 s take 18
  // frames, split below into 17 and 1.
  EXPECT_NEAR(s.time(), 0.2, 1e-9);
  s.UnPause();
  Frames(17);
  EXPECT_TRUE(s.isPlaying());
  Frames(1);
  EXPECT_FALSE(s.isPlaying());
  s.Pause();  // nothing to pause
  EXPECT_FALSE(s.isPaused());
}

TEST_F(AudioTest, VolumeIsClamped) {
  auto& s = Source();
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {3.0f, 1.0f}}) {
    s.SetVolume(in);
    EXPECT_EQ(s.volume(), out) << in;
  }
}

TEST_F(AudioTest, WithoutAClipNothingPlays) {
  auto& s = eng().CreateObject("src").AddComponent<AudioSource>();
  s.clip = eng().assets().LoadAudio("Audio/no_such_sound");
  EXPECT_FALSE(s.clip);
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(mixer().records().empty());
}

TEST_F(AudioTest, TheMixerRecordsWhatPlays) {
  auto& music = Source(10, "music");
  music.loop = true;
  music.SetVolume(0.5f);
  music.Play();
  auto& sfx = Source(0.1, "sfx");
  sfx.spatial = true;
  sfx.Play(0.2);
  sfx.Pause();
  sfx.UnPause();
  music.Stop();
  music.Stop();  // already stopped: not recorded again
  const auto& r = mixer().records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].action, AudioRecord::Action::Play);
  EXPECT_EQ(r[0].source, "music");
  EXPECT_EQ(r[0].volume, 0.5f);
  EXPECT_TRUE(r[0].loop);
  EXPECT_EQ(r[1].clip, "Audio/test");
  EXPECT_TRUE(r[1].spatial);
  EXPECT_EQ(r[1].delay, 0.2);
  EXPECT_EQ(r[2].action, AudioRecord::Action::Pause);
  EXPECT_EQ(r[3].action, AudioRecord::Action::UnPause);
  EXPECT_EQ(r[4].action, AudioRecord::Action::Stop);
  // Plays are counted by clip path, so both sources add to one count; UnPause is not a play.
  EXPECT_EQ(mixer().PlayCount("Audio/test"), 2);
  EXPECT_EQ(mixer().Playing(), std::vector<AudioSource*>{&sfx});
}

TEST_F(AudioTest, TheRecordKeepsTheRecentCallsAndCountsEveryPlay) {
  auto& s = Source(1, "sfx");
  // More than three times what the list holds, so old records must drop out while the count goes
  // on.
  const size_t plays = AudioMixer::kRecentRecords * 3 + 7;
  for (size_t i = 0; i < plays; ++i) {
    // The volume marks each play, so that the newest can be told from those just before it.
    s.SetVolume(static_cast<float>(i % 100) / 100);
    s.Play();
  }
  s.Stop();
  const auto& r = mixer().records();
  ASSERT_EQ(r.size(), AudioMixer::kRecentRecords);
  EXPECT_EQ(r.back().action, AudioRecord::Action::Stop);
  EXPECT_EQ(r[r.size() - 2].volume, static_cast<float>((plays - 1) % 100) / 100);  // the newest play
  EXPECT_EQ(mixer().PlayCount("Audio/test"), static_cast<int>(plays));
  mixer().ClearRecords();
  EXPECT_TRUE(mixer().records().empty());
  EXPECT_EQ(mixer().PlayCount("Audio/test"), 0);
}

TEST_F(AudioTest, HiddenOrDestroyedSourcesFallSilent) {
  auto& a = Source(5, "a");
  auto& b = Source(5, "b");
  a.Play();
  b.Play();
  // Hiding the object stops its source at once, without a frame, and records a Stop.
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(mixer().records().back().action, AudioRecord::Action::Stop);
  eng().Destroy(b);
  Frames(1);
  EXPECT_TRUE(mixer().Playing().empty());
  // The object is still inactive, so Play is refused with a log line.
  a.Play();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(Logged("Can not play a disabled audio source: a (AudioSource)"));
}

}  // namespace
