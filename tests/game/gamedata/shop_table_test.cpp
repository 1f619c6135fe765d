// The shop table's rules on broken copies of the shipped table and of the store's catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/gamedata/TableValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each test damages one thing and looks for the validator's message about it. The edited copies go
// to a temporary folder and a wrapped resolver points the validator at them, so the shipped files
// are only read.
class ShopTableTest : public testsupport::EngineFixture {
 protected:
  // The shipped files with one cell of the table replaced (row, column) and/or the catalogue's text replaced.
  std::vector<std::string> Problems(const std::string& key, const std::string& column, const std::string& value,
                                    const std::string& catalogue = {}) {
    const tablecheck::TableShape& shape = *tablecheck::FindTable("ConfigGameShop");
    tablecheck::Context ctx = tablecheck::EngineContext(eng());
    const auto table = *ctx.resolve("Data/GameData/ConfigGameShop");
    std::ifstream in(table, std::ios::binary);
    std::string out;
    // A column the shape does not have gives columns.size(), and cells.at below then throws if the
    // row has no more cells than the shape has columns.
    const size_t col =
        static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), column) - shape.columns.begin());
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      // The added comma keeps an empty last cell: getline drops an empty piece after the final
      // separator, so "a,b," alone would give two cells, not three.
      std::stringstream split(line + ",");
      for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
      // The value goes in raw, so "1,000" turns into two cells once the row is joined again. A key
      // that matches no row leaves the cells as they were.
      if (!cells.empty() && cells[0] == key) cells.at(col) = value;
      for (size_t c = 0; c < cells.size(); ++c) out += (c ? "," : "") + cells[c];
      out += "\n";
    }
    const auto copy = dir_.path() / "ConfigGameShop.csv";
    std::ofstream(copy, std::ios::binary) << out;
    const auto catalogueCopy = dir_.path() / "StoreCatalogue.json";
    std::ofstream(catalogueCopy, std::ios::binary) << catalogue;
    // Kept so that every path other than the two copies still resolves to its shipped file.
    auto shipped = ctx.resolve;
    ctx.resolve = [=](std::string_view path) -> std::optional<std::filesystem::path> {
      if (path == "Data/GameData/ConfigGameShop") return copy;
      if (path == "Config/StoreCatalogue" && !catalogue.empty()) return catalogueCopy;
      return shipped(path);
    };
    return tablecheck::ValidateTable(ctx, shape);
  }
  static bool Has(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  // Both copies are overwritten by each call of Problems, so one test can call it many times.
  testsupport::TempDir dir_;
};

// "none" changes no cell, so this also shows that splitting and joining the table adds no problem
// of its own.
TEST_F(ShopTableTest, TheShippedTableAndCatalogueAgree) { EXPECT_TRUE(Problems("none", "Gold", "").empty()); }

TEST_F(ShopTableTest, BrokenCellsAreReported) {
  struct Case {
    const char *key, *column, *value, *problem;
  };
  // Some values are well formed and fail only against something else: an id that another row has,
  // the catalogue's price, or the sprites that exist.
  const Case cases[] = {
      {"gold1", "Gold", "1,000", "cells"},  // a comma splits the cell
      {"gold1", "Gold", "01000", "plain whole number"},
      {"shop2", "Prop4", "", "empty"},  // none is "0"
      {"shop2", "NoAD", "yes", "a flag"},
      {"shop1", "Price", "0.99", "\"$\" and two decimals"},
      {"shop1", "Price", "$0.9", "\"$\" and two decimals"},
      {"shop3", "Label", "4", "1, 2, 3 or empty"},
      {"gold2", "GoogleID", "Match3.Coins.2", "letters a-z"},
      {"gold2", "IosID", "", "letters a-z"},
      {"gold3", "GoogleID", "match3.coins.2", "used twice"},
      {"shop4", "Price", "$18.99", "match3.pack.super is not priced $18.99"},
      {"gold1", "icon", "shop_gold_9", "no sprite UI/ShopWindow/shop_gold_9"},
  };
  // Every case starts again from the shipped table, so faults do not add up.
  for (const Case& c : cases)
    EXPECT_TRUE(Has(Problems(c.key, c.column, c.value), c.problem)) << c.column << " " << c.value;
}

TEST_F(ShopTableTest, TheCatalogueSellsTheGoogleSkusOnly) {
  EXPECT_TRUE(Has(Problems("none", "Gold", "", "not json"), "not an object"));
  const auto extra = Problems("none", "Gold", "", R"({"country": "US", "products": {"match3.coins.1": "$0.99"}})");
  EXPECT_TRUE(Has(extra, "match3.coins.2 is not priced $4.99"));
  // Two faults in one catalogue, a digit in the country and an id the table does not sell; both
  // must be reported, so the check cannot stop at the first.
  const auto bad = Problems("none", "Gold", "", R"({"country": "U5", "products": {"x.y": "$1.00"}})");
  EXPECT_TRUE(Has(bad, "\"country\""));
  EXPECT_TRUE(Has(bad, "sells x.y"));
}

}  // namespace
