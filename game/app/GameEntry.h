#pragma once
// The first game component, on the kept object "[GameEntry]": created by a load-time hook, it runs the
// start-up order on its first frame, owns the splash picture of scene changes and a few app-wide flags.
// Its static data belongs to the current engine.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"

class GameEntry : public engine::Component {
 public:
  static GameEntry* Instance();

  // The splash picture "LoadingScene/splash" (null when missing).
  static std::shared_ptr<engine::Sprite>& loadingBG();
  // The social-network SDK reported a successful initialisation.
  static bool& isFacebookInit();
  // Local clock ticks (100 ns) of the start-up frame; the analytics login line counts online time from it.
  static int64_t& gameStartTime();
  // A button is being pressed: only one button reacts at a time.
  static bool& isButtonDown();

  // Load-time hook: "[GameEntry]" with GameEntry and CountDownTimerManager, the splash sprite, the UI root.
  static void Init();

  // Changes to the scene of that name behind the cover (TransitionManager): stores it as
  // ApplicationManager::SceneName, then fades the cover in towards the loading scene. A name that is not a
  // scene, a missing cover, or a change asked for while the previous one fades out is logged and changes
  // nothing; during the fade-in a change only replaces the target.
  static void ChangeScene(const std::string& sceneName);

  // Screen height over width above 1.9.
  static bool GetFullWindow();

  // The music and sound-effect switches of the settings windows: on while the stored volume is above 0;
  // switching stores 0 or 1 (and the other two volumes as they are).
  static bool GetMusic();
  static void SetMusic();
  static bool GetSFX();
  static void SetSFX();

  void InitData();
  // Preloads the music clips.
  void InitAudio();
  void InitSDK();
  void OnInitComplete();
  // The social-network SDK's screen: time stands still while it hides the game.
  void OnHideShow(bool gameShown);

  void OnCreate() override;
  // The start-up order: relay and framework services, player data, music, social-network SDK, start time.
  void OnStart() override;
  void OnAppFocus(bool focused) override;
  // The record journal is folded into the table files when the app goes to the background and at quit.
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
};
