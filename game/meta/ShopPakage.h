#pragma once
// A bundle row of the shop window or of the map's shop page, with its item chips and corner label.

#include <map>
#include <string>

#include "engine/Object.h"
#include "game/gamedata/tables/DataConfigGameShop.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ShopProp;

class ShopPakage : public engine::Component {
 public:
  engine::Handle<engine::Text> titleText, goldText, priceText;
  engine::Handle<engine::Image> icon;
  engine::Handle<ShopProp> prop;  // the hidden chip template; chips are made from propTemplate beside it
  engine::Handle<engine::GameObject> labelObj, noADS;
  engine::Handle<engine::Text> labelText;
  int shopType = 1;
  bool isGameShopWindow = false;
  std::map<ConfigGameShopType, std::string> shop;  // the row's cells
  std::string skuID;
  std::string propTemplate;                   // the template the chips are made from
  engine::Handle<engine::GameObject> buyBtn;  // bound to ClickBuyGold
  std::string rowName;                        // the row's key in ConfigGameShop

  void InitPakege(const std::string& id, int type, bool gameShopWindow);
  // Adds one chip beside the chip template and fills it.
  void InitProp(int index, const std::string& num);
  // Pays for the row: from the shop window (type 2) with WindowShop, else with MainShop.
  void ClickBuyGold();
  // Hides the no-adverts badge (adverts are removed).
  void HideAdsTip();

  bool WantsUpdate() const override { return false; }
};
