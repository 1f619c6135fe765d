#pragma once
// The level scene's settings button: it fans out music, sound and exit (and, with the developer switch on,
// the developer panel's switch). While the menu is open the board takes no touch and the turn loop stands
// still; while the fan moves the buttons ignore taps.

#include <memory>

#include "engine/Object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

class GameSceneSetting : public engine::Component {
 public:
  static constexpr float kOpenAlpha = 0.82f;
  static constexpr float kExitY = 460, kSoundY = 340, kMusicY = 220, kClosedY = 73;

  // The panel of the level scene shown, or null.
  static GameSceneSetting* Instance();

  // --- set by the scene build ---
  engine::Handle<engine::Image> settingBG;
  engine::Handle<engine::Image> SettingBtn;
  std::shared_ptr<engine::Sprite> settingImg, closeImg;
  engine::Handle<engine::GameObject> settingDownBtn;
  engine::Handle<engine::GameObject> musicObj, soundObj, exitObj;
  engine::Handle<engine::GameObject> MusicClose, SFXClose;
  engine::Handle<engine::GameObject> settingBGButton;
  engine::Handle<engine::GameObject> objDebugSwith;  // none in release builds

  bool isShowSetting = false;
  bool isMoving = false;

  void Refresh();
  void ClickSetting();
  void ClickMusic();
  void ClickSound();
  void ClickExit();
  // Shows or hides the developer panel (developer builds only).
  void ClickDebugSwitch();
  bool GetSettingShow() const { return isShowSetting; }

  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }

 private:
  void SetFeedback(bool normal);
  void Open();
  void Close();
};
