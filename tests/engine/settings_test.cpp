/*
 * Checks what the settings store does with a JSON file it can't use fully, and how changes that
 * could not be written get saved later. Tests put raw text on disk, open a store over the
 * fixture's storage and clock, then compare the settings file and the copies set aside next to it.
 * Storage can be told to fail its writes for a while, which separates the value held in memory
 * from what reached the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public testsupport::EngineFixture {
 protected:
  // Creates the folder on each call, so it can be called again right after the folder was removed.
  fs::path Folder() {
    const fs::path dir = dataDir() / "settings";
    fs::create_directories(dir);
    return dir;
  }
  // Binary mode keeps the bytes as given, so a copy set aside can be compared exactly. The
  // temporary stream closes at the end of the statement, so the text is on disk before a store
  // opens the file.
  void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::optional<std::string> Read(const fs::path& p) { return eng().storage().ReadText(p); }
  // Files beside the settings file whose names start with `prefix`.
  std::vector<std::string> Beside(const fs::path& file, const std::string& prefix) {
    // Collects bare file names, not paths, so callers join them with the folder before reading.
    std::vector<std::string> out;
    for (const std::string& name : eng().storage().List(file.parent_path()))
      if (name.starts_with(prefix)) out.push_back(name);
    return out;
  }
  // Each call gives a new store that has to read the file again, separate from the one the engine
  // itself holds.
  engine::SettingsStore Store(const fs::path& file) { return {file, eng().storage(), eng().clock()}; }
};

TEST_F(SettingsTest, AnUnreadableFileIsMovedAsideAndLoggedInsteadOfOverwritten) {
  const fs::path file = Folder() / "settings.json";
  // "[1,2]" and "\"text\"" are valid JSON but not objects. They are treated just like text that
  // doesn't parse.
  for (const std::string broken : {"not json", "[1,2]", "{\"vol\":", "\"text\""}) {
    // Clears the copy left by the previous round. Otherwise its name would be taken and this
    // round's copy would get a "-2" ending.
    fs::remove_all(Folder());
    Write(Folder() / "settings.json", broken);
    ClearLogs();
    engine::SettingsStore store = Store(file);
    store.SetInt("testAd", 1);
    const fs::path side = file.string() + ".corrupt-1767268800";
    EXPECT_EQ(Read(side), broken);
    EXPECT_TRUE(Logged("Settings file " + file.string() + ": the file is not a JSON object; moved to " + side.string()))
        << broken;
    EXPECT_EQ(Read(file), "{\"testAd\":1}");
  }
  // A second broken file in the same second keeps the first one's copy.
  Write(file, "again");
  Store(file).SetInt("x", 2);
  // This is the copy from the last round of the loop. It must survive, so the newer broken file
  // takes the next free name, ending in "-2".
  EXPECT_EQ(Read(file.string() + ".corrupt-1767268800"), "\"text\"");
  EXPECT_EQ(Read(file.string() + ".corrupt-1767268800-2"), "again");

  // A folder in the file's place cannot be read either.
  fs::remove_all(Folder());
  // Makes settings.json itself a directory with something in it. The whole directory is expected
  // to move, contents included, leaving the name free for a real file.
  fs::create_directories(file / "inner");
  Store(file).SetString("name", "n");
  EXPECT_TRUE(fs::is_directory(file.string() + ".corrupt-1767268800" + "/inner"));
  EXPECT_TRUE(Logged("the file cannot be read; moved to"));
  EXPECT_EQ(Read(file), "{\"name\":\"n\"}");
}

TEST_F(SettingsTest, AFileThatCannotBeMovedAsideIsNeverOverwrittenAndTheChangeIsSavedLater) {
  const fs::path file = Folder() / "settings.json";
  Write(file, "{broken");
  // While this is on, moving the broken file aside fails as well as writing, so the store has no
  // place to save without losing the old content.
  eng().storage().SetFailWrites(true);
  engine::SettingsStore store = Store(file);
  store.SetInt("testAd", 1);
  EXPECT_TRUE(Logged("it could not be moved aside"));
  EXPECT_TRUE(store.unsaved());
  eng().storage().SetFailWrites(false);
  EXPECT_EQ(Read(file), "{broken");
  // The change is held in memory and can be read although nothing was saved.
  EXPECT_EQ(store.GetInt("testAd"), 1);

  // The retry does both steps that failed before: it moves the broken file aside and then writes
  // the pending change.
  EXPECT_TRUE(store.SaveUnsaved());
  EXPECT_FALSE(store.unsaved());
  EXPECT_EQ(Read(file.string() + ".corrupt-1767268800"), "{broken");
  EXPECT_EQ(Read(file), "{\"testAd\":1}");
}

TEST_F(SettingsTest, MembersThatAreNoSettingAreLoggedAndTheFileIsCopiedAsideOnce) {
  const fs::path file = Folder() / "settings.json";
  const std::string text =
      R"({"i":-7,"f":0.5,"s":"x","b":true,"n":null,"a":[[1]],"o":{},"big":99999999999,"tiny":-2147483649,)"
      R"("far":1e300,"max":2147483647})";
  Write(file, text);
  // The second round opens the same unchanged file. It must log the same members again but add no
  // second copy, hence the count of 1 after the loop.
  for (int run = 0; run < 2; ++run) {
    ClearLogs();
    engine::SettingsStore store = Store(file);
    EXPECT_EQ(store.GetInt("i"), -7);
    EXPECT_FLOAT_EQ(store.GetFloat("f"), 0.5f);
    EXPECT_EQ(store.GetString("s"), "x");
    EXPECT_EQ(store.GetInt("max"), 2147483647);
    for (const char* key : {"b", "n", "a", "o", "big", "tiny", "far"}) {
      EXPECT_FALSE(store.HasKey(key)) << key;
      EXPECT_TRUE(Logged(std::string("member \"") + key + "\"")) << key;
    }
    EXPECT_TRUE(Logged("member \"big\" (number, out of range) is not a setting and was left out"));
  }
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(Beside(file, "settings.json.skipped-").size(), 1u);
  EXPECT_EQ(Read(Folder() / Beside(file, "settings.json.skipped-")[0]), text);
  EXPECT_TRUE(Beside(file, "settings.json.corrupt-").empty());
}

TEST_F(SettingsTest, AChangeWhoseSaveFailedIsSavedAtPauseAndAtQuit) {
  const fs::path file = fs::path(eng().storage().persistentDataPath()) / "settings.json";
  eng().storage().SetFailWrites(true);
  eng().settings().SetInt("testAd", 1);
  EXPECT_TRUE(eng().settings().unsaved());
  eng().storage().SetFailWrites(false);
  eng().SendAppPause(false);  // coming back is no save
  // No value means there is no file yet: the failed save left nothing behind, and resuming did not
  // trigger a new one.
  EXPECT_FALSE(Read(file));
  eng().SendAppPause(true);
  EXPECT_EQ(Read(file), "{\"testAd\":1}");

  eng().storage().SetFailWrites(true);
  eng().settings().SetInt("testAd", 2);
  // Writes work again before the restart, but no save has been asked for since. The 2 can only be
  // read afterwards if shutting down saved it.
  eng().storage().SetFailWrites(false);
  Restart();
  EXPECT_EQ(eng().settings().GetInt("testAd"), 2);
}

}  // namespace
