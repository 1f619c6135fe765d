/*
 * Fills a coin-pack row from its table cells and hands its purchase to the shared shop code.
 * InitGold has to find the row first, because ClickBuyGold pays with the skuID stored there.
 */
#include "game/meta/ShopGold.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "game/meta/ShopRows.h"

void ShopGold::InitGold(const std::string& id, int type, bool gameShopWindow) {
  isGameShopWindow = gameShopWindow;
  shopType = type;
  const auto key = shoprows::Row(id, "ShopGold::InitGold", shop);
  // Without a key the method stops before rowName, skuID and the visible fields are touched.
  if (!key) return;
  rowName = id;
  if (engine::Text* t = goldText.get()) t->SetText(shop[ConfigGameShopType::Gold]);
  shoprows::FollowPrice(*key, priceText, *this);
  skuID = shoprows::SkuOnThisPlatform(shop);
  if (engine::Image* i = icon.get())
    i->SetSprite(engine().assets().LoadSprite("UI/ShopWindow/" + shop[ConfigGameShopType::icon]));
  if (noADS) noADS->SetActive(shoprows::ShowsAdsBadge(shop));
}

void ShopGold::ClickBuyGold() { shoprows::Buy(skuID, shopType); }

void ShopGold::HideAdsTip() {
  if (noADS) noADS->SetActive(false);
}
