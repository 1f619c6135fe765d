/*
 * Checks the record store, its JSON and file helpers and the configuration reader against real
 * files in a temporary folder, comparing exact bytes as well as the values read back. A save first
 * becomes a checksummed line in records.journal; a fold moves what was saved into one JSON file
 * per table, and the first use after a restart replays what the journal still holds. RecordTest
 * mostly looks at the folded files and RecordJournalTest at the journal and the moments between
 * the two, while ConfigTest runs an engine of its own over an asset folder. The tests lean on
 * shared state: the cached tables, the folder and a clock set by hand whose seconds appear in the
 * names of files moved aside. A test that wants to prove what is on disk therefore restarts or
 * cleans the cache before it reads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "game/framework/pool/ResourceIOTool.h"
#include "game/framework/records/JsonTool.h"
#include "game/framework/records/PathTool.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/tables/ConfigManager.h"
#include "tests/game/framework/CommaLocale.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care about the difference also ask fs::exists.
std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The journal's text: up to its first zero byte (the space after it is allocated ahead).
std::string JournalTextOf(const fs::path& p) {
  std::string text = FileBytes(p);
  // Without a zero byte find returns npos and substr keeps the whole text, so a journal with no
  // space allocated ahead is read correctly too.
  return text.substr(0, text.find('\0'));
}

// Makes the parent folders and replaces an existing file. The stream is a temporary that closes at
// the end of its statement, so the bytes are in the file before the caller's next line runs.
void PutFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The record text of one member, as the store writes it.
std::string Typed(int type, std::string_view content) {
  // In these raw strings the backslashes are real characters, because a typed value is JSON text
  // held inside a JSON string. The content is pasted in unescaped, so callers pass only text that
  // needs no escaping.
  return R"(\"m_type\":)" + std::to_string(type) + R"(,\"m_content\":\")" + std::string(content) +
         R"(\",\"m_enumType\":\"\")";
}
// Member("a", 2, "1") gives "a":"{\"m_type\":2,\"m_content\":\"1\",\"m_enumType\":\"\"}". The
// tests below show which type a save gets: 0 for text and 64-bit integers, 2 for int, 3 for float.
std::string Member(std::string_view key, int type, std::string_view content) {
  return "\"" + std::string(key) + "\":\"{" + Typed(type, content) + "}\"";
}

// Each path is worked out from the fixture's data folder, so a test can plant or inspect files
// behind the store's back while the store uses the same folder.
class RecordTest : public testsupport::EngineFixture {
 protected:
  fs::path Folder() const { return dataDir() / "data" / "Record"; }
  fs::path File(std::string_view table) const { return Folder() / (std::string(table) + ".json"); }
  // The table's file at rest: the journal folded into it first.
  std::string Saved(std::string_view table) {
    // The result of the fold is ignored on purpose of use with failing storage: the file is then
    // returned as it stands. Calling this empties the journal when it succeeds, so tests about the
    // journal read the file with FileBytes instead.
    RecordManager::FoldJournal();
    return FileBytes(File(table));
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> out;
    if (fs::exists(Folder()))
      for (auto& e : fs::directory_iterator(Folder())) out.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted by byte value: capitals come
    // before small letters, which puts "UserData.json" ahead of "records.journal". A missing
    // folder and an empty one both give an empty list.
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The default handed to a getter is returned but never stored: a read alone must not even create
// the record folder.
TEST_F(RecordTest, ReadingATableWithoutFileCreatesNothing) {
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "UserLife", 3), 3);
  EXPECT_EQ(RecordManager::GetStringRecord("UserData", "Name", "none"), "none");
  EXPECT_FALSE(RecordManager::GetBoolRecord("UserData", "Flag", false));
  EXPECT_FALSE(fs::exists(Folder()));
  EXPECT_EQ(RecordManager::GetRecordPath("UserData"), eng().storage().persistentDataPath() + "/Record/UserData.json");
}

TEST_F(RecordTest, FirstSaveWritesTheExactFile) {
  ASSERT_TRUE(RecordManager::SaveRecord("UserData", "UserLife", 5));
  const std::string bytes = Saved("UserData");
  EXPECT_EQ(bytes, R"({"UserLife":"{\"m_type\":2,\"m_content\":\"5\",\"m_enumType\":\"\"}"})");
  // The ten backslashes of the escaped inner text count towards the 69 bytes. The size leaves no
  // room for a byte order mark or a line break at the end.
  EXPECT_EQ(bytes.size(), 69u);
  // No temporary left behind; the journal stays, empty once folded.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"UserData.json", "records.journal"}));
  EXPECT_EQ(JournalTextOf(Folder() / "records.journal"), "");
}

// A save replaces the type along with the value, while a getter converts the stored text to the
// type it was asked for, whatever type was saved.
TEST_F(RecordTest, KindsAreReplacedAndReadAsTheGetterAsks) {
  RecordManager::SaveRecord("UserData", "Music", true);
  RecordManager::SaveRecord("UserData", "Music", 7);
  EXPECT_EQ(Saved("UserData"), "{" + Member("Music", 2, "7") + "}");

  RecordManager::SaveRecord("UserData", "Text12", "12");
  RecordManager::SaveRecord("UserData", "Int12", 12);
  RecordManager::SaveRecord("UserData", "Volume", 0.75f);
  // After the restart the values must come from the stored text and not from the table cached by
  // the saves.
  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Text12", 0), 12);
  EXPECT_EQ(RecordManager::GetStringRecord("UserData", "Int12", ""), "12");
  EXPECT_EQ(RecordManager::GetFloatRecord("UserData", "Volume", 0), 0.75f);
  EXPECT_EQ(RecordManager::GetFloatRecord("UserData", "Int12", 0), 12.0f);
}

// A missing key gives the default, but a key whose text cannot be converted raises ParseError.
// Falling back to the default there would hide a damaged value, and a later save could then
// overwrite it.
TEST_F(RecordTest, AGetterThatCannotParseThrowsAndWritesNothing) {
  RecordManager::SaveRecord("UserData", "Name", "abc");
  const std::string before = Saved("UserData");
  EXPECT_THROW(RecordManager::GetIntRecord("UserData", "Name", 1), ParseError);
  EXPECT_THROW(RecordManager::GetBoolRecord("UserData", "Name", true), ParseError);
  EXPECT_EQ(Saved("UserData"), before);
  // GetRecord without a default has nothing to fall back on, so a missing key is an exception
  // here, unlike in the getters of RecordManager.
  EXPECT_THROW(RecordManager::GetData("UserData").GetRecord("Missing"), std::out_of_range);
  try {
    RecordManager::GetData("UserData").GetRecord("Missing");
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "RecordTable Not Find Missing");
  }
}

// A 64-bit integer is stored with type 0, like text, so nothing is cut to 32 bits: 9000000000 is
// above the int limit of 2147483647 and still appears digit for digit.
TEST_F(RecordTest, SixtyFourBitValuesAreDecimalText) {
  RecordManager::SaveRecord("CountDownTimer", "StartTime_Life", int64_t{1767268800});
  RecordManager::SaveRecord("CountDownTimer", "Neg", int64_t{-5});
  RecordManager::SaveRecord("CountDownTimer", "Big", int64_t{9000000000});
  EXPECT_EQ(Saved("CountDownTimer"), "{" + Member("StartTime_Life", 0, "1767268800") + "," + Member("Neg", 0, "-5") +
                                         "," + Member("Big", 0, "9000000000") + "}");
  Restart();
  // GetIntRecord is asked only for the two values that fit an int; the larger one is checked
  // through the file's text above.
  EXPECT_EQ(RecordManager::GetIntRecord("CountDownTimer", "StartTime_Life", -1), 1767268800);
  EXPECT_EQ(RecordManager::GetIntRecord("CountDownTimer", "Neg", 0), -5);
}

TEST_F(RecordTest, KeysKeepTheirOrderAndNewKeysGoLast) {
  RecordManager::SaveRecord("UserData", "a", 1);
  RecordManager::SaveRecord("UserData", "b", 2);
  RecordManager::SaveRecord("UserData", "c", 3);
  Restart();
  // Saving text over the number changes the entry in place: its type goes from 2 to 0, but it
  // stays between "a" and "c". Only the new key "d" is put at the end.
  RecordManager::SaveRecord("UserData", "b", "two");
  RecordManager::SaveRecord("UserData", "d", 4);
  EXPECT_EQ(Saved("UserData"), "{" + Member("a", 2, "1") + "," + Member("b", 0, "two") + "," + Member("c", 2, "3") +
                                   "," + Member("d", 2, "4") + "}");
}

// The planted file also has a byte order mark, blanks and a line break around its members, which
// the reader must accept.
TEST_F(RecordTest, AKeyGivenTwiceTakesItsLastValueInItsFirstPlace) {
  PutFile(File("UserData"),
          "\xEF\xBB\xBF { " + Member("a", 2, "1") + " ,\n" + Member("b", 2, "2") + ", " + Member("a", 2, "9") + " } ");
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", 0), 9);
  // Saving another key makes the fold rewrite the table. The result has no mark or blanks, and "a"
  // stands first with 9, the value of its second appearance.
  RecordManager::SaveRecord("UserData", "c", 3);
  EXPECT_EQ(Saved("UserData"), "{" + Member("a", 2, "9") + "," + Member("b", 2, "2") + "," + Member("c", 2, "3") + "}");
}

TEST_F(RecordTest, CleanRecordLeavesAnEmptyObject) {
  RecordManager::SaveRecord("Activity", "a", 1);
  Restart();  // the table is not cached: CleanRecord reads it first
  ASSERT_TRUE(RecordManager::CleanRecord("Activity"));
  // A cleaned table keeps its file with an empty object in it; the file is not deleted.
  EXPECT_EQ(Saved("Activity"), "{}");
  EXPECT_EQ(RecordManager::GetIntRecord("Activity", "a", -1), -1);
}

TEST_F(RecordTest, RemoveRecordDropsOneKey) {
  RecordManager::SaveRecord("UserData", "Win_1_5", 3);
  RecordManager::SaveRecord("UserData", "Coins", 10);
  ASSERT_TRUE(RecordManager::RemoveRecord("UserData", "Win_1_5"));
  EXPECT_EQ(Saved("UserData"), "{" + Member("Coins", 2, "10") + "}");
  // Removing what is not there counts as success, for a missing key and for a missing table alike,
  // and must not create a file for that table.
  EXPECT_TRUE(RecordManager::RemoveRecord("UserData", "Absent"));
  EXPECT_TRUE(RecordManager::RemoveRecord("NoSuchTable", "x"));
  EXPECT_FALSE(fs::exists(File("NoSuchTable")));
  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Win_1_5", -1), -1);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Coins", -1), 10);
}

TEST_F(RecordTest, TextOutsidePrintableAsciiIsEscapedAndReadsBack) {
  const std::string key = "name\xC3\xA9";                                              // é
  const std::string value = "q\"b\\s/\x01\x7F\b\f\n\r\t\xE4\xB8\xAD\xF0\x9F\x98\x80";  // 中 😀
  RecordManager::SaveRecord("UserData", key, value);
  const std::string bytes = Saved("UserData");
  for (unsigned char c : bytes) ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << int(c);
  EXPECT_NE(bytes.find(R"("name\u00e9":)"), std::string::npos) << bytes;
  // Inner escaping first (\" \\ \u0001 ...), then the outer escaping of every backslash and quotation mark.
  EXPECT_NE(bytes.find(R"(q\\\"b\\\\s/\\u0001\u007f\\b\\f\\n\\r\\t\u4e2d\ud83d\ude00)"), std::string::npos) << bytes;
  Restart();
  EXPECT_EQ(RecordManager::GetStringRecord("UserData", key, ""), value);
}

TEST_F(RecordTest, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  // The literal is split because "b" is a hex digit and would otherwise be taken into the \xFF
  // escape. The bad byte comes back as the three bytes of U+FFFD, so three bytes saved become five
  // read.
  RecordManager::SaveRecord("UserData", "k",
                            std::string_view("a\xFF"
                                             "b",
                                             3));
  Restart();
  EXPECT_EQ(RecordManager::GetStringRecord("UserData", "k", ""),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(RecordTest, AFileThatCannotBeParsedIsMovedAsideNotOverwritten) {
  // The list covers text cut off inside a member, plain garbage, valid JSON that is not an object,
  // a file of blanks only, and a complete object followed by a stray brace. None may be taken for
  // an empty table, since the next save would then destroy the old contents.
  const std::string good = "{" + Member("UserLife", 2, "5") + "}";
  for (const std::string& broken : {good.substr(0, 30), std::string("garbage"), std::string("[1,2]"),
                                    std::string("\"text\""), std::string("  "), std::string("{\"a\":1}{")}) {
    SCOPED_TRACE(broken);
    // The restart drops the table cached in the round before, so the broken file is really read.
    // Removing the folder after that clears the earlier copy and frees its name, which is why each
    // round expects the name without a suffix.
    Restart();
    fs::remove_all(Folder());
    PutFile(File("UserData"), broken);
    ClearLogs();
    EXPECT_EQ(RecordManager::GetIntRecord("UserData", "UserLife", -1), -1);
    const fs::path aside = Folder() / "UserData.json.corrupt-1767268800";
    EXPECT_EQ(FileBytes(aside), broken);
    EXPECT_FALSE(fs::exists(File("UserData")));
    EXPECT_TRUE(Logged("UserData.json.corrupt-1767268800"));
    RecordManager::SaveRecord("UserData", "Coins", 1);
    // The save that follows creates a new table file and must leave the copy as it was.
    EXPECT_EQ(FileBytes(aside), broken);
    EXPECT_EQ(Saved("UserData"), "{" + Member("Coins", 2, "1") + "}");
  }
  // A second broken file in the same second does not replace the first copy.
  Restart();
  // The copy from the loop's last round is still in the folder with the same second in its name,
  // so this one has to take the suffix -2.
  PutFile(File("UserData"), "again");
  RecordManager::GetData("UserData");
  EXPECT_EQ(FileBytes(Folder() / "UserData.json.corrupt-1767268800-2"), "again");
}

// A file of zero bytes is accepted as a table without keys and stays where it is, whereas the file
// of two blanks in the test above is moved aside.
TEST_F(RecordTest, AnEmptyFileIsAnEmptyTable) {
  PutFile(File("UserData"), "");
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "x", 4), 4);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"UserData.json"});
}

TEST_F(RecordTest, MembersThatAreNotTypedValuesAreSkippedAndKeptAside) {
  // Three members are no typed values: a bare number, a string that is not JSON, and a string
  // holding an array. Unlike a file that cannot be parsed, this one stays in place and its other
  // members are used; a copy keeps the skipped ones.
  const std::string text = "{" + Member("good", 2, "1") + R"(,"number":5,"plain":"not json","array":"[1]",)" +
                           R"("object":{"m_type":2,"m_content":"7","m_enumType":""},)" + Member("last", 1, "True") +
                           "}";
  PutFile(File("UserData"), text);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "good", 0), 1);
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "object", 0), 7);  // an object member is a typed value too
  EXPECT_TRUE(RecordManager::GetBoolRecord("UserData", "last", false));
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "number", -1), -1);
  EXPECT_TRUE(Logged("member \"number\""));
  EXPECT_TRUE(Logged("member \"plain\""));
  EXPECT_TRUE(Logged("member \"array\""));
  const fs::path aside = Folder() / "UserData.json.skipped-1767268800";
  EXPECT_EQ(FileBytes(aside), text);

  // Loading the same file again keeps one copy only.
  RecordManager::CleanCache();
  // With the clock two seconds on, a second copy would carry another number in its name and show
  // up in the listing below.
  Seconds(2);
  RecordManager::GetData("UserData");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"UserData.json", "UserData.json.skipped-1767268800"}));

  // This save rewrites the table without the skipped members, so from here on the copy is the only
  // place that holds them. The member given as an object is written back in the usual string form.
  RecordManager::SaveRecord("UserData", "good", 2);
  EXPECT_EQ(Saved("UserData"),
            "{" + Member("good", 2, "2") + "," + Member("object", 2, "7") + "," + Member("last", 1, "True") + "}");
  EXPECT_EQ(FileBytes(aside), text);
}

TEST_F(RecordTest, AFailedWriteKeepsTheChangeAndIsRetried) {
  eng().storage().SetFailWrites(true);  // also the folder cannot be made
  ClearLogs();
  // SaveResult converts to bool for success and carries a message in error when the save failed.
  const RecordManager::SaveResult r = RecordManager::SaveRecord("UserData", "Coins", 50);
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(Logged("File Create Fail! \n"));
  EXPECT_FALSE(fs::exists(File("UserData")));
  EXPECT_TRUE(RecordManager::HasUnsavedChange("UserData"));
  // Cleaning the cache must not drop a table with an unsaved change, because memory is the only
  // place where the 50 exists.
  RecordManager::CleanCache();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Coins", 0), 50);
  // This save fails too and adds its key to the table already waiting, so one later success has to
  // write both Coins and Lives.
  EXPECT_FALSE(RecordManager::SaveRecord("UserData", "Lives", 5));

  // The next save of any table writes the pending one too.
  eng().storage().SetFailWrites(false);
  ASSERT_TRUE(RecordManager::SaveRecord("GameWinNum", "n", 1));
  EXPECT_FALSE(RecordManager::HasUnsavedChange("UserData"));
  EXPECT_EQ(Saved("UserData"), "{" + Member("Coins", 2, "50") + "," + Member("Lives", 2, "5") + "}");

  // Once written, the table is an ordinary cached table again.
  RecordManager::CleanCache();
  // Only after a restart does the read prove that the retried values reached the disk.
  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Lives", 0), 5);
}

TEST_F(RecordTest, AFileThatCouldNotBeMovedAsideIsMovedBeforeTheNextSave) {
  // The broken file cannot be moved while writes fail, yet the read must still answer with the
  // default and log the failure.
  PutFile(File("UserData"), "torn{");
  eng().storage().SetFailWrites(true);  // the move aside fails
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "x", 0), 0);
  EXPECT_TRUE(Logged("could not be moved aside"));
  // The fold has nothing it may write here: the broken file is still the only copy of its
  // contents.
  EXPECT_EQ(Saved("UserData"), "torn{");
  eng().storage().SetFailWrites(false);
  // Once writes work again, the file has to be moved before the new table takes its name; in the
  // other order "torn{" would be lost.
  ASSERT_TRUE(RecordManager::SaveRecord("UserData", "x", 1));
  EXPECT_EQ(FileBytes(Folder() / "UserData.json.corrupt-1767268800"), "torn{");
  EXPECT_EQ(Saved("UserData"), "{" + Member("x", 2, "1") + "}");
}

// SaveData gets a complete table and has no need of the old contents, but it must still look at
// the file before replacing it. The table here is never read through a getter first.
TEST_F(RecordTest, SavingAWholeTableNeverReadFirstStillMovesABrokenFileAside) {
  PutFile(File("UserData"), "torn{");
  RecordTable table;
  table.SetRecord("x", 1);
  ASSERT_TRUE(RecordManager::SaveData("UserData", table));
  EXPECT_EQ(FileBytes(Folder() / "UserData.json.corrupt-1767268800"), "torn{");
  EXPECT_EQ(Saved("UserData"), "{" + Member("x", 2, "1") + "}");
}

TEST_F(RecordTest, TableNamesCannotLeaveTheRecordFolder) {
  // Both kinds of slash, two dots anywhere in the name and the empty name are refused, for reads
  // as well as saves. The check comes before any file access, so not even the record folder
  // appears.
  for (const char* bad : {"../UserData", "a/b", "a\\b", "..", "x..y", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(RecordManager::SaveRecord(bad, "k", 1), std::invalid_argument);
    EXPECT_THROW(RecordManager::GetIntRecord(bad, "k", 1), std::invalid_argument);
  }
  // The length is given because a plain C string would end at the zero byte and turn into the
  // acceptable name "a".
  EXPECT_THROW(RecordManager::GetData(std::string_view("a\0b", 3)), std::invalid_argument);
  EXPECT_FALSE(fs::exists(dataDir() / "data" / "UserData.json"));
  EXPECT_FALSE(fs::exists(Folder()));
  // Dates and underscores are fine.
  EXPECT_TRUE(RecordManager::SaveRecord("Huodong_2026_1_5", "k", 1));
}

TEST_F(RecordTest, CleanAllRecordEmptiesTheFolderAndTheCache) {
  RecordManager::SaveRecord("UserData", "a", 1);
  RecordManager::SaveRecord("NoADS", "b", true);
  // A nested folder is planted to show that the cleaning is recursive and not limited to table
  // files. The record folder itself remains, and the journal goes with the rest.
  PutFile(Folder() / "sub" / "deep.txt", "x");
  EXPECT_TRUE(RecordManager::CleanAllRecord());
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
  // The old value 1 would still be returned if only the files and not the cached tables were
  // cleared.
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", -1), -1);
  fs::remove_all(Folder());
  EXPECT_TRUE(RecordManager::CleanAllRecord());  // no folder: nothing to do
}

TEST_F(RecordTest, TheCacheHoldsWhatWasWritten) {
  RecordTable mine;
  mine.SetRecord("a", 1);
  ASSERT_TRUE(RecordManager::SaveData("UserData", mine));
  mine.SetRecord("a", 2);  // the caller's copy is not the cached one
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", 0), 1);
  // Two saves in a row: the second file holds both changes.
  RecordManager::SaveRecord("UserData", "b", 2);
  RecordManager::SaveRecord("UserData", "c", 3);
  RecordManager::CleanCache();
  // The table loaded after the cache was cleaned must equal one parsed directly from the folded
  // file; its three keys are "a", "b" and "c".
  EXPECT_EQ(RecordManager::GetData("UserData"), RecordTable::Analysis(Saved("UserData")));
  EXPECT_EQ(RecordManager::GetData("UserData").size(), 3u);
}

TEST_F(RecordTest, TemporariesOfAnInterruptedSaveAreSweptAtFirstUse) {
  PutFile(Folder() / ".UserData.json.tmp-123-0", "{\"half");
  PutFile(Folder() / "UserData.json", "{}");
  Restart();
  // Reading any table triggers the sweep, here one unrelated to the leftover. The half-written
  // temporary is deleted without being used, and the proper table file stays.
  RecordManager::GetIntRecord("Other", "x", 0);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"UserData.json"});
}

TEST_F(RecordTest, NumbersAreInvariantUnderACommaDecimalLocale) {
  // While this object lives, locale-dependent formatting would write 0.5 as "0,5" and parsing
  // might stop at the point, so both directions have to ignore the locale.
  testsupport::ScopedCommaLocale comma;
  RecordManager::SaveRecord("GameSettingData", "MusicVolume", 0.5f);
  // Floats are written with seven significant digits: 12345678 is 1.2345678E+07 and is rounded to
  // 1.234568E+07. Its exact value cannot be read back, so the reads below use the other two keys.
  RecordManager::SaveRecord("GameSettingData", "Big", 12345678.0f);
  RecordManager::SaveRecord("GameSettingData", "Count", 1234567);
  EXPECT_EQ(Saved("GameSettingData"), "{" + Member("MusicVolume", 3, "0.5") + "," + Member("Big", 3, "1.234568E+07") +
                                          "," + Member("Count", 2, "1234567") + "}");
  RecordManager::CleanCache();
  EXPECT_EQ(RecordManager::GetFloatRecord("GameSettingData", "MusicVolume", 0), 0.5f);
  EXPECT_EQ(RecordManager::GetIntRecord("GameSettingData", "Count", 0), 1234567);
}

TEST_F(RecordTest, JsonToolReadsOnlyObjects) {
  EXPECT_TRUE(JsonTool::Json2Dictionary<SingleField>("[1]").empty());
  EXPECT_TRUE(JsonTool::Json2Dictionary<SingleField>("").empty());
  // The Try form tells text it cannot read, nullopt, from a valid object without members.
  // Json2Dictionary returns an empty dictionary in either case.
  EXPECT_EQ(JsonTool::TryJson2Dictionary<SingleField>("nonsense"), std::nullopt);
  ASSERT_TRUE(JsonTool::TryJson2Dictionary<SingleField>("{}"));
  // Each element of the list becomes a string holding the object's text, the same double wrapping
  // a table's members have.
  const std::vector<SingleField> list{SingleField(1), SingleField("x")};
  EXPECT_EQ(JsonTool::Object2Json(list), R"(["{\"m_type\":2,\"m_content\":\"1\",\"m_enumType\":\"\"}",)"
                                         R"("{\"m_type\":0,\"m_content\":\"x\",\"m_enumType\":\"\"}"])");
}

// A number the value type cannot hold is left out, never converted (that would be undefined).
TEST_F(RecordTest, JsonToolLeavesOutNumbersTheTypeCannotHold) {
  std::vector<JsonTool::SkippedMember> skipped;
  // Kept are "a", "f" because 3.0 is whole, and "g", which is exactly the lowest int. Left out are
  // the five others: "b" and "h" have fractions, "c" is one above the int maximum, "d" one below
  // the minimum, and "e" is far out of range.
  const auto ints = JsonTool::TryJson2Dictionary<int>(
      R"({"a":7,"b":2222222222.3,"c":2147483648,"d":-2147483649,"e":1e300,"f":3.0,"g":-2147483648,"h":2.5})", &skipped);
  ASSERT_TRUE(ints);
  EXPECT_EQ(*ints, (JsonDictionary<int>{{"a", 7}, {"f", 3}, {"g", -2147483648}}));
  EXPECT_EQ(skipped.size(), 5u);
  // 9223372036854775808 is 2^63, one more than an int64_t can hold, and 9.3e18 is larger still.
  // -9.2e18 fits and is a whole number, so its exponent form does not matter.
  const auto wide = JsonTool::TryJson2Dictionary<int64_t>(R"({"a":9223372036854775808,"b":9.3e18,"c":-9.2e18})");
  ASSERT_TRUE(wide);
  EXPECT_EQ(*wide, (JsonDictionary<int64_t>{{"c", -9200000000000000000}}));
  // One element out of range drops the whole list "b" instead of shortening it, and the bare
  // number "c" is not accepted as a list of one.
  const auto lists = JsonTool::TryJson2Dictionary<std::vector<int>>(R"({"a":[1,2],"b":[1,2e39],"c":3})");
  ASSERT_TRUE(lists);
  EXPECT_EQ(*lists, (JsonDictionary<std::vector<int>>{{"a", {1, 2}}}));
  // The largest float is about 3.4e38, so 1e300 is left out and does not become infinity.
  const auto floats = JsonTool::TryJson2Dictionary<float>(R"({"a":0.5,"b":1e300})");
  ASSERT_TRUE(floats);
  EXPECT_EQ(*floats, (JsonDictionary<float>{{"a", 0.5f}}));
}

// --- journal ---

uint32_t Crc32(std::string_view s) {
  // Computes the common CRC-32 bit by bit, with the reflected polynomial 0xEDB88320 and all bits
  // inverted at start and end; "123456789" gives cbf43926. Having its own version lets the test
  // check the store's bytes without calling the store's code.
  uint32_t c = 0xFFFFFFFFu;
  // The bytes are taken as unsigned, since a signed char above 0x7F would be sign-extended and
  // disturb the upper bits of c.
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A journal line as the store writes it: the array, a blank, its CRC-32 in hex, a line break.
std::string JournalLine(std::string_view body) {
  // A blank, eight hex digits, a line break and the closing zero make 11 characters, so 16 are
  // enough. The checksum covers the body alone, and %08x keeps leading zeros so that its width is
  // fixed.
  char crc[16];
  std::snprintf(crc, sizeof crc, " %08x\n", Crc32(body));
  return std::string(body) + crc;
}

// Puts back the line break that getline removes, so the pieces can be joined into a journal again.
// A last line without a break would gain one here, so torn tails are cut from a complete line
// afterwards.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line + "\n");
  return out;
}

class RecordJournalTest : public RecordTest {
 protected:
  fs::path Journal() const { return Folder() / "records.journal"; }
  std::string JournalText() const { return JournalTextOf(Journal()); }
};

TEST_F(RecordJournalTest, ASaveIsOneSyncedLineAndTheFileWaitsForTheFold) {
  // A successful save does not mean the table file exists: until a fold, the line in the journal
  // is the only durable form of the change.
  ASSERT_TRUE(RecordManager::SaveRecord("UserData", "UserLife", 5));
  EXPECT_FALSE(fs::exists(File("UserData")));
  EXPECT_EQ(JournalText(),
            JournalLine(R"(["S","UserData","UserLife","{\"m_type\":2,\"m_content\":\"5\",\"m_enumType\":\"\"}"])"));
  // A whole-table save writes only the keys that changed, as one group.
  RecordTable& table = RecordManager::GetData("UserData");
  // The table is the cached one, changed through a reference, so the store has to compare it with
  // what was last saved; comparing it with the cache would find no difference.
  table.SetRecord("UserLife", 4);
  table.SetRecord("UserGold", 9);
  ASSERT_TRUE(RecordManager::SaveData("UserData", table));
  const auto lines = Lines(JournalText());
  // The first save's line is followed by the opening marker, one line each for UserLife and
  // UserGold, and the closing marker.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], JournalLine(R"(["G",2])"));
  EXPECT_EQ(lines[4], JournalLine(R"(["E",2])"));
  // Unchanged, nothing is written.
  ASSERT_TRUE(RecordManager::SaveData("UserData", RecordManager::GetData("UserData")));
  EXPECT_EQ(Lines(JournalText()).size(), 5u);

  Restart();  // the start replays and folds
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "UserLife", 0), 4);
  // FileBytes is used here and not Saved, which would fold by itself and hide whether the start
  // had done so.
  EXPECT_EQ(FileBytes(File("UserData")), "{" + Member("UserLife", 2, "4") + "," + Member("UserGold", 2, "9") + "}");
  EXPECT_EQ(JournalText(), "");
}

TEST_F(RecordJournalTest, BadLinesAreDroppedLoggedAndTheJournalKeptAside) {
  RecordManager::SaveRecord("UserData", "a", 1);
  RecordManager::SaveRecord("UserData", "b", 2);
  {
    RecordManager::Group group;
    RecordManager::SaveRecord("Goods", "Coins", 10);
    RecordManager::SaveRecord("Ledger", "Order", 10);
    ASSERT_TRUE(group.Commit());
  }
  RecordManager::SaveRecord("UserData", "c", 3);
  const auto lines = Lines(JournalText());
  ASSERT_EQ(lines.size(), 7u);  // a, b, G, Coins, Order, E, c
  auto join = [](std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += p;
    return out;
  };
  std::string flipped = lines[1];
  // One byte of the line for "b" is overwritten while its old CRC is kept, so the line still ends
  // properly but fails the check.
  flipped[flipped.find("\"2\\")] = '7';  // the value changed under its checksum
  // This line has a correct checksum, so only the check of the table's name can stop it from
  // writing outside the folder.
  const std::string unknown = JournalLine(R"(["S","../Outside","k","{\"m_type\":2,\"m_content\":\"1\"}"])");
  struct Case {
    const char* what;
    std::string journal;
    // These are the values expected after loading, with -1, the default passed to the getters, for
    // a key that must be absent. The value in coins is expected for Ledger's Order as well.
    int a, b, c, coins;
  };
  // A bad line costs only itself when it stands alone: without "b", both "a" and "c" still load.
  // Inside a group it costs the whole group, as in the last case, where the damaged line replaces
  // Order and Coins is dropped too, while "c" after the end marker counts again. A group that runs
  // into the end of the journal is dropped in the same way.
  const Case cases[] = {
      {"a torn tail", join({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6].substr(0, 30)}), 1, 2,
       -1, 10},
      {"a bad checksum mid-file", join({lines[0], flipped, lines[2], lines[3], lines[4], lines[5], lines[6]}), 1, -1, 3,
       10},
      {"a line for a table that cannot exist", join({lines[0], unknown, lines[1], lines[6]}), 1, 2, 3, -1},
      {"a group without its end marker", join({lines[0], lines[1], lines[2], lines[3], lines[4]}), 1, 2, -1, -1},
      {"a group with a bad line", join({lines[0], lines[2], lines[3], flipped, lines[5], lines[6]}), 1, -1, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    PutFile(Journal(), c.journal);
    Restart();
    // The log is cleared after the restart, so the message looked for below has to come from the
    // first read, which is when the journal is replayed.
    ClearLogs();
    EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", -1), c.a);
    EXPECT_EQ(RecordManager::GetIntRecord("UserData", "b", -1), c.b);
    EXPECT_EQ(RecordManager::GetIntRecord("UserData", "c", -1), c.c);
    EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", -1), c.coins);
    EXPECT_EQ(RecordManager::GetIntRecord("Ledger", "Order", -1), c.coins);  // a group whole or not at all
    EXPECT_TRUE(Logged("Record journal: "));
    // The copy is the complete journal, good lines included, byte for byte as it was found.
    EXPECT_EQ(FileBytes(Folder() / "records.journal.bad-1767268800"), c.journal);
    EXPECT_FALSE(fs::exists(Folder() / "Outside.json"));
    EXPECT_FALSE(fs::exists(dataDir() / "data" / "Outside.json"));
    // Folded at the start: what loaded is at rest, and the next line starts on a line of its own.
    EXPECT_EQ(JournalText(), "");
    // Had the new line been appended straight after a torn one, the two would form a single bad
    // line and "d" would be missing after the restart.
    ASSERT_TRUE(RecordManager::SaveRecord("UserData", "d", 4));
    Restart();
    EXPECT_EQ(RecordManager::GetIntRecord("UserData", "d", -1), 4);
  }
}

TEST_F(RecordJournalTest, AGroupLandsWholeOrIsDropped) {
  RecordManager::SaveRecord("Goods", "Coins", 1);
  {
    RecordManager::Group group;
    // Inside a group a save succeeds as soon as the change is in memory; whether it lasts is known
    // only from the outer Commit.
    EXPECT_TRUE(RecordManager::SaveRecord("Goods", "Coins", 50));
    {
      RecordManager::Group inner;  // joins the outer group
      EXPECT_TRUE(RecordManager::SaveRecord("Ledger", "Order_7", "done"));
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(Lines(JournalText()).size(), 1u);  // nothing written before the commit
    // Reads inside the group already see its uncommitted values.
    EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", 0), 50);
    ASSERT_TRUE(group.Commit());
  }
  // The commit adds four lines to the one before: the two markers, Coins and Order_7. The inner
  // group's commit wrote nothing and added no markers of its own.
  EXPECT_EQ(Lines(JournalText()).size(), 5u);

  {
    RecordManager::Group dropped;  // never committed: as if it had not been
    RecordManager::SaveRecord("Goods", "Coins", 99);
    RecordManager::SaveRecord("Ledger", "Order_8", "done");
    RecordManager::SaveRecord("NewTable", "x", 1);
  }
  // Dropping the group has to undo the cached tables too, including one first touched inside it;
  // otherwise a later save could write the abandoned values.
  EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", 0), 50);
  EXPECT_FALSE(RecordManager::GetData("Ledger").Contains("Order_8"));
  EXPECT_TRUE(RecordManager::GetData("NewTable").empty());
  EXPECT_EQ(Lines(JournalText()).size(), 5u);

  {
    RecordManager::Group outer;
    RecordManager::SaveRecord("Goods", "Coins", 70);
    { RecordManager::Group inner; }  // an inner group dropped drops the outer one
    // The outer commit reports failure and rolls Coins back from 70 to 50, even though its own
    // save had succeeded.
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", 0), 50);

  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", 0), 50);
  EXPECT_EQ(RecordManager::GetStringRecord("Ledger", "Order_7", ""), "done");
  EXPECT_FALSE(fs::exists(File("NewTable")));
}

TEST_F(RecordJournalTest, AFailedSyncKeepsTheChangesAndTheRetryWritesThemWhole) {
  RecordManager::SaveRecord("UserData", "Lives", 5);
  // The second pass saves the same values that the first left on disk, and still expects the
  // failures and the unsaved marks.
  for (const engine::StorageFaults fault :
       {engine::StorageFaults{.fileSync = true}, engine::StorageFaults{.writes = true}}) {
    eng().storage().SetFaults(fault);
    {
      RecordManager::Group group;
      RecordManager::SaveRecord("Goods", "Coins", 80);
      RecordManager::SaveRecord("Ledger", "Order", 80);
      // A commit that fails in storage differs from a group that was dropped: its changes stay in
      // memory as unsaved, so Coins reads 80 below and is not rolled back.
      EXPECT_FALSE(group.Commit());
    }
    EXPECT_FALSE(RecordManager::SaveRecord("UserData", "Lives", 4));
    EXPECT_TRUE(RecordManager::HasUnsavedChange("Goods"));
    EXPECT_TRUE(RecordManager::HasUnsavedChange("UserData"));
    EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", 0), 80);
    // The two passes recover in different ways, the first through a save of an unrelated table and
    // the second through a fold. In both, Goods and Ledger must come back with the same value, as
    // the group was committed whole.
    eng().storage().SetFaults({});
    // The next save of any table retries them with it; so does a fold (at pause and quit).
    if (fault.fileSync)
      ASSERT_TRUE(RecordManager::SaveRecord("NoADS", "x", 1));
    else
      ASSERT_TRUE(RecordManager::FoldJournal());
    EXPECT_FALSE(RecordManager::HasUnsavedChange("Goods"));
    EXPECT_FALSE(RecordManager::HasUnsavedChange("UserData"));
    Restart();
    EXPECT_EQ(RecordManager::GetIntRecord("Goods", "Coins", 0), 80);
    EXPECT_EQ(RecordManager::GetIntRecord("Ledger", "Order", 0), 80);
    EXPECT_EQ(RecordManager::GetIntRecord("UserData", "Lives", 0), 4);
  }
}

TEST_F(RecordJournalTest, AFailedFolderSyncIsAFailedSaveAndAFailedFold) {
  // The journal's first line needs its new name durable.
  eng().storage().SetFaults({.folderSync = true});
  EXPECT_FALSE(RecordManager::SaveRecord("UserData", "Coins", 7));
  EXPECT_TRUE(RecordManager::HasUnsavedChange("UserData"));
  eng().storage().SetFaults({});
  // This success also has to carry Coins from the failed save, which is why the folded file at the
  // end holds Coins before Lives.
  ASSERT_TRUE(RecordManager::SaveRecord("UserData", "Lives", 5));
  EXPECT_FALSE(RecordManager::HasUnsavedChange("UserData"));

  // A fold whose renames may not last keeps the journal.
  eng().storage().SetFaults({.folderSync = true});
  EXPECT_FALSE(RecordManager::FoldJournal());
  EXPECT_NE(JournalText(), "");
  eng().storage().SetFaults({});
  // A failed fold can simply be repeated, because the journal it kept still holds each change.
  ASSERT_TRUE(RecordManager::FoldJournal());
  EXPECT_EQ(JournalText(), "");
  EXPECT_EQ(FileBytes(File("UserData")), "{" + Member("Coins", 2, "7") + "," + Member("Lives", 2, "5") + "}");
}

TEST_F(RecordJournalTest, AFoldPastItsSizeWritesWhatWasSavedOnly) {
  // A line for UserData here takes 87 bytes and one for GameWinNum 89. Three lines make 265 bytes,
  // under the limit of 300, and the fourth brings the journal to 354, so the fold happens in the
  // last save below.
  RecordManager::SetJournalFoldSize(300);
  RecordManager::SaveRecord("UserData", "a", 1);
  RecordManager::SaveRecord("GameWinNum", "w", 1);
  RecordTable& table = RecordManager::GetData("UserData");
  table.SetRecord("a", 2);  // changed in place, not saved (yet)
  RecordManager::SaveRecord("GameWinNum", "w", 2);
  RecordManager::SaveRecord("GameWinNum", "v", 3);  // past the size: folded
  EXPECT_EQ(JournalText(), "");
  // The fold writes 1, the saved value, although the cached table already says 2. Writing the
  // cached table would store a change nobody had saved.
  EXPECT_EQ(FileBytes(File("UserData")), "{" + Member("a", 2, "1") + "}");
  EXPECT_EQ(FileBytes(File("GameWinNum")), "{" + Member("w", 2, "2") + "," + Member("v", 2, "3") + "}");
  // The change in place is still there, and its save writes it.
  ASSERT_TRUE(RecordManager::SaveData("UserData", RecordManager::GetData("UserData")));
  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", 0), 2);
}

TEST_F(RecordJournalTest, RemovedAndReaddedKeysKeepTheirOrderThroughTheJournal) {
  RecordManager::SaveRecord("UserData", "a", 1);
  RecordManager::SaveRecord("UserData", "b", 2);
  RecordManager::SaveRecord("UserData", "c", 3);
  RecordManager::FoldJournal();
  RecordTable copy = RecordManager::GetData("UserData");  // a caller's copy, changed and saved whole
  // Removing "a" and setting it again moves it to the end: a, b, c becomes b, c, a, then "d" is
  // added, and the removal of "b" below leaves c, a, d. A journal that recorded only the new value
  // 9 would put "a" back in first place on replay.
  copy.Remove("a");
  copy.SetRecord("a", 9);
  copy.SetRecord("d", 4);
  ASSERT_TRUE(RecordManager::SaveData("UserData", copy));
  RecordManager::RemoveRecord("UserData", "b");
  const RecordTable expected = RecordManager::GetData("UserData");
  Restart();
  EXPECT_EQ(RecordManager::GetData("UserData"), expected);
  EXPECT_EQ(FileBytes(File("UserData")),
            "{" + Member("c", 2, "3") + "," + Member("a", 2, "9") + "," + Member("d", 2, "4") + "}");
  RecordManager::CleanRecord("UserData");
  Restart();
  EXPECT_EQ(Saved("UserData"), "{}");
}

TEST_F(RecordJournalTest, AStartFinishesAFoldThatPassedItsCommitLine) {
  // Builds the journal line of an int save by hand, so that each state a killed process can leave
  // behind is planted exactly.
  auto set = [](std::string_view key, int v) {
    return JournalLine(R"(["S","UserData",")" + std::string(key) + R"(","{\"m_type\":2,\"m_content\":\")" +
                       std::to_string(v) + R"(\",\"m_enumType\":\"\"}"])");
  };
  // The commit line names the tables of the fold and carries the same 1 as the staged file's name.
  const std::string commit = JournalLine(R"(["F",1,["UserData"]])");
  // Killed before the rename: the staged file takes the table's place.
  PutFile(File("UserData"), "{" + Member("a", 2, "0") + "}");
  PutFile(Folder() / ".UserData.json.fold-1", "{" + Member("a", 2, "5") + "}");
  PutFile(Journal(), set("a", 5) + commit);
  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", -1), 5);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"UserData.json", "records.journal"}));

  // Killed after the renames: the lines before the commit line are in the file already and are not replayed
  // (a key removed and written again would otherwise move behind a key written after it).
  fs::remove_all(Folder());
  PutFile(File("UserData"), "{" + Member("a", 2, "1") + "," + Member("n", 2, "1") + "}");
  // Replaying the first three lines over the finished file would remove "a" and add it after "n",
  // giving n, a. Only the line for "b", which comes after the commit line, may still be applied,
  // so the result is a, n, b.
  PutFile(Journal(), JournalLine(R"(["R","UserData","a"])") + set("a", 1) + set("n", 1) + commit + set("b", 2));
  Restart();
  EXPECT_EQ(Saved("UserData"), "{" + Member("a", 2, "1") + "," + Member("n", 2, "1") + "," + Member("b", 2, "2") + "}");

  // Killed before the commit line: the staged file is dropped, the lines stand.
  fs::remove_all(Folder());
  // The staged file says 9 and the journal 3. Without a commit line the staged file proves
  // nothing, so 3 has to win.
  PutFile(Folder() / ".UserData.json.fold-1", "{" + Member("a", 2, "9") + "}");
  PutFile(Journal(), set("a", 3));
  Restart();
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "a", -1), 3);
  EXPECT_FALSE(fs::exists(Folder() / ".UserData.json.fold-1"));
}

// --- hostile files ---

TEST_F(RecordTest, DeepNestingIsUnparseableAndNeverExhaustsTheStack) {
  // A reader that recursed once per bracket without a limit would run out of stack at this depth
  // and end the process, so the nesting has to be refused as a parse failure.
  const int depth = 100000;
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  // Nested in the file itself: the file is moved aside.
  PutFile(File("UserData"), "{\"UserLife\":" + deep + "}");
  EXPECT_EQ(RecordManager::GetIntRecord("UserData", "UserLife", -1), -1);
  EXPECT_TRUE(fs::exists(Folder() / "UserData.json.corrupt-1767268800"));
  // Nested inside a member's text: the member is left out, and the log quotes a short prefix of it.
  PutFile(File("GameWinNum"), "{" + Member("n", 2, "1") + ",\"deep\":\"" + deep + "\"}");
  ClearLogs();
  EXPECT_EQ(RecordManager::GetIntRecord("GameWinNum", "n", 0), 1);
  EXPECT_FALSE(RecordManager::GetData("GameWinNum").Contains("deep"));
  EXPECT_TRUE(Logged("member \"deep\""));
  // The member's text is 200000 characters long; the bound shows that none of the messages quotes
  // it in full.
  for (const auto& line : logs()) EXPECT_LT(line.message.size(), 400u) << line.message.substr(0, 100);
  // Inner values go through the same reader.
  EXPECT_FALSE(SingleField::FromJsonText(deep));
  EXPECT_EQ(JsonTool::TryJson2Dictionary<SingleField>("{\"a\":" + deep + "}"), std::nullopt);
}

// --- file tools ---

TEST_F(RecordTest, FileToolsReadWriteAndLog) {
  const std::string path = PathTool::GetAbsolutePath(ResLoadLocation::Persistent, "Log/a/b.txt");
  EXPECT_EQ(path, eng().storage().persistentDataPath() + "/Log/a/b.txt");
  EXPECT_EQ(PathTool::GetRelativelyPath("x/y", "f", "json"), "x/y/f.json");
  // Catch resolves to the temporary cache path with a slash at the end.
  EXPECT_EQ(PathTool::GetPath(ResLoadLocation::Catch), eng().storage().temporaryCachePath() + "/");

  // A missing file is read as an empty string and logged, so the caller cannot tell it from an
  // empty file by the result alone.
  EXPECT_EQ(ResourceIOTool::ReadStringByFile(path), "");
  EXPECT_TRUE(Logged("path dont exists ! : " + path));
  // The folders Log/a do not exist yet, so the write has to create them. No byte order mark is
  // added, while the read below strips one that is already there.
  ASSERT_TRUE(ResourceIOTool::WriteStringByFile(path, "h\xC3\xA9"));
  EXPECT_EQ(FileBytes(path), "h\xC3\xA9");
  PutFile(path, "\xEF\xBB\xBFtext");
  EXPECT_EQ(ResourceIOTool::ReadStringByFile(path), "text");

  eng().storage().SetFailWrites(true);
  ClearLogs();
  EXPECT_FALSE(ResourceIOTool::CreateFile(path, "new"));
  EXPECT_TRUE(Logged("File Create Fail! \n"));
  // A failed write must leave the old contents complete, mark included, and not an empty or
  // half-written file.
  EXPECT_EQ(FileBytes(path), "\xEF\xBB\xBFtext");
}

TEST_F(RecordTest, AsyncLoadReportsEveryFrameThenTheAsset) {
  eng().assets().RegisterTemplate("UI/Test/Test",
                                  [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
                                    return e.CreateObject("Test", parent);
                                  });
  struct Call {
    LoadState state;
    bool hasAsset;
  };
  // The callbacks below keep references to these vectors, so the loads have to finish while the
  // test function is still running; Frames drives them to the end.
  std::vector<Call> found, missing;
  ResourceIOTool::ResourceLoadAsync("UI/Test/Test", [&](const LoadState& s, std::shared_ptr<engine::Asset> a) {
    found.push_back({s, a != nullptr});
  });
  ResourceIOTool::ResourceLoadAsync("UI/None/None", [&](const LoadState& s, std::shared_ptr<engine::Asset> a) {
    missing.push_back({s, a != nullptr});
  });
  ASSERT_EQ(found.size(), 1u);  // the first report comes at once
  EXPECT_FALSE(found[0].state.isDone);
  Frames(5);
  for (auto* calls : {&found, &missing}) {
    ASSERT_GE(calls->size(), 2u);
    // Looks at each report except the last. Writing the bound as i + 1 avoids the wrap-around that
    // size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < calls->size(); ++i) {
      EXPECT_FALSE((*calls)[i].state.isDone);
      EXPECT_FALSE((*calls)[i].hasAsset);
      EXPECT_LT((*calls)[i].state.progress, 1.0f);
    }
    // A load that finds nothing finishes in the same way, with isDone set and progress 1, so only
    // the missing asset tells the caller that it failed.
    EXPECT_TRUE(calls->back().state.isDone);
    EXPECT_EQ(calls->back().state.progress, 1.0f);
  }
  EXPECT_TRUE(found.back().hasAsset);
  EXPECT_FALSE(missing.back().hasAsset);
  const size_t n = found.size();
  Frames(3);
  EXPECT_EQ(found.size(), n);  // nothing after the last report

  engine::GameObject* io = eng().FindAny("ResourceIO");
  ASSERT_NE(io, nullptr);
  EXPECT_NE(io->GetComponent<ResourceIOTool>(), nullptr);
  // Both loads share a single component on the ResourceIO object.
  EXPECT_EQ(eng().CountObjectsOfType<ResourceIOTool>(true), 1);
}

// --- shipped configurations ---

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() {
    engine::EngineOptions o;
    o.assetRoot = (dir_.path() / "assets").string();
    o.persistentDataPath = (dir_.path() / "data").string();
    o.manualWallClock = true;
    engine_ = std::make_unique<engine::Engine>(o);
  }
  void Asset(const std::string& name, std::string_view text) {
    PutFile(dir_.path() / "assets" / (name + ".json"), text);
  }

  // Members are destroyed in reverse order, so the engine goes before the folder it works in.
  // Swapping the two declarations would remove the folder under a running engine.
  testsupport::TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ConfigTest, ReadsTypedValuesFromAssetsAndCachesThem) {
  Asset("LanguageConfig", "{" + Member("DefaultLanguage", 0, "English") + "," + Member("Module", 8, "UI|Game") + "}");
  const ConfigManager::Config& config = ConfigManager::GetData("LanguageConfig");
  EXPECT_EQ(config.at("DefaultLanguage").GetString(), "English");
  // Type 8 is a list of strings stored as one text, split at the bar into "UI" and "Game".
  EXPECT_EQ(config.at("Module").GetStringArray(), (std::vector<std::string>{"UI", "Game"}));

  Asset("LanguageConfig", "{}");
  // Unloading makes the asset layer read the changed file next time, so the size of 2 below can
  // only come from ConfigManager's own cache.
  engine_->assets().UnloadUnused();
  EXPECT_EQ(ConfigManager::GetData("LanguageConfig").size(), 2u);  // cached
  ConfigManager::CleanCache();
  EXPECT_EQ(ConfigManager::GetData("LanguageConfig").size(), 0u);
}

TEST_F(ConfigTest, FailuresAreRaisedAndNothingIsCached) {
  // EXPECT_THROW checks only the type, so the message is compared in an inner handler, which then
  // throws the same exception on to the macro.
  EXPECT_THROW(
      {
        try {
          ConfigManager::GetData("Missing");
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "ReadTextFile not find Missing");
          throw;
        }
      },
      std::exception);
  // An asset that exists but is empty gets its own message and is not accepted as a configuration
  // without entries.
  Asset("Empty", "");
  EXPECT_THROW(
      {
        try {
          ConfigManager::GetData("Empty");
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "ConfigManager GetData not find Empty");
          throw;
        }
      },
      std::exception);
  // The same name is used again: had the failed read left an empty entry in the cache, at("k")
  // would throw. Unloading makes sure the new text is read.
  Asset("Empty", "{" + Member("k", 2, "1") + "}");
  engine_->assets().UnloadUnused();
  EXPECT_EQ(ConfigManager::GetData("Empty").at("k").GetInt(), 1);
  // Valid JSON that is not an object raises nothing and gives an empty configuration, unlike the
  // empty asset above.
  Asset("List", "[1]");
  EXPECT_TRUE(ConfigManager::GetData("List").empty());
}

}  // namespace
