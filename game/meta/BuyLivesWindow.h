#pragma once
// The buy-lives window: refills the lives to 5 for 200 coins a missing life, following the lives, the
// countdown to the next life and the price every frame. Without the coins it opens the shop above itself.
// Its free-life advert button is never shown.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}

class BuyLivesWindow : public UIWindowBase {
 public:
  static constexpr int kPricePerLife = 200;
  static constexpr int kMaxADLives = 4;  // more advert lives a day than this, with adverts removed: no offer

  engine::Handle<engine::Text> lifeTimeText;
  engine::Handle<engine::GameObject> nextLifeText;
  engine::Handle<engine::Text> lifeText;
  engine::Handle<engine::Text> goldNumText;
  engine::Handle<engine::GameObject> fullText;
  engine::Handle<engine::Text> BuyLives_title, BuyLives_nextlife, BuyLives_freelife, BuyLives_refill, BuyLives_full;
  engine::Handle<engine::GameObject> MainBtn;
  engine::Handle<engine::GameObject> ADBtn;
  bool isShowAd = true;

  // 1000 - 200 x lives.
  static int Price(int lives);

  void OnOpen() override;
  void OnUpdate() override;
  void OnClickBuyLife();
  void OnClickADBuyMove();
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  bool WantsUpdate() const override { return true; }
};

// Registers the window's template "UI/BuyLivesWindow/BuyLivesWindow".
void RegisterBuyLivesWindowTemplate(engine::Assets& assets);
