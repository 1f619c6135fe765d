/*
 * Checks the tab-separated data tables from text to typed rows. DataTable::Analysis turns a header
 * line, optional note, default and type lines and then rows into a table; its getters convert
 * cells or fall back to defaults, and Serialize writes the table out again. DataManager loads such
 * tables by name and caches them, and DataGenerateManager caches typed rows built from them until
 * heap memory is freed. Many checks compare whole error messages, so the wording is part of what
 * is fixed here. The DataTable tests parse literal text, while the DataManager tests write real
 * files into a temporary asset folder.
 */
#include "game/framework/tables/DataTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/framework/tables/DataGenerateManager.h"
#include "game/framework/tables/DataManager.h"
#include "game/framework/core/MemoryManager.h"
#include "tests/support/EngineFixture.h"

namespace {

// A table with a note, default and type line, written with TAB cells.
const char* kLf =
    "id\tcount\tname\tlist\n"
    "note\thow many\tshown name\n"
    "default\t7\n"
    "type\tInt\tString\tIntArray\n"
    "a\t1\tApple\t1|2\n"
    "\n"
    "b\t\tBanana\t3\n";

// Puts a CR before each LF. The input must have plain LF ends, or a line would get two CRs.
std::string ToCrLf(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Returns the message of a failed parse, or "no error" when the text parses, so success and
// failure can both be checked by comparing strings.
std::string AnalysisError(const std::string& text) {
  try {
    DataTable::Analysis(text);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

class DataTableTest : public testsupport::EngineFixture {};

// Line ends must not affect the result, and blank lines in the middle or at the end must not
// become rows. The note and default lines are shorter than the header, which is allowed.
TEST_F(DataTableTest, CrLfAndLfTextsParseToTheSameTable) {
  auto lf = DataTable::Analysis(kLf);
  // The extra CR LF pairs add blank lines after the last row.
  auto crlf = DataTable::Analysis(ToCrLf(kLf) + "\r\n\r\n");
  for (const DataTable* t : {lf.get(), crlf.get()}) {
    EXPECT_EQ(t->TableKeys, (std::vector<std::string>{"id", "count", "name", "list"}));
    EXPECT_EQ(t->TableIDs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t->GetNote("count"), "how many");
    EXPECT_EQ(t->GetNote("id"), "note");  // the main key's note is the marker word itself
    EXPECT_EQ(t->GetDefault("count"), "7");
    EXPECT_EQ(t->GetFieldType("count"), FieldType::Int);
    EXPECT_EQ(t->GetFieldType("id"), FieldType::String);
    EXPECT_EQ(t->GetFieldType("name"), FieldType::String);
    EXPECT_EQ(t->GetFieldType("list"), FieldType::IntArray);
    const SingleData* b = t->GetLineFromKey("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_SingleDataKey, "b");
    // The row points back to the table that holds it; the default read below belongs to the table,
    // not to the row.
    EXPECT_EQ(b->data, t);
    EXPECT_FALSE(b->Contains("count"));  // empty cells are not stored
    EXPECT_EQ(b->GetInt("count"), 7);    // ... and fall back to the default
    EXPECT_EQ(t->GetLineFromKey("a")->GetIntArray("list"), (std::vector<int>{1, 2}));
    EXPECT_EQ(*b->GetString("name"), "Banana");
  }
}

// A tab between quotes does not end the cell. The quotes are kept as part of the value, so a
// reader of the cell gets them too.
TEST_F(DataTableTest, QuotedTabStaysInItsCellWithTheQuotes) {
  auto t = DataTable::Analysis("id\ttext\tnext\nr\t\"one\ttwo\"\tz\n");
  const SingleData* r = t->GetLineFromKey("r");
  EXPECT_EQ(*r->Find("text"), "\"one\ttwo\"");
  EXPECT_EQ(*r->Find("next"), "z");
}

// The empty name cell is dropped from the keys, but the rows have no gap for it: r1's cells 1 and
// 2 go to x and y, and in the last row y reads 4.
TEST_F(DataTableTest, HeaderLinesAndRowKeys) {
  // A second note line replaces the first; "type" after the first row is an ordinary key; an empty name cell
  // shifts the later columns one field to the left.
  auto t = DataTable::Analysis(
      "id\t\tx\ty\n"
      "note\tfirst x\tfirst y\n"
      "note\tsecond x\n"
      "r1\t1\t2\n"
      "type\t3\t4\n");
  EXPECT_EQ(t->TableKeys, (std::vector<std::string>{"id", "x", "y"}));
  EXPECT_EQ(t->GetNote("x"), "second x");
  // The second note line replaces the first as a whole, so the note of y is gone rather than kept
  // from the earlier line.
  EXPECT_EQ(t->GetNote("y"), std::nullopt);
  EXPECT_EQ(t->TableIDs, (std::vector<std::string>{"r1", "type"}));
  EXPECT_EQ(t->GetLineFromKey("type")->GetInt("y"), 4);
  EXPECT_TRUE(t->m_tableTypes.empty());
}

// In a type cell the part after "|" names the enum and the part after "&" names the asset type. A
// typed field without "&" gets the asset type Data, while an empty type cell leaves no entry.
TEST_F(DataTableTest, TypeCellsCarryEnumAndAssetTypes) {
  auto t = DataTable::Analysis("id\tkind\ticon\tn\ntype\tEnum|Colour\tString&Texture\t\nr\tRed\tpic\t1\n");
  EXPECT_EQ(t->GetFieldType("kind"), FieldType::Enum);
  EXPECT_EQ(t->GetEnumType("kind"), "Colour");
  EXPECT_EQ(t->m_fieldAssetTypes.at("kind"), DataFieldAssetType::Data);
  EXPECT_EQ(t->m_fieldAssetTypes.at("icon"), DataFieldAssetType::Texture);
  EXPECT_EQ(t->m_fieldAssetTypes.count("n"), 0u);
  EXPECT_EQ(t->GetEnumType("icon"), std::nullopt);
}

// The messages give the phase (解析Key for the header, 解析类型 for types, 解析正文 for rows), then row 行
// and column 列, then the key and field being read. The row number is the index of the text piece
// halved, with CR and LF each ending a piece: in the first case the repeated a is piece 4 and
// reads 2, and in the third the bad row is piece 1 and reads 0.
TEST_F(DataTableTest, ParseFailuresNamePhaseLineAndColumn) {
  struct Case {
    const char* text;
    std::string expected;  // whole message, or its beginning when it ends with "\n"
  };
  // The second case shows that a row with fewer cells than the header fails, naming the first
  // field it lacks, unlike a short note or default line.
  const Case cases[] = {
      {"id\tv\na\t1\nb\t2\r\na\t3\n",
       "DataTable Analysis Error: 错误位置：解析正文 行:2 列：1 key:->a<- PropertyName：->v<-\n"
       "Add SingleData fail! The dataTable already has a row with MainKey ->a<-"},
      // CR LF: the piece index halves to the 0-based line.
      {"id\tv\r\na\t1\r\nb\r\n",
       "DataTable Analysis Error: 错误位置：解析正文 行:2 列：1 key:->b<- PropertyName：->v<-\n"},
      {"id\tv\n\ta\n",
       "DataTable Analysis Error: 错误位置：解析正文 行:0 列：1 key:-><- PropertyName：->v<-\n"
       "Add SingleData fail! The dataTable dont have MainKey!"},
      {"id\tv\ntype\tInt\ntype\tString\na\t1\n",
       "DataTable Analysis Error: 错误位置：解析类型 行:1 列：0 key:-><- PropertyName：-><-\n"
       "AnalysisFieldType Exception: String\n"},
      {"id\tv\ntype\tNumber\n",
       "DataTable Analysis Error: 错误位置：解析类型 行:0 列：0 key:-><- PropertyName：-><-\n"
       "AnalysisFieldType Exception: Number\n"},
      {"id\tv\ntype\tInt&Sound\n",
       "DataTable Analysis Error: 错误位置：解析类型 行:0 列：0 key:-><- PropertyName：-><-\n"
       "AnalysisFieldType Exception: Int&Sound\n"},
      {"id\tv\tv\n", "DataTable Analysis Error: 错误位置：解析Key 行:0 列：0 key:-><- PropertyName：-><-\n"},
  };
  for (const Case& c : cases) {
    const std::string msg = AnalysisError(c.text);
    // An expected text ending in a line break is followed by an inner error whose wording is not
    // fixed here, so only the beginning is compared.
    if (c.expected.back() == '\n')
      EXPECT_EQ(msg.substr(0, c.expected.size()), c.expected) << c.text;
    else
      EXPECT_EQ(msg, c.expected) << c.text;
  }
}

// The two type lines cover different fields, v and w, and the text is still refused.
TEST_F(DataTableTest, SecondTypeLineFailsEvenForOtherFields) {
  EXPECT_NE(AnalysisError("id\tv\tw\ntype\tInt\ntype\t\tInt\na\t1\t2\n").find("解析类型"), std::string::npos);
  // Only one type line per table, even when the first one typed nothing.
  EXPECT_NE(AnalysisError("id\tv\ntype\ntype\tInt\na\t1\n").find("a table has only one type line"), std::string::npos);
  // A second type line whose cells are empty types nothing and is let through.
  EXPECT_EQ(AnalysisError("id\tv\ntype\ntype\t\na\t1\n"), "no error");
}

// The none words are matched exactly, with case and spaces: "none" is no value, but "None" and "
// nil" are ordinary text. GetString applies the same rule to a stored cell, so a filled cell can
// still read as no value.
TEST_F(DataTableTest, StringFilterReadsNoneWords) {
  for (const char* none : {"Null", "null", "NULL", "nu11", "none", "nil", ""})
    EXPECT_EQ(StringFilter(none), std::nullopt);
  for (const char* text : {"None", "nul", "0", " nil"}) EXPECT_EQ(StringFilter(text), text);
  auto t = DataTable::Analysis("id\tvalue\na\tnu11\nb\tnil\nc\tx\n");
  EXPECT_EQ(t->GetLineFromKey("a")->GetString("value"), std::nullopt);
  EXPECT_EQ(t->GetLineFromKey("b")->GetString("value"), std::nullopt);
  EXPECT_EQ(t->GetLineFromKey("c")->GetString("value"), "x");
}

// Every getter's missing-value form and failure wording.
TEST_F(DataTableTest, GettersWordTheirErrors) {
  auto t = DataTable::Analysis("id\tv\nrow\tbad,text\n");
  // Set by hand because the messages quote the table's name and this table was parsed from a
  // literal, not loaded by name.
  t->m_tableName = "T";
  const SingleData& row = *t->GetLineFromKey("row");
  // The integer getters use this wording; the other getters use formB, which orders its parts
  // differently.
  const std::string formA =
      "Don't Exist Value or DefaultValue TableName is :->T<- key : ->w<-  singleDataName : ->row<-";
  const std::string formB = "Don't Exist Value or DefaultValue by ->w<- TableName is : ->T<- singleDataName : ->row<-";
  struct Case {
    const char* name;
    std::function<void(const std::string&)> call;
    // A reference to formA or formB above, so both must outlive the cases.
    const std::string& missing;
    std::string failure;  // expected start of the conversion failure of "bad,text"; empty: cannot fail
  };
  // Shared middle part of the conversion messages. The pieces around it differ in spacing and in
  // whether they quote the content, so they are written out per getter.
  const std::string tail = "<-  singleDataName : ->row";
  const Case cases[] = {
      {"GetInt", [&](auto& k) { row.GetInt(k); }, formA,
       "SingleData GetInt Error TableName is :->T<- key : ->v" + tail + "<- content: ->bad,text<- \n"},
      {"GetIntArray", [&](auto& k) { row.GetIntArray(k); }, formA,
       "SingleData GetIntArray Error TableName is :->T<- key : ->v" + tail + "<- content: ->bad,text<- \n"},
      {"GetFloat", [&](auto& k) { row.GetFloat(k); }, formB,
       "SingleData GetFloat Error TableName is :->T<- key :->v" + tail + "<- \n"},
      {"GetFloatArray", [&](auto& k) { row.GetFloatArray(k); }, formB,
       "SingleData GetFloatArray Error TableName is :->T<- key :->v" + tail + "<- \n"},
      {"GetBool", [&](auto& k) { row.GetBool(k); }, formB,
       "SingleData GetBool Error TableName is :->T<- key->v" + tail + "<- content: ->bad,text<- \n"},
      {"GetBoolArray", [&](auto& k) { row.GetBoolArray(k); }, formB,
       "SingleData GetBoolArray Error TableName is :->T<- key :->v" + tail + "<- \n"},
      {"GetString", [&](auto& k) { row.GetString(k); }, formB, ""},
      {"GetStringArray", [&](auto& k) { row.GetStringArray(k); }, formB, ""},
      {"GetVector2", [&](auto& k) { row.GetVector2(k); }, formB,
       "SingleData GetVector2 Error TableName is :->T<- key->v" + tail + "<- \n"},
      {"GetVector2Array", [&](auto& k) { row.GetVector2Array(k); }, formB,
       "SingleData GetVector2Array Error TableName is :->T<- key->v" + tail + "<- \n"},
      {"GetVector3", [&](auto& k) { row.GetVector3(k); }, formB,
       "SingleData GetVector3 Error TableName is :->T<- key->v" + tail + "<- \n"},
      {"GetVector3Array", [&](auto& k) { row.GetVector3Array(k); }, formB,
       "SingleData GetVector3Array Error TableName is :->T<- key->v" + tail + "<- \n"},
      {"GetColor", [&](auto& k) { row.GetColor(k); }, formB,
       "SingleData GetColor Error TableName is :->T<- key->v" + tail + "<- \n"},
  };
  // Each getter is called twice: with "w", which is no column and has no default, and with "v",
  // whose text "bad,text" does not convert to a number, truth value, vector or colour.
  for (const Case& c : cases) {
    try {
      c.call("w");
      ADD_FAILURE() << c.name << " found a value for a missing field";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.missing) << c.name;
    }
    // The string getters accept the text as it is, so for them the second call must succeed.
    if (c.failure.empty()) {
      EXPECT_NO_THROW(c.call("v")) << c.name;
      continue;
    }
    try {
      c.call("v");
      ADD_FAILURE() << c.name << " converted \"bad,text\"";
    } catch (const std::exception& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.substr(0, c.failure.size()), c.failure) << c.name;
      EXPECT_GT(msg.size(), c.failure.size()) << c.name << ": the inner error's text follows";
    }
  }
}

// The cell for f is empty and takes the default 2.5. TRUE in capitals reads as true, and "a||b"
// gives three strings with an empty one in the middle, so empty list items keep their place.
TEST_F(DataTableTest, GettersConvertCellsAndDefaults) {
  auto t = DataTable::Analysis(
      "id\tn\tf\tb\tv2\tv3\tc\tlist\n"
      "default\t\t2.5\n"
      "r\t-4\t\tTRUE\t1,2\t1,2,3\t1,0.5,0,1\ta||b\n");
  const SingleData& r = *t->GetLineFromKey("r");
  EXPECT_EQ(r.GetInt("n"), -4);
  EXPECT_FLOAT_EQ(r.GetFloat("f"), 2.5f);
  EXPECT_TRUE(r.GetBool("b"));
  EXPECT_EQ(r.GetVector2("v2"), engine::Vec2(1, 2));
  EXPECT_EQ(r.GetVector3("v3"), engine::Vec3(1, 2, 3));
  EXPECT_EQ(r.GetColor("c"), (engine::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(r.GetStringArray("list"), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(DataTableTest, RowOperations) {
  auto t = DataTable::Analysis("id\tv\na\t1\n");
  SingleData keyless;
  keyless.Set("v", "2");
  // The inner catch compares the text and throws again, because EXPECT_THROW has to see the
  // exception too. AddData and SetData word the missing main key differently.
  EXPECT_THROW(
      {
        try {
          t->AddData(keyless);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Add SingleData fail! The dataTable dont have MainKey!");
          throw;
        }
      },
      std::exception);
  EXPECT_THROW(
      {
        try {
          t->SetData(keyless);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Add SingleData fail! The dataTable dont have MainKeyKey!");
          throw;
        }
      },
      std::exception);

  // Only the id cell is set; the stored row still ends up with its key field filled in. Adding the
  // same key again is refused, so replacing a row is left to SetData.
  SingleData b;
  b.Set("id", "b");
  t->AddData(b);
  EXPECT_EQ(t->GetLineFromKey("b")->m_SingleDataKey, "b");
  EXPECT_THROW(t->AddData(b), std::exception);

  SingleData a2;
  a2.Set("id", "a");
  a2.Set("v", "9");
  // A value unlike the id shows that SetData does not write this field, whereas AddData fills it.
  a2.m_SingleDataKey = "kept";
  t->SetData(a2);  // replaces row a and leaves the key field alone
  EXPECT_EQ(t->GetLineFromKey("a")->GetInt("v"), 9);
  EXPECT_EQ(t->GetLineFromKey("a")->m_SingleDataKey, "kept");
  // The replaced row keeps its place in the order of ids, and its key is not listed twice.
  EXPECT_EQ(t->TableIDs, (std::vector<std::string>{"a", "b"}));

  t->RemoveData("a");
  EXPECT_EQ(t->GetLineFromKey("a"), nullptr);
  EXPECT_EQ(t->TableIDs, (std::vector<std::string>{"b"}));
  // The row is already gone; removing an unknown key throws instead of doing nothing.
  EXPECT_THROW(t->RemoveData("a"), std::exception);

  t->SetFieldType("id", FieldType::Int);  // the main key stays text
  t->SetFieldType("v", FieldType::Enum, "Colour");
  EXPECT_EQ(t->GetFieldType("id"), FieldType::String);
  EXPECT_EQ(t->GetFieldType("v"), FieldType::Enum);
  EXPECT_EQ(t->GetEnumType("v"), "Colour");
}

// The output has a fixed order of header, type, note, default and rows, whatever the order in the
// source, and uses CR LF. Note and default lines are padded with tabs to the width of the header
// once they hold a value.
TEST_F(DataTableTest, SerializeWritesATextThatParsesBack) {
  auto t = DataTable::Analysis(kLf);
  const std::string text = DataTable::Serialize(*t);
  EXPECT_EQ(text,
            "id\tcount\tname\tlist\r\n"
            "type\tInt\tString\tIntArray\r\n"
            "note\thow many\tshown name\t\r\n"
            "default\t7\t\t\r\n"
            "a\t1\tApple\t1|2\r\n"
            "b\t\tBanana\t3\r\n");
  // Three fields are typed: count, name and list. The main key is not counted.
  EXPECT_TRUE(Logged("type count 3"));
  auto back = DataTable::Analysis(text);
  EXPECT_EQ(back->TableIDs, t->TableIDs);
  EXPECT_EQ(back->m_tableTypes, t->m_tableTypes);
  EXPECT_EQ(back->m_noteValue, t->m_noteValue);
  EXPECT_EQ(back->m_defaultValue, t->m_defaultValue);
  // Cells are compared rather than whole rows, since a row also points to its own table. This
  // works because no stored cell equals its default here; such a cell would be dropped in writing.
  for (const auto& id : t->TableIDs) EXPECT_EQ(back->GetLineFromKey(id)->cells(), t->GetLineFromKey(id)->cells());

  // Enum and asset types survive the round trip; a row cell equal to the default is left out.
  auto typed = DataTable::Analysis("id\tk\tp\ndefault\tRed\ntype\tEnum|Colour\tString&Prefab\nr\tRed\tx\n");
  // With no notes the note line is just its marker. The k cell of row r equals the default Red, so
  // it is written empty and reads back as Red through the default.
  EXPECT_EQ(DataTable::Serialize(*typed),
            "id\tk\tp\r\ntype\tEnum|Colour\tString&Prefab\r\nnote\r\ndefault\tRed\t\r\nr\t\tx\r\n");
}

// DataManager over a private asset folder, so files can appear and change during a test.
class DataManagerTest : public ::testing::Test {
 protected:
  // The asset folder is created before the engine that is given it as its root.
  DataManagerTest() {
    engine::EngineOptions o;
    o.assetRoot = (dir_.path() / "assets").string();
    o.persistentDataPath = (dir_.path() / "data").string();
    o.manualWallClock = true;
    std::filesystem::create_directories(o.assetRoot);
    eng_ = std::make_unique<engine::Engine>(o);
  }
  // Binary mode keeps the line ends as given. The stream is a temporary, so the file is closed
  // before UnloadUnused drops loaded assets and lets the next read see the new text. DataManager's
  // own cache is not touched.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / "assets" / name, std::ios::binary) << text;
    eng_->assets().UnloadUnused();
  }
  // On success this also loads the table into DataManager's cache, so it is not a pure check.
  static std::string Error(const std::string& name) {
    try {
      DataManager::GetData(name);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  // Declared before the engine and so destroyed after it: the engine is gone before its folder
  // object.
  testsupport::TempDir dir_;
  std::unique_ptr<engine::Engine> eng_;
};

// One name goes through a missing file, an empty file, a text with a repeated key and a good text.
// The three failures give different messages and leave nothing in the cache, so the next attempt
// reads the file again.
TEST_F(DataManagerTest, LoadsCachesAndRetriesAfterAFailure) {
  EXPECT_EQ(Error("LangData_English_ui"),
            "GetData Exception ->LangData_English_ui<- : ReadTextFile not find LangData_English_ui");
  EXPECT_EQ(DataManager::CachedCount(), 0u);

  Write("LangData_English_ui", "");
  EXPECT_EQ(Error("LangData_English_ui"),
            "GetData Exception ->LangData_English_ui<- : Dont Find ->LangData_English_ui<-");

  Write("LangData_English_ui", "id\tvalue\nt\tA\nt\tB\n");
  // rfind with position 0 tests whether the message starts with this text; the parser's own
  // details follow it.
  EXPECT_EQ(
      Error("LangData_English_ui").rfind("GetData Exception ->LangData_English_ui<- : DataTable Analysis Error: ", 0),
      0u);
  EXPECT_EQ(DataManager::CachedCount(), 0u);

  Write("LangData_English_ui", "id\tvalue\ntitle\tShop\n");
  auto table = DataManager::GetData("LangData_English_ui");
  EXPECT_EQ(table->m_tableName, "LangData_English_ui");
  EXPECT_EQ(table->GetLineFromKey("title")->GetString("value"), "Shop");
  // The same pointer comes back, so callers share one table instead of parsing it anew.
  EXPECT_EQ(DataManager::GetData("LangData_English_ui"), table);

  Write("LangData_English_ui", "id\tvalue\ntitle\tStore\n");
  EXPECT_EQ(DataManager::GetData("LangData_English_ui"), table);  // cached until the cache is cleaned
  DataManager::CleanCache();
  auto reread = DataManager::GetData("LangData_English_ui");
  EXPECT_NE(reread, table);
  EXPECT_EQ(reread->GetLineFromKey("title")->GetString("value"), "Store");
  EXPECT_EQ(table->GetLineFromKey("title")->GetString("value"), "Shop");  // a holder keeps its table
}

// A typed row over the tab table "Fruit" (its type name less "Generate").
struct FruitGenerate : DataGenerateBase {
  std::string name;
  // Counts the calls of LoadData, so the test can tell a cached row from one that was loaded
  // again.
  int loads = 0;
  // Fills the row from the shared table. The key must name an existing row whose name cell has a
  // value, because both results are dereferenced.
  void LoadData(const std::string& key) override {
    name = *DataGenerateManager<FruitGenerate>::GetDataTable()->GetLineFromKey(key)->GetString("name");
    ++loads;
  }
};

TEST_F(DataManagerTest, TypedRowsAreCachedUntilHeapMemoryIsFreed) {
  using Fruits = DataGenerateManager<FruitGenerate>;
  Write("Fruit", "id\tname\na\tApple\nb\tBanana\n");
  try {
    Fruits::GetData(std::nullopt);
    ADD_FAILURE() << "a missing key was accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "DataGenerateManager<FruitGenerate> GetData key is Null !");
  }
  // Refers to the cached row itself, so it is read only before the memory is freed below.
  FruitGenerate& a = Fruits::GetData("a");
  EXPECT_EQ(a.name, "Apple");
  EXPECT_EQ(&Fruits::GetData("a"), &a);
  EXPECT_EQ(a.loads, 1);
  // Loads the rows not asked for so far; b joins a, which makes two.
  Fruits::PreLoad();
  EXPECT_EQ(Fruits::GetAllData().size(), 2u);
  EXPECT_EQ(GlobalEvent::HandlerCount(MemoryEvent::FreeHeapMemory), 1);  // registered once

  // One event empties both levels, the parsed tables and the typed rows. If either stayed, the
  // changed file below would still give Apple.
  MemoryManager::FreeHeapMemory();
  EXPECT_EQ(DataManager::CachedCount(), 0u);
  Write("Fruit", "id\tname\na\tApricot\n");
  EXPECT_EQ(Fruits::GetData("a").name, "Apricot");
  // The new text has no row b, and the Banana loaded earlier must not have survived.
  EXPECT_EQ(Fruits::GetAllData().size(), 1u);
}

}  // namespace
