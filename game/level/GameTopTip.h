#pragma once
// The toast of a scene: a short text that grows in and rises at the top of the screen, then hides; a new tip
// stops the one rising. Used for the advert messages.

#include <limits>
#include <string>

#include "engine/Object.h"

namespace engine {
class Text;
}

class GameTopTip : public engine::Component {
 public:
  static constexpr float kRise = 50;
  static constexpr double kRiseSeconds = 2.0;
  static constexpr double kGrowSeconds = 0.1;
  // The test toast of developer builds (key T).
  static constexpr const char* kTestTip = "测试游戏提示";

  // The toast of the current scene, or null.
  static GameTopTip* Find();

  engine::Handle<engine::Text> txtTip;  // set by the scene build
  bool bTipFlying = false;
  float fTipDefaultPosY = std::numeric_limits<float>::lowest();

  void Tip(const std::string& strText);

  void OnStart() override;
  // Developer builds: the T key shows the test toast.
  void OnUpdate() override;
  bool WantsUpdate() const override;
};
