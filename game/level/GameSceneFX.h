#pragma once
// The level scene's effects: the praise banner after a long cascade, the five-moves-left effect and the
// advert gift bubble that shows once per level late in a level (a colour bomb for a rewarded video). It also
// holds a flag of the board, isUsingMQ.

#include <string>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"

namespace engine {
class Image;
class UIRect;
class SkeletonAnimator;
}  // namespace engine

class GameSceneFX : public engine::Component {
 public:
  static constexpr const char* kComboSkeleton = "GameScene/ComboSkeleton";
  static constexpr const char* k5MoveEffect = "FXPre/UI/fx_ui_5bu/fx_ui_5bu";
  static constexpr const char* kGiftBubble = "FXPre/UI/fx_ui_jilianniu/fx_ui_jilianniu";
  // The gift bubble's clips: its opening, then its open state looped.
  static constexpr const char* kGiftOpen = "open";
  static constexpr const char* kGiftOpenLoop = "open_loop";
  static constexpr double k5MoveSeconds = 2.4;
  static constexpr double kComboSkeletonSeconds = 1.4;
  // The gift is offered at this many moves left or fewer, above this many passed levels.
  static constexpr int kGiftMoves = 9;
  static constexpr int kGiftAbovePassed = 20;

  static GameSceneFX* Instance();

  // --- set by the scene build ---
  engine::Handle<engine::UIRect> comboFX;
  engine::Handle<engine::Image> game_text_good, game_text_great, game_text_perfect, game_text_unbelievable;
  engine::Handle<engine::GameObject> uiFXParent;
  engine::Handle<engine::GameObject> adsRewardParent;

  // --- state ---
  bool comboMove = false;     // a banner is on screen
  bool addADSReward = false;  // the gift was offered in this level
  engine::Handle<engine::GameObject> adsObj;
  bool isUsingMQ = false;  // a hairball burst is under way

  // The praise banner for a cascade of `combo` steps.
  void PlayCombo(int combo);
  // Five moves are left.
  void Play5MoveAnim();
  // The once-per-level gift bubble from the swapped piece's world position, as a sequence its caller owns.
  engine::Sequence PlayADSLibao(engine::Vec2 pos);
  // The bubble has settled: it can be tapped again and opens.
  void ADSLibaoPlayAnim(engine::SkeletonAnimator* skeleton);

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
