#include "game/app/HeadlessGuide.h"

#include <utility>
#include <vector>

#include "engine/Tween.h"
#include "engine/ui/UIRect.h"
#include "game/framework/tables/DataManage.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/level/GameGuide.h"
#include "game/level/GameGuideManage.h"

namespace {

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
      std::vector<std::pair<int, int>> cells = CellsOf(*step, false);
      if (cells.size() < 2) return GuideFollow::None;  // no hand, no guided swap: the step cannot end
      auto a = cells[0], b = cells[1];
      // From where the hand starts to where it ends: top to bottom, left to right.
      if (a.first != b.first ? a.first < b.first : a.second > b.second) std::swap(a, b);
      const int dr = b.first - a.first, dc = b.second - a.second;
      if (std::abs(dr) + std::abs(dc) != 1) return GuideFollow::None;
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
      if (cells.empty()) return GuideFollow::None;
      if (guide.UseProp2(cells[0].first, cells[0].second)) guide.PropEnd();
      return GuideFollow::Acted;
    }
    default:
      return GuideFollow::None;
  }
}
