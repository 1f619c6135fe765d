// The sources' playing through SDL2_mixer, on SDL's dummy audio driver (no device needed): the sources stay
// the truth, the mixer's channels follow them.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Audio.h"
#include "engine/window/SoundOut.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class SoundTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sound_ = std::make_unique<SoundOut>(eng());
    ASSERT_TRUE(sound_->isOn());
  }
  void TearDown() override {
    sound_.reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  AudioSource& Source(const std::string& name, const std::string& clip) {
    auto& s = eng().CreateObject(name).AddComponent<AudioSource>();
    s.clip = eng().assets().LoadAudio(clip);
    return s;
  }
  void Frame() {
    eng().Step();
    sound_->Update();
  }
  std::unique_ptr<SoundOut> sound_;
};

TEST_F(SoundTest, ChannelsFollowPlayPauseStopAndTheDelay) {
  AudioSource& music = Source("music", "Audio/bg_music_level");
  ASSERT_TRUE(music.clip);
  music.loop = true;
  music.SetVolume(0.5f);
  music.Play();
  Frame();
  EXPECT_EQ(sound_->channelsPlaying(), 1);
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);

  AudioSource& later = Source("later", "Audio/ui_win");
  later.Play(10);  // playing for the game, silent until its delay has passed
  Frame();
  EXPECT_EQ(sound_->channelsPlaying(), 1);

  music.Pause();
  Frame();
  EXPECT_EQ(Mix_Paused(0), 1);
  music.UnPause();
  Frame();
  EXPECT_EQ(Mix_Paused(0), 0);
  music.Stop();
  later.Stop();
  Frame();
  EXPECT_EQ(sound_->channelsPlaying(), 0);

  // A destroyed source ends its channel.
  AudioSource& click = Source("click", "Audio/button");
  click.loop = true;
  click.Play();
  Frame();
  EXPECT_EQ(sound_->channelsPlaying(), 1);
  eng().Destroy(click.gameObject());
  Frame();
  Frame();
  EXPECT_EQ(sound_->channelsPlaying(), 0);
}

}  // namespace
