#pragma once
// The controller of "MainScene", the scene the app opens with. On the first run it shows the privacy notice;
// once that is accepted (or at once on a later run) it waits 1.2 s, sends the start-game login line and loads,
// directly and without the cover, level 1 ("GameScene") on a fresh install or the map ("LevelScene").

#include <string_view>

#include "engine/Object.h"
#include "engine/Sequence.h"

class MainScene : public engine::Component {
 public:
  static constexpr std::string_view kInitGameKey = "initgame";  // record "UserData"; true until level 1 started
  static constexpr double kWaitSeconds = 1.2;

  static MainScene* Instance();

  // Starts the wait-and-load sequence (the privacy notice calls it on acceptance). Once only: a second call
  // while it runs or after it has loaded does nothing.
  void _ChangeScene();

  // Sets Instance; a desktop Windows build gets a 432 x 768 window.
  void OnCreate() override;
  // Marks the run's first map visit ahead (UserData::initGame), then the privacy notice or the wait-and-load.
  void OnStart() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Sequence WaitAndLoad();
  bool started_ = false;
};
