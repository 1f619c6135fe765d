#include "tests/game/gamedata/ShopTableRules.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Json.h"

namespace tablecheck {

namespace {

constexpr std::string_view kCatalogue = "Config/StoreCatalogue";

ColumnRule Int(std::string_view column, long max) { return {column, Kind::Int, 0, max, {}, false}; }

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// "0" or digits without a leading zero.
bool Plain(std::string_view s) { return Digits(s) && (s == "0" || s[0] != '0'); }
// "$", digits, ".", two digits.
bool Price(std::string_view s) {
  const size_t dot = s.find('.');
  return s.size() > 1 && s[0] == '$' && dot != std::string_view::npos && Digits(s.substr(1, dot - 1)) &&
         s.size() == dot + 3 && Digits(s.substr(dot + 1));
}
bool Sku(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
  });
}
bool Country(std::string_view s) {
  return s.size() >= 2 && s.size() <= 3 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

size_t Column(const TableShape& shape, std::string_view name) {
  return static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), name) - shape.columns.begin());
}

void CheckShop(const Context& ctx, const TableShape& shape, const TableFile& file,
               const std::function<void(int, std::string)>& report) {
  const size_t priceCol = Column(shape, "Price"), labelCol = Column(shape, "Label");
  const size_t googleCol = Column(shape, "GoogleID"), iosCol = Column(shape, "IosID");
  const size_t typeCol = Column(shape, "Type"), iconCol = Column(shape, "icon");
  std::map<std::string, std::string> googlePrices;
  std::set<std::string> seen;
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    const int line = file.lineOfRow[k];
    if (row.size() < shape.columns.size()) continue;  // reported as a shape problem
    for (std::string_view c : {"Gold", "LifeTime", "Prop1", "Prop2", "Prop3", "Prop4", "Prop5", "Prop6"})
      if (!Plain(row[Column(shape, c)]))
        report(line, "column " + std::string(c) + " \"" + row[Column(shape, c)] + "\": a plain whole number");
    if (!Price(row[priceCol])) report(line, "Price \"" + row[priceCol] + "\": \"$\" and two decimals");
    const std::string& label = row[labelCol];
    if (!(label.empty() || label == "1" || label == "2" || label == "3"))
      report(line, "Label \"" + label + "\": 1, 2, 3 or empty");
    for (size_t col : {googleCol, iosCol}) {
      const std::string& id = row[col];
      if (!Sku(id)) report(line, "SKU \"" + id + "\": letters a-z, digits, '.' and '_'");
      if (!id.empty() && !seen.insert(id).second) report(line, "SKU \"" + id + "\" is used twice");
    }
    googlePrices[row[googleCol]] = row[priceCol];
    // A listed row shows its picture; the piggy bank's window plays the pig's clips.
    const std::string& type = row[typeCol];
    if ((type == "1" || type == "2") && ctx.spriteExists && !ctx.spriteExists("UI/ShopWindow/" + row[iconCol]))
      report(line, "icon \"" + row[iconCol] + "\": no sprite UI/ShopWindow/" + row[iconCol]);
    if (type == "3" && ctx.skeletonClipListed)
      for (std::string_view clip :
           {"jinzhu_appear", "jinzhu_appear_full", "jinzhu_stand", "jinzhu_stand_full", "jinzhu_goumai"})
        if (!ctx.skeletonClipListed("jinzhu", clip))
          report(line, "the piggy bank's pig has no clip " + std::string(clip) + " in Config/SkeletonClips");
  }

  // The catalogue of the simulated store.
  const auto path = ctx.resolve ? ctx.resolve(kCatalogue) : std::nullopt;
  if (!path) {
    report(0, std::string(kCatalogue) + ": no catalogue");
    return;
  }
  std::ifstream in(*path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const engine::Json j = engine::Json::parse(text.str(), nullptr, false);
  const std::string where = std::string(kCatalogue) + ": ";
  if (!j.is_object() || !j.contains("products") || !j["products"].is_object()) {
    report(0, where + "not an object with \"products\"");
    return;
  }
  if (!j.contains("country") || !j["country"].is_string() || !Country(j["country"].get<std::string>()))
    report(0, where + "\"country\" is two or three letters");
  const auto& products = j["products"];
  for (const auto& [id, cell] : googlePrices) {
    auto it = products.find(id);
    if (it == products.end() || !it->is_string() || it->get<std::string>() != cell)
      report(0, where + id + " is not priced " + cell);
  }
  for (const auto& [id, p] : products.items())
    if (!googlePrices.count(id)) report(0, where + "sells " + id + ", which no row's GoogleID names");
}

}  // namespace

namespace {

// Booster packs: every price a plain whole number of coins, above 0, and the bigger packs cheaper by the piece.
void CheckBuyProp(const TableShape& shape, const TableFile& file, const std::function<void(int, std::string)>& report) {
  const size_t one = Column(shape, "Price1"), three = Column(shape, "Price3"), nine = Column(shape, "Price9");
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    const int line = file.lineOfRow[k];
    if (row.size() < shape.columns.size()) continue;  // reported as a shape problem
    bool whole = true;
    for (size_t col : {one, three, nine})
      if (!Plain(row[col]) || row[col] == "0" || row[col].size() > 6) {
        report(line, "column " + std::string(shape.columns[col]) + " \"" + row[col] +
                         "\": a plain whole number of coins, 1 to 999999");
        whole = false;
      }
    if (!whole) continue;
    const long p1 = std::stol(row[one]), p3 = std::stol(row[three]), p9 = std::stol(row[nine]);
    if (!(p3 < 3 * p1 && p9 < 3 * p3)) report(line, "a pack of 3 costs less than three of 1, and of 9 than three of 3");
  }
}

void AddBuyPropRules(std::map<std::string_view, TableRules>& rules) {
  TableRules& buy = rules["ConfigBuyProp"];
  buy.placeholder = false;
  auto earlier = buy.extra;
  buy.extra = [earlier](const Context& ctx, const TableShape& shape, const TableFile& file, const auto& report) {
    if (earlier) earlier(ctx, shape, file, report);
    CheckBuyProp(shape, file, report);
  };
}

}  // namespace

void AddShopTableRules(std::map<std::string_view, TableRules>& rules) {
  AddBuyPropRules(rules);
  TableRules& shop = rules["ConfigGameShop"];
  shop.placeholder = false;
  for (ColumnRule r : {Int("Gold", 10'000'000), Int("LifeTime", 100'000), Int("Prop1", 999), Int("Prop2", 999),
                       Int("Prop3", 999), Int("Prop4", 999), Int("Prop5", 999), Int("Prop6", 999)})
    shop.columns.push_back(r);
  shop.columns.push_back({"NoAD", Kind::Flag10, 0, 0, {}, false});
  shop.columns.push_back({"Title", Kind::NonEmpty, 0, 0, {}, false});
  shop.columns.push_back({"icon", Kind::NonEmpty, 0, 0, {}, false});
  auto earlier = shop.extra;
  shop.extra = [earlier](const Context& ctx, const TableShape& shape, const TableFile& file, const auto& report) {
    if (earlier) earlier(ctx, shape, file, report);
    CheckShop(ctx, shape, file, report);
  };
}

}  // namespace tablecheck
