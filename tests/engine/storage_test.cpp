/*
 * Exercises the engine's file storage in two forms: on a real disk through the fixture's engine,
 * and held in memory. The disk tests read files back with a plain stream instead of the storage
 * under test, so they compare the bytes that really lie on disk. Injected sync faults stay in
 * force until the next SetFaults call, so a test clears them before a write that must succeed. The
 * memory tests run much the same calls and then check that their root folder never appeared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

class StorageTest : public testsupport::EngineFixture {
 protected:
  engine::Storage& storage() { return eng().storage(); }
  fs::path Data() { return fs::path(storage().persistentDataPath()); }
  // A file that cannot be opened gives an empty string, so a comparison with expected text fails
  // instead of throwing.
  std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// A folder the app may not use: the file system refuses the name itself (as it refuses a folder without
// permission), which the throwing forms of std::filesystem turn into an exception.
TEST_F(StorageTest, NoCallThrowsOnAPathTheFileSystemRefuses) {
  // Common file systems limit one name to 255 bytes or characters, so a 300-character folder name
  // is refused with an error rather than reported as merely missing.
  const fs::path bad = Data() / std::string(300, 'x') / "f.json";
  const fs::path good = Data() / "g.txt";
  ASSERT_TRUE(storage().WriteText(good, "keep"));
  // Opening this journal on the bad path fails, so the AppendDurably that follows also covers an
  // append to a journal that is not open.
  engine::AppendFile journal;
  EXPECT_NO_THROW({
    EXPECT_FALSE(storage().CreateDirectory(bad.parent_path()));
    EXPECT_FALSE(storage().WriteText(bad, "x"));
    EXPECT_FALSE(storage().AppendText(bad, "x"));
    EXPECT_FALSE(storage().OpenAppend(bad, journal));
    EXPECT_FALSE(storage().AppendDurably(journal, "x"));
    EXPECT_FALSE(storage().Rename(good, bad));
    EXPECT_FALSE(storage().Copy(good, bad));
    EXPECT_FALSE(storage().Copy(bad, good));
    EXPECT_FALSE(storage().Exists(bad));
    EXPECT_FALSE(storage().IsDirectory(bad));
    EXPECT_FALSE(storage().ReadText(bad));
    EXPECT_TRUE(storage().List(bad.parent_path()).empty());
    storage().Delete(bad);
    storage().DeleteContents(bad.parent_path());
  });
  // A failed rename must leave its source in place, and a failed copy must not empty its
  // destination first.
  EXPECT_EQ(Bytes(good), "keep");
}

TEST_F(StorageTest, AFailedSyncFailsTheWrite) {
  const fs::path file = Data() / "f.txt";
  ASSERT_TRUE(storage().WriteText(file, "old"));

  storage().SetFaults({.fileSync = true});
  engine::WriteResult r = storage().WriteText(file, "new");
  EXPECT_FALSE(r);
  // This is the Linux text for the I/O error code, so the result must carry the cause and not just
  // a failure flag.
  EXPECT_NE(r.error.find("Input/output error"), std::string::npos) << r.error;
  // The failed sync comes before the new text takes over the file's name, so the old text is still
  // whole.
  EXPECT_EQ(Bytes(file), "old");

  // The rename is done but may not survive a power loss: reported as failed, so the caller keeps its change.
  storage().SetFaults({.folderSync = true});
  EXPECT_FALSE(storage().WriteText(file, "new"));
  EXPECT_FALSE(storage().CreateDirectory(Data() / "a" / "b"));
  EXPECT_FALSE(storage().Rename(file, Data() / "moved.txt"));

  storage().SetFaults({});
  EXPECT_TRUE(storage().WriteText(file, "again"));
  EXPECT_EQ(Bytes(file), "again");
}

TEST_F(StorageTest, DurableAppendsCutOffWhatAFailedAppendWrote) {
  const fs::path path = Data() / "j.log";
  // The file carries zero bytes after its text, so the text ends at the first zero. Without one,
  // find gives npos and substr returns the whole file.
  auto text = [&] {
    const std::string bytes = Bytes(path);
    return bytes.substr(0, bytes.find('\0'));
  };
  engine::AppendFile journal;
  ASSERT_TRUE(storage().OpenAppend(path, journal));
  ASSERT_TRUE(storage().AppendDurably(journal, "one\n"));
  const uintmax_t allocated = fs::file_size(path);
  EXPECT_GT(allocated, 4u);  // room ahead: the next appends change no file size
  storage().SetFaults({.fileSync = true});
  EXPECT_FALSE(storage().AppendDurably(journal, "torn"));
  storage().SetFaults({});
  // The failed append does not count: this text starts at byte 4, right after "one\n", so the size
  // becomes 4 + 4 = 8 and nothing of "torn" stays between the lines.
  ASSERT_TRUE(storage().AppendDurably(journal, "two\n"));
  EXPECT_EQ(text(), "one\ntwo\n");
  EXPECT_EQ(journal.size(), 8u);
  EXPECT_EQ(fs::file_size(path), allocated);

  // Reopened, it appends after the text; a cut leaves zeros after it, so that no old text follows a later
  // torn append.
  engine::AppendFile again;
  ASSERT_TRUE(storage().OpenAppend(path, again));
  EXPECT_EQ(again.size(), 8u);
  ASSERT_TRUE(storage().Truncate(again, 4));
  // The explicit length 8 is needed, because a string built from the bare literal would stop at
  // its first zero byte.
  EXPECT_EQ(Bytes(path).substr(0, 8), std::string("one\n\0\0\0\0", 8));
  ASSERT_TRUE(storage().AppendDurably(again, "three\n"));
  EXPECT_EQ(text(), "one\nthree\n");

  // A cut that a crash interrupted left old text after the first zero byte: the next append must not run
  // into it.
  again.Close();
  { std::ofstream(path, std::ios::binary) << std::string("\0old line\n\0\0", 13); }
  ASSERT_TRUE(storage().OpenAppend(path, again));
  // The first byte is zero, so the text is empty and the size is 0, although old bytes still lie
  // behind it.
  EXPECT_EQ(again.size(), 0u);
  ASSERT_TRUE(storage().AppendDurably(again, "new\n"));
  // If the old bytes were left, the four new ones would cover only bytes 0 to 3 and the text would
  // read on as "new\n line\n".
  EXPECT_EQ(text(), "new\n");
  EXPECT_EQ(Bytes(path).find("old"), std::string::npos);

  // Past the room ahead, the file grows.
  const std::string big(allocated, 'x');
  // The new text alone is as long as the first allocation and starts at byte 4, so it cannot fit
  // in that room.
  ASSERT_TRUE(storage().AppendDurably(again, big));
  EXPECT_EQ(text(), "new\n" + big);
}

}  // namespace

namespace {

// An in-memory storage answers as the disk does and leaves nothing on it.
TEST(MemoryStorageTest, AnswersAsTheDiskDoesAndTouchesNoDisk) {
  const fs::path root = fs::temp_directory_path() / "match3-memory-storage-never-made";
  // A folder left by an earlier run would make the last check fail for the wrong reason.
  fs::remove_all(root);
  engine::Storage s(root / "data", root / "data" / "cache", engine::Storage::InMemory{});
  ASSERT_TRUE(s.inMemory());
  const fs::path data = root / "data";
  EXPECT_TRUE(s.IsDirectory(data));
  EXPECT_TRUE(s.IsDirectory(data / "cache"));

  ASSERT_TRUE(s.WriteText(data / "a.txt", "\xEF\xBB\xBFhello"));
  EXPECT_EQ(s.ReadText(data / "a.txt"), "hello") << "a leading BOM is dropped on reading";
  EXPECT_FALSE(s.WriteText(data / "no" / "b.txt", "x")) << "parent folders are not created";
  EXPECT_FALSE(s.ReadText(data / "missing.txt"));
  ASSERT_TRUE(s.AppendText(data / "log.txt", "1"));
  ASSERT_TRUE(s.AppendText(data / "log.txt", "2"));
  EXPECT_EQ(s.ReadText(data / "log.txt"), "12");

  engine::AppendFile journal;
  ASSERT_TRUE(s.OpenAppend(data / "j", journal));
  ASSERT_TRUE(s.AppendDurably(journal, "one\n"));
  ASSERT_TRUE(s.AppendDurably(journal, "two\n"));
  ASSERT_TRUE(s.Truncate(journal, 4));
  ASSERT_TRUE(s.AppendDurably(journal, "three\n"));
  EXPECT_EQ(s.ReadText(data / "j"), "one\nthree\n");
  engine::AppendFile again;
  ASSERT_TRUE(s.OpenAppend(data / "j", again));
  // "one\n" kept by the cut is 4 bytes and "three\n" adds 6.
  EXPECT_EQ(again.size(), 10u) << "a reopened journal goes on from its text";

  ASSERT_TRUE(s.CreateDirectory(data / "Record" / "deep"));
  ASSERT_TRUE(s.Copy(data / "a.txt", data / "Record" / "a.bak"));
  EXPECT_EQ(s.ReadText(data / "Record" / "a.bak"), "hello");
  ASSERT_TRUE(s.Rename(data / "Record" / "a.bak", data / "Record" / "a.old"));
  EXPECT_FALSE(s.Exists(data / "Record" / "a.bak"));
  EXPECT_EQ(s.List(data / "Record"), (std::vector<std::string>{"a.old", "deep"}));
  // The suffix filter leaves out the journal "j" and the folders.
  EXPECT_EQ(s.List(data, ".txt"), (std::vector<std::string>{"a.txt", "log.txt"}));
  EXPECT_FALSE(s.CreateDirectory(data / "a.txt" / "x")) << "a file is in the way";

  s.SetFailWrites(true);
  EXPECT_FALSE(s.WriteText(data / "a.txt", "lost"));
  // The switch also stops a journal that was opened before it was set.
  EXPECT_FALSE(s.AppendDurably(journal, "lost"));
  s.SetFailWrites(false);
  EXPECT_EQ(s.ReadText(data / "a.txt"), "hello");

  ASSERT_TRUE(s.DeleteContents(data / "Record"));
  EXPECT_TRUE(s.List(data / "Record").empty());
  EXPECT_TRUE(s.Delete(data / "Record"));
  EXPECT_FALSE(s.Exists(data / "Record"));
  EXPECT_FALSE(fs::exists(root)) << "nothing reached the disk";
}

TEST(MemoryStorageTest, AnEngineWithMemoryStorageMakesNoFolder) {
  const fs::path root = fs::temp_directory_path() / "match3-memory-engine-never-made";
  fs::remove_all(root);
  engine::EngineOptions o;
  o.persistentDataPath = root.string();
  o.memoryStorage = true;
  {
    // The inner scope destroys the engine before the folder check, so anything written at shutdown
    // is covered too.
    engine::Engine eng(o);
    eng.settings().SetInt("k", 3);
    EXPECT_EQ(eng.settings().GetInt("k"), 3);
    EXPECT_TRUE(eng.storage().Exists(eng.settings().file())) << "the settings file was written, in memory";
  }
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
