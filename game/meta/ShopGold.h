#pragma once
// A coin-pack row of the shop window or of the map's shop page.

#include <map>
#include <string>

#include "engine/Object.h"
#include "game/gamedata/tables/DataConfigGameShop.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ShopGold : public engine::Component {
 public:
  static constexpr int kMapShopType = 1;
  static constexpr int kWindowShopType = 2;

  engine::Handle<engine::Text> goldText, priceText;
  engine::Handle<engine::Image> icon;
  std::string skuID;
  bool isGameShopWindow = false;
  int shopType = kMapShopType;
  std::map<ConfigGameShopType, std::string> shop;  // the row's cells
  engine::Handle<engine::GameObject> noADS;
  engine::Handle<engine::GameObject> buyBtn;  // bound to ClickBuyGold
  std::string rowName;                        // the row's key in ConfigGameShop

  // Fills the row from the shop row named `id`; the price follows the store's reports.
  void InitGold(const std::string& id, int type, bool gameShopWindow);
  // Pays for the row: from the shop window (type 2) with WindowShop, else with MainShop.
  void ClickBuyGold();
  // Hides the no-adverts badge (adverts are removed).
  void HideAdsTip();

  bool WantsUpdate() const override { return false; }
};
