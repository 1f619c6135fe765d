#pragma once
// Fits the main camera to the screen so that the board's design width shows whole, and places the board
// root by the level's row count. Sits on the board root; the board adds it when a level starts.

#include "engine/Object.h"

class Resolution : public engine::Component {
 public:
  static Resolution* Instance();

  engine::Transform* m_tranform = nullptr;
  float devWidth = 7.2f;
  float BASE_WIDTH = 720;
  float BASE_HEIGHT = 1280;

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

  // Runs once per level scene, on the camera as the scene made it.
  void InitScale();
  float GetPosY() const;
};
