#pragma once
// The piggy bank's break, shown once its purchase is fulfilled. The purchase has already credited the saved
// coins, emptied the bank and locked it, so a kill or a scene change during the break loses nothing; the
// window plays the break with its bursts, then flies the amount paid out on the map (crediting nothing)
// and closes itself. Off the map it shows the break without the fly-in.

#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class SkeletonAnimator;
}

class JinzhuEndWindow : public UIWindowBase {
 public:
  static constexpr double kBoomSeconds = 1.2;
  static constexpr const char* kPigTemplate = "UI/JinzhuEndWindow/jinzhu";
  static constexpr const char* kBoomTemplate = "UI/JinzhuEndWindow/jinzhuBoom";

  engine::Handle<engine::GameObject> jinzhuObj;   // the pig template, hidden
  engine::Handle<engine::GameObject> jinzhuBoom;  // the burst template, hidden
  engine::Handle<engine::SkeletonAnimator> jinzhuAnimation;
  int paidGold = 0;  // the saved coins the purchase paid out

  // The amount the purchase paid out; flown when the break ends.
  void ShowBreak(int gold) { paidGold = gold; }

  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;

 private:
  void Boom();
  void BreakEnded();
};

// Registers the window's template "UI/JinzhuEndWindow/JinzhuEndWindow", its pig and its burst.
void RegisterJinzhuEndWindowTemplate(engine::Assets& assets);
