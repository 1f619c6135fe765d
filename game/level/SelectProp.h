#pragma once
// One pre-level booster slot of the start and retry windows: the icon, the owned count, the add and mark
// markers, and the locked or unlocked look by levels passed. A tap marks or unmarks an owned booster; with
// none owned it opens the purchase window for it.

#include <memory>

#include "engine/Object.h"

namespace engine {
class Image;
class Text;
struct Sprite;
}  // namespace engine

class SelectProp : public engine::Component {
 public:
  // Below this many levels passed the slots look locked (they still take taps).
  static constexpr int kUnlockLevels = 10;

  int propID = 0;  // 1-3
  engine::Handle<engine::Text> propNum;
  engine::Handle<engine::Image> propIcon;
  engine::Handle<engine::Image> btnImage;
  engine::Handle<engine::GameObject> propAddIcon;
  engine::Handle<engine::GameObject> propSelectIcon;
  std::shared_ptr<engine::Sprite> propNoneSprite, propSelectSprite;
  engine::Handle<engine::GameObject> unlockObj, lockObj;

  void InitPropByID(int id);
  void Refresh();
  // The slot's button.
  void Select_Prop();

  bool WantsUpdate() const override { return false; }
};
