#pragma once
// Stretches its object from the 720 x 1280 reference to the canvas size, once, on its first frame.

#include "engine/Object.h"

namespace engine {
class Canvas;
}

class MaskScale : public engine::Component {
 public:
  engine::Handle<engine::Canvas> canvasMain;
  float fXS = 1;  // the applied x scale
  float fYS = 1;

  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};
