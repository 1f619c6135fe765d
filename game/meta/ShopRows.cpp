/*
 * Reads a shop row's cells and builds the objects that show and sell it. Row turns an id into a
 * key and a full set of cells, which SkuOnThisPlatform and ShowsAdsBadge then read. The two row
 * builders create a component, hang icon, labels and badge on it, and store handles to them in its
 * fields. A tap on the buy button goes to the component's ClickBuyGold through a handle.
 */
#include "game/meta/ShopRows.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/gamedata/UserData.h"
#include "game/meta/GoogleIAP.h"
#include "game/meta/ShopGold.h"
#include "game/meta/ShopPakage.h"
#include "game/meta/ShopProp.h"
#include "game/sdk/AndroidManager.h"
#include "game/sdk/ShopType.h"

namespace shoprows {

std::optional<ConfigGameShopKey> Row(const std::string& id, const char* caller, Cells& cells) {
  const auto key = TableEnumFromName<ConfigGameShopKey>(id);
  if (!key) {
    engine::LogError(std::string(caller) + "(): no shop row " + id);
    return std::nullopt;
  }
  const DataConfigGameShop& table = DataConfigGameShop::Instance();
  // The old cells are dropped after the key is known, so a failed lookup leaves the caller's map
  // untouched.
  cells.clear();
  // Every column gets an entry, even an empty one. The lookups with at() below rely on that, since
  // at() throws on a missing key.
  for (size_t c = 0; c < TableEnumCount<ConfigGameShopType>; ++c) {
    const auto col = static_cast<ConfigGameShopType>(c);
    cells[col] = table.GetContentByKeyAndType(*key, col);
  }
  return key;
}

std::string SkuOnThisPlatform(const Cells& cells) {
  switch (engine::Current().app().platform) {
    case engine::PlatformKind::Android:
    case engine::PlatformKind::WindowsEditor:
    case engine::PlatformKind::WindowsPlayer:
      return cells.at(ConfigGameShopType::GoogleID);
    case engine::PlatformKind::IPhone:
      return cells.at(ConfigGameShopType::IosID);
    default:
      return {};
  }
}

void FollowPrice(ConfigGameShopKey key, const engine::Handle<engine::Text>& price, const engine::Component& row) {
  if (engine::Text* t = price.get()) t->SetText(GoogleIAP::GetPriceByShopKey(key));
  // The callback holds its own copy of the label handle and tests it at each report, so a label
  // destroyed in the meantime is skipped.
  GoogleIAP::AddPriceChange(
      key,
      [price](const std::string& text) {
        if (engine::Text* t = price.get()) t->SetText(text);
      },
      row);
}

bool ShowsAdsBadge(const Cells& cells) {
  return cells.at(ConfigGameShopType::NoAD) == "1" && !UserData::Instance().GetNoADS();
}

void Buy(const std::string& skuID, int shopType) {
  AndroidManager* android = AndroidManager::Instance();
  // Without an AndroidManager instance the tap does nothing.
  if (!android) return;
  android->Pay(skuID, shopType == ShopGold::kWindowShopType ? ShopType::WindowShop : ShopType::MainShop);
}

namespace {

using engine::GameObject;
using engine::Transform;

// The object must carry a Text component, because the result is dereferenced without a test.
engine::Text& TextOf(GameObject& obj) { return *obj.GetComponent<engine::Text>(); }

GameObject& RowObject(engine::Engine& eng, Transform* parent, std::string name, engine::Vec2 size) {
  GameObject& row = eng.CreateObject(std::move(name), parent);
  engine::UIRect& rect = engine::RectOf(row);
  // Anchors and pivot are both at the top centre, so a row's position is measured down from its
  // parent's top edge.
  rect.SetAnchors({0.5f, 1}, {0.5f, 1});
  rect.SetPivot({0.5f, 1});
  rect.SetSizeDelta(size);
  row.AddComponent<engine::Image>();
  return row;
}

GameObject& Badge(engine::Engine& eng, Transform& row, engine::Vec2 pos) {
  GameObject& badge = templates::Label(eng, row, "NoADS", "No Ads", pos, {110, 40}, 22);
  badge.AddComponent<engine::Image>();
  return badge;
}

}  // namespace

GameObject& BuildPakageRow(engine::Engine& eng, Transform* parent, const std::string& chipTemplate) {
  GameObject& row = RowObject(eng, parent, "ShopPakage", {660, 220});
  ShopPakage& pack = row.AddComponent<ShopPakage>();
  GameObject& icon = templates::Panel(eng, row.transform(), "Icon", {-250, 10}, {140, 140});
  pack.icon = &icon.AddComponent<engine::Image>();
  pack.titleText = &TextOf(templates::Label(eng, row.transform(), "Title", "", {-20, 75}, {300, 50}, 32));
  pack.goldText = &TextOf(templates::Label(eng, row.transform(), "Gold", "", {-20, 25}, {300, 50}, 30));
  GameObject& chips = templates::Panel(eng, row.transform(), "Props", {-20, -50}, {320, 70});
  // The chip stays hidden as a pattern. If the template cannot be created, prop stays empty, while
  // propTemplate is still set below.
  if (GameObject* chip = eng.Instantiate(chipTemplate, &chips.transform())) {
    chip->SetActive(false);
    pack.prop = chip->GetComponent<ShopProp>();
  }
  pack.propTemplate = chipTemplate;
  GameObject& label = templates::Panel(eng, row.transform(), "Label", {-290, 80}, {100, 70});
  label.AddComponent<engine::Image>();
  pack.labelText = &TextOf(templates::Label(eng, label.transform(), "Text", "", {0, 0}, {100, 70}, 35));
  pack.labelObj = &label;
  label.SetActive(false);
  pack.noADS = &Badge(eng, row.transform(), {-250, -80});
  // The click handler keeps a handle, not a reference, so a click that comes after the row is gone
  // finds null and does nothing.
  engine::Handle<ShopPakage> self(pack);
  GameObject& buy = templates::Button(eng, row.transform(), "Btn_Buy", "", {230, 0}, {160, 90}, [self] {
    if (ShopPakage* p = self.get()) p->ClickBuyGold();
  });
  // Relies on the button template having a child called "Text"; renaming that child would break
  // this dereference.
  pack.priceText = &TextOf(buy.transform().Find("Text")->gameObject());
  pack.buyBtn = &buy;
  return row;
}

GameObject& BuildGoldRow(engine::Engine& eng, Transform* parent) {
  GameObject& row = RowObject(eng, parent, "ShopGold", {660, 140});
  ShopGold& gold = row.AddComponent<ShopGold>();
  GameObject& icon = templates::Panel(eng, row.transform(), "Icon", {-250, 0}, {110, 110});
  gold.icon = &icon.AddComponent<engine::Image>();
  gold.goldText = &TextOf(templates::Label(eng, row.transform(), "Gold", "", {-20, 0}, {300, 60}, 34));
  gold.noADS = &Badge(eng, row.transform(), {-250, -50});
  engine::Handle<ShopGold> self(gold);
  GameObject& buy = templates::Button(eng, row.transform(), "Btn_Buy", "", {230, 0}, {160, 90}, [self] {
    if (ShopGold* g = self.get()) g->ClickBuyGold();
  });
  gold.priceText = &TextOf(buy.transform().Find("Text")->gameObject());
  gold.buyBtn = &buy;
  return row;
}

void RegisterChipTemplate(engine::Assets& assets) {
  // BuildPakageRow creates its hidden chip by template name, so this registration has to come
  // before a bundle row built with kChipTemplate.
  assets.RegisterTemplate(kChipTemplate, [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& chip = eng.CreateObject("ShopProp", parent);
    engine::RectOf(chip).SetSizeDelta({70, 70});
    ShopProp& prop = chip.AddComponent<ShopProp>();
    prop.propIcon = &chip.AddComponent<engine::Image>();
    prop.propNumText = &TextOf(templates::Label(eng, chip.transform(), "Num", "", {0, -25}, {70, 30}, 22));
    return chip;
  });
}

}  // namespace shoprows
