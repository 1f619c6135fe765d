#pragma once
// The controller of the map scene ("LevelScene"). Until the map is built it drives the button beat and the
// scene carries one button into a level.

#include "engine/Engine.h"
#include "engine/Object.h"

class LevelScene : public engine::Component {
 public:
  static constexpr float kFirstBeatDelay = 0.01f;

  static LevelScene* Instance();

  // Beats raised so far by the interval timer; the argument of the next one is (count % 3) + 1.
  int buttonScaleCount = 0;

  void OnCreate() override;
  // Starts the ButtonScale beat: argument 1 after 0.01 s, then 1, 2, 3, 1, ... every
  // ButtonAnimation::scaleTime1 + scaleTime2 for as long as the scene lives.
  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};

// The scene "LevelScene": its controller and a canvas with the play button "Btn_Play" (to "GameScene").
void BuildLevelScene(engine::Engine& eng);
