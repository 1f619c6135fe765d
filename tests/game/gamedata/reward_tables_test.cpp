// The reward tables' rules on broken copies of the shipped sign-in, free-reward and booster-pack tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/gamedata/TableValidator.h"
#include "tests/support/EngineFixture.h"

namespace {

class RewardTablesTest : public testsupport::EngineFixture {
 protected:
  // Names a cell by the row's first cell and the column's name in the table shape, and gives its
  // new content.
  struct Edit {
    std::string key, column, value;
  };
  // The shipped table with some cells replaced.
  std::vector<std::string> Problems(const std::string& table, const std::vector<Edit>& edits) {
    // The name must be one FindTable knows, since the result is dereferenced unchecked.
    const tablecheck::TableShape& shape = *tablecheck::FindTable(table);
    tablecheck::Context ctx = tablecheck::EngineContext(eng());
    const std::string resource = "Data/GameData/" + table;
    std::ifstream in(*ctx.resolve(resource), std::ios::binary);
    std::string out;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> row;
      // The added comma keeps an empty last cell: getline would drop it, and the row would come
      // out one cell short.
      std::stringstream split(line + ",");
      for (std::string cell; std::getline(split, cell, ',');) row.push_back(cell);
      // An edit whose key matches no row changes nothing. With an unknown column the index is the
      // column count, and at() throws if the row has no cell there.
      for (const Edit& e : edits)
        if (!row.empty() && row[0] == e.key)
          row.at(static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), e.column) -
                                     shape.columns.begin())) = e.value;
      for (size_t c = 0; c < row.size(); ++c) out += (c ? "," : "") + row[c];
      out += "\n";
    }
    const auto copy = dir_.path() / (table + ".csv");
    // The temporary stream closes at the end of the statement, so the copy is complete on disk
    // before validation. A later call for the same table overwrites it.
    std::ofstream(copy, std::ios::binary) << out;
    // The original resolver is kept in a variable of its own so that the replacement can fall back
    // on it. Only the edited table is redirected; any other path still leads to the shipped asset.
    auto shipped = ctx.resolve;
    ctx.resolve = [=](std::string_view path) -> std::optional<std::filesystem::path> {
      if (path == resource) return copy;
      return shipped(path);
    };
    return tablecheck::ValidateTable(ctx, shape);
  }
  // Looks for a part of the message, so the cases need not repeat the file, row and full wording.
  static bool Has(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  testsupport::TempDir dir_;
};

TEST_F(RewardTablesTest, TheShippedTablesAreSound) {
  // The tables pass through the same split and rejoin as the broken ones, which also shows that
  // the rewriting adds no problems of its own.
  for (const char* table : {"ConfigSign7", "ConfigADSWindow", "ConfigWinAD", "ConfigBuyProp"})
    EXPECT_EQ(Problems(table, {}), std::vector<std::string>{});
}

TEST_F(RewardTablesTest, BrokenCellsAreReported) {
  struct Case {
    const char* table;
    std::vector<Edit> edits;
    const char* problem;
  };
  const Case cases[] = {
      {"ConfigSign7", {{"A3", "Reward1", ""}}, "column Reward1 \"\": empty"},  // every day has a first reward
      {"ConfigSign7", {{"A3", "Reward1", "9"}}, "outside 1..8"},
      {"ConfigSign7", {{"A1", "Number1", "0"}}, "outside 1..100000"},
      {"ConfigSign7", {{"A2", "Number2", ""}}, "Reward2 and Number2 are empty together"},
      {"ConfigSign7", {{"A1", "Number3", "5"}}, "Reward3 and Number3 are empty together"},
      {"ConfigSign7", {{"A7", "Reward4", "0"}}, "a reward id 1..8"},
      {"ConfigADSWindow", {{"A1", "type", "type4"}}, "type1, type2 or type3"},
      {"ConfigADSWindow", {{"A1", "pos", "4"}}, "outside 1..3"},
      {"ConfigADSWindow", {{"A2", "id2", "8"}, {"A2", "num2", "10"}}, "\"0\" below step 3"},
      {"ConfigADSWindow", {{"A5", "num2", "0"}}, "a step-3 row's id2 and num2"},
      // A7 and A8 are the two rows of type2 for step 1: one moved leaves the list served, both empty it.
      {"ConfigADSWindow", {{"A7", "type", "type3"}, {"A8", "type", "type3"}}, "no row of type2 for step 1"},
      {"ConfigWinAD", {{"A1", "Pos", "4"}}, "outside 1..3"},
      {"ConfigWinAD", {{"A2", "Reward", "9"}}, "outside 0..8"},
      // A4 to A6 are the rows of position 2; A10 is the last of position 3.
      {"ConfigWinAD", {{"A4", "Pos", "1"}, {"A5", "Pos", "1"}, {"A6", "Pos", "3"}}, "no row for offer position 2"},
      {"ConfigWinAD", {{"A10", "Weight", "1"}}, "the last row of offer position 3 weighs 1"},
  };
  // Each call starts again from the shipped table, so the edits of different cases do not add up.
  for (const Case& c : cases) EXPECT_TRUE(Has(Problems(c.table, c.edits), c.problem)) << c.table << ": " << c.problem;
  EXPECT_FALSE(Has(Problems("ConfigADSWindow", {{"A7", "type", "type3"}}), "no row of"));
  // Only the last row of position 3 gives its weight.
  EXPECT_FALSE(Has(Problems("ConfigWinAD", {{"A9", "Weight", "1"}}), "weighs"));
}

TEST_F(RewardTablesTest, BoosterPacksCostWholeCoinsAndLessByThePieceInBiggerPacks) {
  struct Case {
    std::vector<Edit> edits;
    const char* problem;
  };
  // Prices are edited as raw cell text, so the cases can also hold what is no number at all:
  // empty, "12a" or signed.
  const Case cases[] = {
      {{{"A1", "Price1", ""}}, "column Price1 \"\": a plain whole number"},
      {{{"A2", "Price3", "12a"}}, "column Price3 \"12a\": a plain whole number"},
      {{{"A3", "Price9", "0"}}, "column Price9 \"0\": a plain whole number of coins, 1 to 999999"},
      {{{"A4", "Price1", "-4"}}, "a plain whole number"},
      // Three of one at 400 cost 1200: a pack of 3 at exactly that saves nothing.
      {{{"A4", "Price3", "1200"}}, "a pack of 3 costs less than three of 1"},
      {{{"A6", "Price9", "3900"}}, "and of 9 than three of 3"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Has(Problems("ConfigBuyProp", c.edits), c.problem)) << c.problem;
  // One coin below 3 x 400 = 1200 is the highest price at which the pack of 3 still saves
  // something, and the whole table must then pass.
  EXPECT_EQ(Problems("ConfigBuyProp", {{"A4", "Price3", "1199"}}), std::vector<std::string>{});
}

}  // namespace
