/*
 * Fills a bundle row: texts, price, icon, label badge and one chip for each item it contains.
 * InitPakege loads the cells into shop and reads everything from there, calling InitProp for each
 * chip. Buying uses the skuID and shopType it stored.
 */
#include "game/meta/ShopPakage.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/meta/ShopProp.h"
#include "game/meta/ShopRows.h"

namespace {

constexpr float kChipSpacing = 75;

}  // namespace

void ShopPakage::InitPakege(const std::string& id, int type, bool gameShopWindow) {
  isGameShopWindow = gameShopWindow;
  shopType = type;
  const auto key = shoprows::Row(id, "ShopPakage::InitPakege", shop);
  if (!key) return;
  rowName = id;
  skuID = shoprows::SkuOnThisPlatform(shop);
  if (engine::Text* t = titleText.get()) t->SetText(shop[ConfigGameShopType::Title]);
  if (engine::Text* t = goldText.get()) t->SetText(shop[ConfigGameShopType::Gold]);
  shoprows::FollowPrice(*key, priceText, *this);
  if (engine::Image* i = icon.get())
    i->SetSprite(engine().assets().LoadSprite("UI/ShopWindow/" + shop[ConfigGameShopType::icon]));

  const std::string& label = shop[ConfigGameShopType::Label];
  // An empty cell hides the badge. A value other than "1", "2" or "3" shows it with the text it
  // already had.
  if (labelObj) labelObj->SetActive(!label.empty());
  if (engine::Text* t = labelText.get()) {
    if (label == "1") {
      t->SetText("Sale");
      t->fontSize = 35;
    } else if (label == "2") {
      t->SetText("Most\nPopular");
      t->fontSize = 20;
    } else if (label == "3") {
      t->SetText("Best\nValue");
      t->fontSize = 25;
    }
  }

  // Cells are compared as text, and "0" means no chip. Index 0 stands for the life time; 1 to 6
  // are the props, so kProps is read at id - 1.
  if (const std::string& life = shop[ConfigGameShopType::LifeTime]; life != "0") InitProp(0, life);
  static constexpr ConfigGameShopType kProps[] = {ConfigGameShopType::Prop1, ConfigGameShopType::Prop2,
                                                  ConfigGameShopType::Prop3, ConfigGameShopType::Prop4,
                                                  ConfigGameShopType::Prop5, ConfigGameShopType::Prop6};
  for (int id = 1; id <= 6; ++id)
    if (const std::string& n = shop[kProps[id - 1]]; n != "0") InitProp(id, n);

  if (noADS) noADS->SetActive(shoprows::ShowsAdsBadge(shop));
}

void ShopPakage::InitProp(int index, const std::string& num) {
  ShopProp* model = prop.get();
  if (!model) return;
  engine::Transform* parent = model->transform().parent();
  engine::GameObject* chip = engine().Instantiate(propTemplate, parent);
  if (!chip) return;
  // Side by side after the chips already made (the hidden template is the parent's first child).
  const float placed = parent ? static_cast<float>(parent->childCount() - 2) : 0;
  // The count leaves out the template and the new chip itself. The first chip has 2 children in
  // the parent, so placed is 0 and x is -150; the next ones land at -75, 0, 75 and 150, which
  // centres a row of five.
  engine::RectOf(*chip).SetAnchoredPosition({(placed - 2) * kChipSpacing, 0});
  chip->SetActive(true);
  if (auto* c = chip->GetComponent<ShopProp>()) c->InitProp(index, num);
}

void ShopPakage::ClickBuyGold() { shoprows::Buy(skuID, shopType); }

void ShopPakage::HideAdsTip() {
  if (noADS) noADS->SetActive(false);
}
