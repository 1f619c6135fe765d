#pragma once
// The piggy-bank window: the saved coins out of the capacity, the bank's price and the buy button, with the
// animated pig. The balance is read once per opening; only the price follows the store. Its animations
// are immediate: it opens at once and stays shown while another window covers it.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class SkeletonAnimator;
class Text;
}  // namespace engine

class JinzhuWindow : public UIWindowBase {
 public:
  static constexpr int kBuyButtonBelow = 1500;  // below capacity - 1500 the second button shows
  static constexpr const char* kPigTemplate = "UI/JinzhuWindow/jinzhu";

  engine::Handle<engine::GameObject> jinzhuObj;   // the pig template, hidden
  engine::Handle<engine::GameObject> jinzhuObj2;  // this opening's pig
  engine::Handle<engine::SkeletonAnimator> jinzhuAnimation;
  engine::Handle<engine::Text> jinzhuText;
  engine::Handle<engine::Text> Jinzhu_info;
  engine::Handle<engine::Text> jinzhuBtnText, jinzhuBtnText2;
  engine::Handle<engine::GameObject> jinzhuBuyBtn, jinzhuBuyBtn2;
  engine::Handle<engine::GameObject> noADS;

  void OnOpen() override;
  // Pays for the piggy bank (Android and Windows: GoogleID; iOS: IosID; elsewhere nothing starts). The
  // window stays open: the purchase's fulfilment closes it.
  void BuyJinzhu();
  void OnClose() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
};

// Makes a copy of a pig template under its parent at its position, shown, and hides the template.
engine::GameObject* ClonePig(engine::GameObject& pigTemplate, const char* templatePath);

// Registers the window's template "UI/JinzhuWindow/JinzhuWindow" and the pig "UI/JinzhuWindow/jinzhu".
void RegisterJinzhuWindowTemplate(engine::Assets& assets);
