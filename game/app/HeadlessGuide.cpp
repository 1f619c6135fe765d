#include "game/app/HeadlessGuide.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Tween.h"
#include "engine/ui/UIRect.h"
#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/tables/DataManage.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/level/GameGuide.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneProp.h"

namespace {

// The step whose action was last handed out, in the level scene and at the frame it was handed out.
struct HandedOut {
  engine::Handle<GameScene> scene;
  int step = 0;
  uint64_t frame = 0;
};

// Frames a handed-out action has to take effect (a swap's drag, a tap read by the next turn of the loop).
constexpr uint64_t kActionFrames = 30;

// Whether this step's action was handed out already: Wait while it may still take effect, then Blocked.
std::optional<GuideFollow> AlreadyHandedOut(int step) {
  const HandedOut& last = EngineLocal<HandedOut>();
  if (last.scene.get() != GameScene::Instance() || last.step != step) return std::nullopt;
  return engine::Current().clock().frameCount() - last.frame > kActionFrames ? GuideFollow::Blocked : GuideFollow::Wait;
}

void HandOut(int step) {
  EngineLocal<HandedOut>() = {GameScene::Instance(), step, engine::Current().clock().frameCount()};
}

// The cells of the step whose text is "2" (or, with any, every marked cell), in scan order.
std::vector<std::pair<int, int>> CellsOf(const GuideData& step, bool any) {
  std::vector<std::pair<int, int>> out;
  const DataManage& size = DataManage::Instance();
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c) {
      const std::string& cell = step.Cell(r, c);
      if (any ? cell != "0" && !cell.empty() : cell == "2") out.emplace_back(r, c);
    }
  return out;
}

// Taps a game button as the headless presses do: its click handler, past the button's feel.
bool Tap(engine::GameObject* button) {
  ButtonAnimation* feel = button && button->activeInHierarchy() ? button->GetComponent<ButtonAnimation>() : nullptr;
  if (!feel) return false;
  feel->m_OnClick.Invoke();
  return true;
}

}  // namespace

GuideFollow FollowGuide(std::optional<GuideSwap>& swap) {
  swap.reset();
  GameGuideManage& guide = GameGuideManage::Instance();
  const GuideData* step = guide.Current();
  if (!step) return GuideFollow::None;
  if (guide.checkNextGuide) return GuideFollow::Wait;
  switch (step->guideType) {
    case 1: {
      if (auto done = AlreadyHandedOut(guide.iStep)) return *done;
      std::vector<std::pair<int, int>> cells = CellsOf(*step, false);
      if (cells.size() < 2) return GuideFollow::Blocked;  // no hand, no guided swap
      auto a = cells[0], b = cells[1];
      // From where the hand starts to where it ends: top to bottom, left to right.
      if (a.first != b.first ? a.first < b.first : a.second > b.second) std::swap(a, b);
      const int dr = b.first - a.first, dc = b.second - a.second;
      if (std::abs(dr) + std::abs(dc) != 1) return GuideFollow::Blocked;
      HandOut(guide.iStep);
      swap = GuideSwap{a.first, a.second, dr > 0 ? 'u' : dr < 0 ? 'd' : dc > 0 ? 'r' : 'l'};
      return GuideFollow::Swap;
    }
    case 2:
    case 7: {
      const GameGuide* overlay = GameGuide::Instance();
      engine::GameObject* button = overlay ? overlay->guidePanelBtn.get() : nullptr;
      if (!button || !button->activeInHierarchy()) return GuideFollow::Wait;
      const engine::UIRect* rect = button->GetComponent<engine::UIRect>();
      if (rect && engine::CountTweens(*rect) > 0) return GuideFollow::Wait;  // still dropping in
      return Tap(button) ? GuideFollow::Acted : GuideFollow::Wait;
    }
    case 3:
    case 4:
    case 5: {
      const int prop = step->guideType + 1;
      if (Tap(GameGuideManage::PropButton(prop))) return GuideFollow::Acted;
      guide.UseProp(prop);
      return GuideFollow::Acted;
    }
    case 6: {
      const std::vector<std::pair<int, int>> cells = CellsOf(*step, true);
      if (auto done = AlreadyHandedOut(guide.iStep)) return *done;
      if (cells.empty() || !guide.UseProp2(cells[0].first, cells[0].second)) return GuideFollow::Blocked;
      HandOut(guide.iStep);
      // The selected booster takes the tap; without one the step is ended as the booster would end it.
      const GameSceneProp* bar = GameSceneProp::Instance();
      const GameManage* board = GameManage::Instance();
      const Candy* piece = board ? board->GetCandy(cells[0].first, cells[0].second) : nullptr;
      const engine::Camera* camera = engine::Camera::Main();
      if (bar && bar->selectProp && piece && camera) {
        const engine::Vec3 at = camera->WorldToScreenPoint(piece->transform().position());
        engine::Input& input = engine::Current().System<engine::Input>();
        input.Press({at.x, at.y});
        input.Release();
      } else {
        guide.PropEnd();
      }
      return GuideFollow::Acted;
    }
    default:
      return GuideFollow::Blocked;
  }
}
