#pragma once
// The win-streak window: a three-step bar with a crown on each step. Opened from the map's streak icon it shows
// the current step at once; opened after a win it animates the step just reached: the bar fills, the marker
// overshoots and settles, and the step's crown bounces with a burst and a looping glow. Closing removes the
// glow, so the next opening starts empty.

#include <array>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LianshengWindow : public UIWindowBase {
 public:
  static constexpr const char* kLoopTemplate = "FXPre/UI/fx_ui_liansheng_boomlizi_loop/fx_ui_liansheng_boomlizi_loop";
  static constexpr const char* kBurstTemplate = "FXPre/UI/fx_ui_liansheng_boomlizi/fx_ui_liansheng_boomlizi";
  static constexpr float kArrowX = 10;
  static constexpr double kStartDelay = 0.2;
  static constexpr double kBurstSeconds = 1.0;

  // One step of the bar: at rest, at the start of its animation, and the marker's overshoot and undershoot.
  struct Step {
    float restFill, restY, startFill, startY, overY, underY;
  };
  static constexpr std::array<Step, 3> kSteps = {{
      {0.15f, -140, 0.0f, -170, -130, -145},
      {0.5f, 0, 0.15f, -140, 10, -5},
      {1.0f, 130, 0.5f, 0, 180, 125},
  }};

  engine::Handle<engine::Image> winningProgress;
  engine::Handle<engine::GameObject> winningArrow;
  engine::Handle<engine::Image> winning1_crown, winning2_crown, winning3_crown;
  engine::Handle<engine::Image> winning1_down, winning2_down, winning3_down;
  engine::Handle<engine::GameObject> fx_ui_liansheng_boomlizi_loop;
  engine::Handle<engine::Text> Liansheng_title, Liansheng_info, Liansheng_btn;

  // The empty state: texts, per-step images hidden, bar empty, marker hidden.
  void OnOpen() override;
  void OnRefresh() override {}
  // Shows (false) or animates (true) the player's current step.
  void InitWinning(bool isAdd);
  // The openings' InitWinning calls, and the kind of the last one (the map's callers are checked by them).
  int initWinningCalls = 0;
  bool isAdd = false;
  // Removes the looping glow.
  void OnClose() override;

 private:
  engine::Image* Crown(int step);
  void SetArrow(float y);
  engine::Sequence PlayStep(int step);
  void CrownBurst(int step);
  // Makes the looping glow under the step's crown.
  void MakeLoop(int step);
};

// Registers the window's template "UI/LianshengWindow/LianshengWindow" and its two effects.
void RegisterLianshengWindowTemplate(engine::Assets& assets);
