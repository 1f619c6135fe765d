#pragma once
// What the two kinds of shop row share: reading a row's cells, its SKU on this platform, the live price,
// the no-adverts badge, the purchase, and the row templates (a row with its buy button, labels and chips).

#include <map>
#include <optional>
#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/gamedata/tables/DataConfigGameShop.h"

namespace engine {
class Text;
}

namespace shoprows {

using Cells = std::map<ConfigGameShopType, std::string>;

// The row of that key name with its cells, or nullopt (logged) when no row has that name.
std::optional<ConfigGameShopKey> Row(const std::string& id, const char* caller, Cells& cells);
// GoogleID on Android and Windows, IosID on iOS, else empty.
std::string SkuOnThisPlatform(const Cells& cells);
// Writes the row's price into `price` now and whenever the store reports it, while `row` lives.
void FollowPrice(ConfigGameShopKey key, const engine::Handle<engine::Text>& price, const engine::Component& row);
// Whether the no-adverts badge shows: the row removes adverts and they are not removed yet.
bool ShowsAdsBadge(const Cells& cells);
// Pays for the row: WindowShop for a shop-window row (type 2), else MainShop.
void Buy(const std::string& skuID, int shopType);

// Row templates: the bundle row, the coin-pack row and a bundle's chip.
engine::GameObject& BuildPakageRow(engine::Engine& eng, engine::Transform* parent, const std::string& chipTemplate);
engine::GameObject& BuildGoldRow(engine::Engine& eng, engine::Transform* parent);
inline constexpr const char* kChipTemplate = "UI/ShopWindow/ShopProp";
void RegisterChipTemplate(engine::Assets& assets);

}  // namespace shoprows
