#pragma once
// The tutorial overlay of the level scene: the step's text panel sliding up to its place, the continue
// button dropping in under the text, the highlight over the target panel, and the hands: one moving over
// the guided swap's two cells, or tapping a cell or a booster button. The step machine (GameGuideManage)
// drives it; the continue button hands control back to it.

#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"

namespace engine {
class Assets;
class Engine;
class Text;
}  // namespace engine
class GameScene;

class GameGuide : public engine::Component {
 public:
  static constexpr const char* kShouZhiObj = "GameScene/Guide/shouzhi";      // the board hand
  static constexpr const char* kShouZhiUIObj = "GameScene/Guide/shouzhiUI";  // the booster-button hand
  static constexpr const char* kMoveClip = "shouzhi_yidong";
  static constexpr const char* kVanishClip = "shouzhi_yidong_xiaoshi";
  static constexpr const char* kTapClip = "shouzhi_dianji";
  // Where a hand sits from its cell or button.
  static constexpr engine::Vec3 kSwapHandOffset{0.45f, -0.7f, 0};
  static constexpr engine::Vec3 kTapHandOffset{0.6f, -1, 0};

  // The overlay of the level scene shown, or null.
  static GameGuide* Instance();

  engine::Handle<engine::GameObject> targetGuid;  // over the target panel; its parent carries a canvas
  engine::Handle<engine::GameObject> targetMove;  // over the move counter; only ever hidden
  engine::Handle<engine::GameObject> guidePanel;  // the text panel (a UI rectangle)
  engine::Handle<engine::Text> guidePanelText;
  engine::Handle<engine::GameObject> guidePanelBtn;  // the continue button (ClickContinue)
  std::string shouZhiObj = kShouZhiObj;
  std::string shouZhiUIObj = kShouZhiUIObj;
  engine::Handle<engine::GameObject> shouzhi;  // the hand shown last, or none

  void ShowPanel(int guideType, const std::string& text, engine::Vec2 pos, bool showBtn);
  // Highlights, hands, target highlight, button, panel and the board cover go.
  void HidePanel();
  void ClickContinue();
  // The swap hand over the first two of the cells (row, col); nothing with fewer than two.
  void ShowShouZhi(const std::vector<std::pair<int, int>>& cells);
  // A tapping hand on a cell (its local position on the board).
  void ShowShouZhiDianji(engine::Vec3 pos);
  // A tapping hand on a booster button (its world position).
  void ShowShouZhiDianjiUI(engine::Vec3 pos);

  void ShowTargetGuid();
  void HideTargetGuid();
  void HideMoveGuid();
  void ShowBtn();
  void HideBtn();
  void MoveInByDown(engine::Vec2 pos, bool showBtn);
  void MoveInByUp();
  engine::Sequence PlayShouZhiMove(engine::Handle<engine::GameObject> hand, engine::Vec3 start, engine::Vec3 end,
                                   double delay);

  // Every hand on screen: a booster-cell step shows one a marked cell.
  const std::vector<engine::Handle<engine::GameObject>>& hands() const { return hands_; }

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::GameObject* MakeHand(const std::string& path, engine::Transform* parent);
  std::vector<engine::Handle<engine::GameObject>> hands_;
};

// The hands' templates.
void RegisterGameGuideTemplates(engine::Assets& assets);
// The overlay of the level scene under its canvas: panel, text, continue button, target and move highlights.
GameGuide& BuildGameGuide(engine::Engine& eng, engine::GameObject& canvas, GameScene& scene);
