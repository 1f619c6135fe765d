#pragma once
// The booster purchase window: any of the six boosters in packs of 1, 3 or 9 for coins, at the prices of the
// ConfigBuyProp row "A<id>". Whoever opens it names the booster with InitBuyProp once it is open. Short of
// coins, the shop opens above it and nothing changes.

#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class BuyPropWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Image> propIcon;                         // the large icon
  engine::Handle<engine::Image> propIcon1, propIcon2, propIcon3;  // the 1, 3 and 9 packs
  engine::Handle<engine::Text> propText1, propText2, propText3;   // their prices
  engine::Handle<engine::Text> BuyProp_title, BuyProp_propinfo;
  int propID = 0;  // the booster on sale, 1-6

  void InitBuyProp(int id);
  void BuyProp1();
  void BuyProp3();
  void BuyProp9();
  // The coins spent, booked against the booster; in a level, the packs bought there.
  void Log(int propID, int gold, int num);
  void OnRefresh() override {}

  // The ConfigBuyProp row of a booster: "A" followed by its id.
  static std::string RowKey(int id) { return "A" + std::to_string(id); }

 private:
  // The pack of num (1, 3 or 9).
  void BuyProp(int num);
};

// Registers the window's template "UI/BuyPropWindow/BuyPropWindow" and the large booster icons
// "Prop/target_icon_<id>c".
void RegisterBuyPropWindowTemplate(engine::Assets& assets);
