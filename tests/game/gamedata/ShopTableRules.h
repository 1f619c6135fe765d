#pragma once
// The rules of the shop table and the simulated store's catalogue, for the table validator: whole numbers
// written plainly, "$" prices with two decimals, badges, unique SKUs of [a-z0-9._], and the catalogue
// ("Config/StoreCatalogue") pricing each GoogleID as its row's Price and selling nothing else; and the booster
// packs' table, ConfigBuyProp: prices of whole coins, a pack of 3 cheaper than three of 1 and of 9 than three
// of 3.

#include <map>
#include <string_view>

#include "tests/game/gamedata/TableValidator.h"

namespace tablecheck {

void AddShopTableRules(std::map<std::string_view, TableRules>& rules);

}  // namespace tablecheck
