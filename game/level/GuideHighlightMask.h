#pragma once
// A UI cover in its colour over its whole rectangle but a hole over one target element; taps go through the
// hole only. Placed and aimed in a scene (or through SetMaskBtn).

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/ui/Graphic.h"

namespace engine {
class UIRect;
}

class GuideHighlightMask : public engine::Graphic {
 public:
  engine::Handle<engine::Camera> uiCamera;  // the UI canvas's camera; the main camera when not set
  engine::Handle<engine::UIRect> targetRectTransform;
  engine::Handle<engine::UIRect> arrow;  // moved onto the target

  void SetMaskBtn(engine::UIRect& t);

  engine::Vec3 targetPosition() const { return _targetPosition; }
  engine::Vec2 targetCenter() const { return _targetCenter; }
  engine::Vec2 targetSize() const { return _targetSize; }
  bool isValid() const { return _isValid; }

  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }

 protected:
  void PopulateMesh(engine::UIMesh& mesh) const override;
  bool AcceptsHit(engine::Vec2 screen, const engine::Camera* eventCamera) const override;

 private:
  engine::Vec3 _targetPosition{0, 0, 0};
  engine::Vec2 _targetCenter{0, 0};
  engine::Vec2 _targetSize{0, 0};
  bool _isValid = false;
};
