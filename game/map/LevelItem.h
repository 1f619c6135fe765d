#pragma once
// A level point of the map, and the piece templates that place 15 of them.

#include <array>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/ui/Graphic.h"
#include "game/framework/core/Timer.h"

// A piece template: its 15 children, in child order, give the local positions of the piece's level points
// (relative to the piece's middle).
class LevelList : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
};

class LevelItem : public engine::Component {
 public:
  static constexpr int kMaxLevel = 1500;
  static constexpr float kUnlockDelay = 2;
  static constexpr float kUnlockEffectSeconds = 2;
  static constexpr std::string_view kBigUnlockEffect = "FXPre/UI/fx_dituzuobiao/fx_dituzuobiao1";
  static constexpr std::string_view kSmallUnlockEffect = "FXPre/UI/fx_dituzuobiao/fx_dituzuobiao2";

  engine::Handle<engine::Image> m_Image;
  engine::Handle<engine::Text> m_LevelNum;  // carries an Outline
  int thisLevelNum = 0;
  std::shared_ptr<engine::Sprite> big_yesSprite, big_noSprite, small_yesSprite, small_noSprite;
  // [0] the number's outline when unlocked, [1] when locked.
  std::array<engine::Color, 2> levelNumColors{};

  // Levels 1, 6, 11, ...
  bool IsBigSprite() const { return thisLevelNum % 5 == 1; }
  // Whether the point shows its unlocked look now.
  bool unlockedLook() const { return unlocked_; }

  // The point of level index i (level i + 1): unlocked when passed, current at the level to play, locked
  // otherwise; outside 0 .. 1499 locked with its number unchanged.
  LevelItem& SetData(int iLevelNum);
  // The level to play: unlocked, or right after a win locked now and unlocked 2 s later with an effect.
  void SetCurrent();
  void SetSpriteAndText(bool unlock);
  void SetUpComing() { SetSpriteAndText(false); }
  void SetPassed(bool /*flag*/) { SetSpriteAndText(true); }

  bool WantsUpdate() const override { return false; }

 private:
  void Unlock(int levelNum);
  bool unlocked_ = false;
  Timer::Event unlockTimer_;
};
