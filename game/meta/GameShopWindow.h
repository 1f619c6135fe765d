#pragma once
// The shop window: the bundles, then the coin packs, of the shop table, rebuilt at every opening. Its
// animations are immediate: it opens at once and stays shown while another window covers it.

#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class UIRect;
}
class ShopGold;
class ShopPakage;

class GameShopWindow : public UIWindowBase {
 public:
  static constexpr int kShopType = 2;
  static constexpr const char* kPakageTemplate = "UI/ShopWindow/ShopPakage";
  static constexpr const char* kGoldTemplate = "UI/ShopWindow/ShopGold";

  engine::Handle<ShopPakage> shopPakege;
  engine::Handle<ShopGold> shopGold;
  engine::Handle<engine::UIRect> topImage;
  engine::Handle<engine::UIRect> scrollView;

  // The rows of this opening, in list order.
  const std::vector<engine::Handle<engine::GameObject>>& rows() const { return rows_; }

  void OnOpen() override;
  void OnRefresh() override {}
  engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override;

 private:
  // Copies keep their template's name, so the rows of the last opening are kept here to be destroyed.
  std::vector<engine::Handle<engine::GameObject>> rows_;
};

// Registers the window's template "UI/GameShopWindow/GameShopWindow", its row templates and the chip.
void RegisterGameShopWindowTemplate(engine::Assets& assets);
