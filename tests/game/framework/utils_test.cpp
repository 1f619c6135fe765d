/*
 * Checks the shared helpers for time and number texts, parsing, hashing, clock stamps, lists,
 * files, installed packages, animations and pictures. Pure helpers run against tables of inputs
 * and expected results, mostly with the input added to the failure text so that the broken row can
 * be told. The others need the fixture's engine: a test first sets its clock, storage, bridge or
 * assets, then calls the helper and steps time until the result is due. Several refusals and
 * failures are checked in the log as well as in the return value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Http.h"
#include "engine/UI.h"
#include "game/framework/utils/Common.h"
#include "game/framework/utils/ZovanaGameUtils.h"
#include "platform/NativeBridge.h"
#include "tests/support/EngineFixture.h"

namespace {

using ZovanaGame::Utils;
using DebugType = EventDefine::DebugType;
// A second has ten million ticks, so 1'230'000 ticks are 123 milliseconds.
constexpr int64_t kTicks = engine::kTicksPerSecond;

class UtilsTest : public testsupport::EngineFixture {
 protected:
  void SetUtcTicks(int64_t ticks) { eng().clock().SetUtcTicks(ticks); }
  // Joins the texts without resolving them, so a "../" in the argument reaches the helper under
  // test as it is.
  std::string Private(std::string_view relative) { return Utils::GetDataPath() + "/" + std::string(relative); }
};

TEST_F(UtilsTest, TimeTexts) {
  // The two formats part at one hour: 90061 seconds are 25:01:01 with hours, but 1501:01 where the
  // minutes run on (25 * 60 + 1). Negative input keeps the sign in both parts, since -65 / 60 is
  // -1 and -65 % 60 is -5.
  struct Case {
    int seconds;
    const char* timeText;
    const char* formatTime;
  };
  for (const Case& c :
       {Case{0, "00:00", "00:00"}, Case{59, "00:59", "00:59"}, Case{61, "01:01", "01:01"}, Case{3599, "59:59", "59:59"},
        Case{3600, "01:00:00", "60:00"}, Case{86400 + 3600 + 61, "25:01:01", "1501:01"},
        Case{6000, "01:40:00", "100:00"}, Case{-65, "-01:-05", "-01:-05"}}) {
    EXPECT_EQ(Utils::GetTimeText(c.seconds), c.timeText) << c.seconds;
    EXPECT_EQ(Utils::FormatTime(c.seconds), c.formatTime) << c.seconds;
  }
  // Fractions of a minute are cut off: 0.99 h is 59.4 minutes and gives 59m. A part that is zero
  // is left out, days are not split off, and zero or negative hours give no text.
  const std::map<float, std::string> hours{{0.99f, "59m"}, {1.01f, "1h"}, {1.5f, "1h30m"}, {0.25f, "15m"},
                                           {2.0f, "2h"},   {0.0f, ""},    {-1.5f, ""},     {26.75f, "26h45m"}};
  for (const auto& [h, text] : hours) EXPECT_EQ(Utils::GetHourText(h), text) << h;
}

TEST_F(UtilsTest, NumberHelpers) {
  // Rounds up to the next multiple, towards positive numbers: 101 gives 150 and -101 gives -100.
  // The last rows are the edges: factor 0 returns the number as it is, the multiple above
  // INT32_MAX does not fit in an int, and INT32_MIN divided by -1 would overflow.
  struct Ceil {
    int number, factor, result;
  };
  for (const Ceil& c : {Ceil{101, 50, 150}, Ceil{100, 50, 100}, Ceil{0, 50, 0}, Ceil{1, 50, 50}, Ceil{-101, 50, -100},
                        Ceil{7, 0, 7}, Ceil{INT32_MAX, 50, INT32_MAX}, Ceil{INT32_MIN, -1, INT32_MIN}})
    EXPECT_EQ(Utils::CeilNumber(c.number, c.factor), c.result) << c.number << "/" << c.factor;

  // The second argument is the answer for text that is no number. Spaces around the number and one
  // leading sign are accepted.
  EXPECT_EQ(Utils::ParserInt(" 42 ", -1), 42);
  EXPECT_EQ(Utils::ParserInt("+7", -1), 7);
  EXPECT_EQ(Utils::ParserInt("-3", -1), -3);
  // The whole text has to be a number, so "4x" is not read as 4. 2147483648 is one more than an
  // int can hold.
  for (const char* bad : {"", "4x", "x4", "2147483648", "1.5", "+-1", " "})
    EXPECT_EQ(Utils::ParserInt(bad, -1), -1) << bad;
  EXPECT_FLOAT_EQ(Utils::ParserFloat("1.5", -1), 1.5f);
  EXPECT_FLOAT_EQ(Utils::ParserFloat(" -0.25", -1), -0.25f);
  // Invariant format whatever the device's locale: a comma is no decimal point.
  for (const char* bad : {"", "1,5", "abc", "1.5.2"}) EXPECT_FLOAT_EQ(Utils::ParserFloat(bad, -1), -1) << bad;
}

TEST_F(UtilsTest, TextSplitting) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // A piece counts only with exactly one equals sign, so "c" is dropped here and "a=1=2" below.
  EXPECT_EQ(Utils::ParseUmengParam("a=1;b=2;c"), (Pairs{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(Utils::ParseUmengParam("a=1=2"), Pairs{});
  EXPECT_EQ(Utils::ParseUmengParam(""), Pairs{});
  // An empty key or an empty value is kept; the empty piece between two semicolons is not.
  EXPECT_EQ(Utils::ParseUmengParam("k=;=v;;x=1=2;y=9"), (Pairs{{"k", ""}, {"", "v"}, {"y", "9"}}));

  using Parts = std::vector<std::string>;
  EXPECT_EQ(Utils::SplitStr(""), Parts{});
  EXPECT_EQ(Utils::SplitStr("a"), Parts{"a"});
  // Empty parts are kept, even after the last comma, so this gives four parts. Only the empty text
  // gives no part at all.
  EXPECT_EQ(Utils::SplitStr("a,,b,"), (Parts{"a", "", "b", ""}));

  EXPECT_EQ(Common::ReplaceText("Team_Life_"), "Team Life ");
  // The input holds a backslash and the letter n, not a line break. Just that pair is replaced;
  // the backslash with t and the single one at the end stay.
  EXPECT_EQ(Common::ReplaceTextLine("one\\ntwo\\tthree\\"), "one\ntwo\\tthree\\");
}

TEST_F(UtilsTest, Md5IsLowerCaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(Utils::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Utils::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The digest's first byte is 0x0c: its leading zero stays.
  EXPECT_EQ(Utils::Md5Sum("a"), "0cc175b9c0f1b6a831c399e269772661");
  // This character takes three bytes in UTF-8, so hashing any other encoding of it would give a
  // different digest.
  EXPECT_EQ(Utils::Md5Sum("\u2764"), "7aba075adb50a589f94c87fb569882dc");
}

TEST_F(UtilsTest, TimeStampsRoundDifferently) {
  struct Case {
    int64_t ticks;
    int64_t common;  // half to even
    int64_t utils;   // truncated
  };
  // An even number of seconds, which matters for the halves: 800.5 at the end rounds to 800, while
  // 801.5 rounds to 802. Truncation gives 800 and 801. One tick more than a half always rounds up.
  const int64_t even = 1767268800;  // 2026-01-01 12:00:00 UTC
  for (const Case& c :
       {Case{even * kTicks + kTicks / 2, even, even}, Case{(even + 1) * kTicks + kTicks / 2, even + 2, even + 1},
        Case{even * kTicks + kTicks / 2 + 1, even + 1, even}, Case{even * kTicks + kTicks / 2 - 1, even, even},
        // Past January 2038: no 32-bit overflow.
        Case{4102444800LL * kTicks + 9'999'999, 4102444801LL, 4102444800LL}}) {
    SetUtcTicks(c.ticks);
    EXPECT_EQ(Common::GetTimeStamp(), std::to_string(c.common)) << c.ticks;
    EXPECT_EQ(Common::GetNowTime(), c.common) << c.ticks;
    EXPECT_EQ(Utils::GetTimeStamp(true), c.utils) << c.ticks;
    EXPECT_EQ(Utils::GetUnixTime(), c.utils) << c.ticks;
  }
  SetUtcTicks(even * kTicks + 12'345);
  // 12'345 ticks are 1.2345 ms, so the fraction of a millisecond has to survive.
  EXPECT_NEAR(Utils::GetMilliseconds(), even * 1000.0 + 1.2345, 1e-3);
  eng().clock().SetTimeZoneOffsetSeconds(-7200);
  // With false the stamp counts the local clock, which is two hours behind UTC here.
  EXPECT_EQ(Utils::GetTimeStamp(false), even - 7200);
}

TEST_F(UtilsTest, LocalDateFormats) {
  // 2027-01-05 09:08:07.123 local, with the local clock two hours ahead of UTC.
  eng().clock().SetTimeZoneOffsetSeconds(7200);
  SetUtcTicks(engine::UnixSecondsFromCivil(2027, 1, 5, 7, 8, 7) * kTicks + 1'230'000);
  EXPECT_EQ(Common::GetNowTimeyyyyMMddHHmmss(), "2027.01.05 09:08:07");
  EXPECT_EQ(Common::GetNowTime_Day(), "20270105");
  EXPECT_EQ(Common::GetNowTime_Hours(), "09_08_07");
  EXPECT_EQ(Common::GetNowTime2(), "202701050908");
  // Minute, second and milliseconds run together as one number: 08, 07 and 123 give 807123, since
  // a number keeps no leading zero.
  EXPECT_EQ(Common::GetNowTime_FF(), 807123);
  SetUtcTicks(engine::UnixSecondsFromCivil(2027, 1, 5, 21, 59, 59) * kTicks + 9'990'000);
  EXPECT_EQ(Common::GetNowTime_FF(), 5959999);

  // 25.9 seconds ago by the local clock, on which the helper counts; only the whole seconds are
  // reported.
  const int64_t earlier = eng().clock().LocalTicks() - 25 * kTicks - 9'000'000;
  EXPECT_EQ(Common::TickLapseSecond(earlier), 25);
}

TEST_F(UtilsTest, DebugLineAndEnums) {
  Utils::DebugLog(DebugType::DATA_ERROR, "no ad loaded");
  EXPECT_TRUE(Logged("[ZovanaGame] [debug:DATA_ERROR] no ad loaded"));

  EXPECT_EQ(Utils::ToEnum(3, DebugType::DATA_ACCESS), DebugType::GAMEPLAY_INFO);
  // No member has the value 9, so the given default comes back instead of an undefined enum value.
  EXPECT_EQ(Utils::ToEnum(9, DebugType::STAT_INFO), DebugType::STAT_INFO);
  EXPECT_EQ(Utils::ToEnum(std::string_view("DATA_INFO"), DebugType::DATA_ACCESS), DebugType::DATA_INFO);
  // Names are compared with their case, so the lower-case spelling falls back to the default.
  EXPECT_EQ(Utils::ToEnum(std::string_view("data_info"), DebugType::STAT_INFO), DebugType::STAT_INFO);
}

TEST_F(UtilsTest, ListHelpers) {
  EXPECT_EQ(Utils::RemoveAt(std::vector<int>{1, 2, 3}, 1), (std::vector<int>{1, 3}));
  // The index equal to the size is already out of range.
  EXPECT_THROW(Utils::RemoveAt(std::vector<int>{1, 2, 3}, 3), std::out_of_range);
  EXPECT_EQ(Utils::JoinToString(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
  EXPECT_EQ(Utils::JoinToString(std::vector<std::string>{"a", "b"}, "|"), "a|b");
  EXPECT_EQ(Utils::JoinToString(std::vector<float>{0.5f}, ","), "0.5");

  // Every order of three items comes out about as often (a shuffle that never leaves an item in place, or
  // draws from the wrong range, misses some orders entirely).
  std::map<std::vector<int>, int> seen;
  // Six orders are possible, so each is expected about 1000 times. The standard deviation is about
  // 29, so the margin of 200 leaves practically no chance failures and still catches a biased
  // shuffle.
  constexpr int kRuns = 6000;
  for (int i = 0; i < kRuns; ++i) {
    std::vector<int> list{0, 1, 2};
    Utils::Shuffle(list);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, kRuns / 6 - 200);
    EXPECT_LT(count, kRuns / 6 + 200);
  }
}

TEST_F(UtilsTest, FileHelpersStayInsideTheAppFolders) {
  const std::string file = Private("sub/dir/data.bin");
  // The length is given because a zero byte would otherwise end the text after "a". It shows that
  // the helpers copy bytes and do not stop at a terminator.
  const std::string bytes("a\0b", 3);
  ASSERT_TRUE(Utils::CreateFile(file, bytes));
  EXPECT_TRUE(Logged("CreateFile file path = " + file));
  EXPECT_TRUE(Logged("CreateFile folder = " + Private("sub/dir")));
  EXPECT_TRUE(Utils::isFileExists(file));
  // A folder does not count as a file, although the path exists.
  EXPECT_FALSE(Utils::isFileExists(Private("sub/dir")));
  EXPECT_EQ(eng().storage().ReadText(file), bytes);

  EXPECT_TRUE(Utils::CopyFile(file, Private("copy.bin")));
  EXPECT_EQ(eng().storage().ReadText(Private("copy.bin")), bytes);
  ASSERT_TRUE(Utils::CreateFile(Private("other.bin"), "x"));
  // An existing target is not overwritten: the copy is refused and the old content stays.
  EXPECT_FALSE(Utils::CopyFile(file, Private("other.bin")));
  EXPECT_EQ(eng().storage().ReadText(Private("other.bin")), "x");

  EXPECT_TRUE(Utils::DeleteFile(file));
  EXPECT_FALSE(Utils::isFileExists(file));
  // Deleting a file that is no longer there answers false and does not throw.
  EXPECT_FALSE(Utils::DeleteFile(file));

  // Relative paths are inside the private folder.
  EXPECT_TRUE(Utils::CreateFolder("made/here"));
  EXPECT_TRUE(eng().storage().IsDirectory(Private("made/here")));

  const std::filesystem::path outside = dataDir() / "outside.bin";
  // Three ways out of the private folder: an absolute path, a way up inside an absolute path, and
  // a way up from a relative one. The logs are cleared each round so that every path has to
  // produce its own refusal.
  for (const std::string& path : {outside.string(), Private("../outside.bin"), std::string("../outside.bin")}) {
    ClearLogs();
    EXPECT_FALSE(Utils::CreateFile(path, "x")) << path;
    EXPECT_TRUE(Logged("refused a path outside the app's folders")) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  // Copying has to check its target too; a permitted source is not enough.
  EXPECT_FALSE(Utils::CopyFile(Private("copy.bin"), outside.string()));
  EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(UtilsTest, InstalledPackagesComeFromTheAndroidBridge) {
  platform::NativeBridge::Get()->SetInstalledPackages({"com.example.a", "com.example.b"});
  // Telling the bridge about packages does not fill the helper's own list. Until GetAllPackages
  // has run, even a package the bridge knows counts as not installed.
  EXPECT_TRUE(Utils::allInstalledPackages().empty());
  EXPECT_FALSE(Utils::IsPackageInstalled("com.example.b"));
  EXPECT_EQ(Utils::GetAllPackages(), (std::vector<std::string>{"com.example.a", "com.example.b"}));
  EXPECT_TRUE(Utils::IsPackageInstalled("com.example.b"));

  // Answers from the last fill until the next one.
  platform::NativeBridge::Get()->SetInstalledPackages({"com.example.c"});
  EXPECT_TRUE(Utils::IsPackageInstalled("com.example.b"));
  // Called for its side effect: it replaces the stored list, so b disappears and c appears.
  Utils::GetAllPackages();
  EXPECT_FALSE(Utils::IsPackageInstalled("com.example.b"));
  EXPECT_TRUE(Utils::IsPackageInstalled("com.example.c"));

  // On this platform there is no bridge, so the helper must cope with a null one by logging and
  // answering an empty list.
  eng().app().platform = engine::PlatformKind::IPhone;
  EXPECT_EQ(platform::NativeBridge::Get(), nullptr);
  EXPECT_TRUE(Utils::GetAllPackages().empty());
  EXPECT_TRUE(Logged("GetAllPackages: no Android bridge"));
}

TEST_F(UtilsTest, WaitForAndAnimationHelpers) {
  int calls = 0;
  Utils::WaitFor(0.5, [&] { ++calls; });
  // Stops just short of the half second; the next step goes just past it.
  Seconds(0.45);
  EXPECT_EQ(calls, 0);
  Seconds(0.1);
  EXPECT_EQ(calls, 1);

  engine::GameObject& obj = eng().CreateObject("Chest");
  auto& animator = obj.AddComponent<engine::Animator>();
  animator.AddState("idle", 2.0);
  animator.AddState("open", 0.5);
  // A leftover speed. PlayAnim has to set it back to 1, or the half-second state would end early
  // and the callback would no longer match it.
  animator.speed = 3;
  int opened = 0;
  Utils::PlayAnim(animator, "open", 0, [&] { ++opened; });
  EXPECT_EQ(animator.speed, 1);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "open");
  Seconds(0.45);
  EXPECT_EQ(opened, 0);
  Seconds(0.1);
  EXPECT_EQ(opened, 1);
  EXPECT_GE(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0);

  Utils::ShowFirstFrame(animator, "idle");
  // Without a stop the idle state would have moved on during these frames, so a time of 0 shows
  // that it is frozen on its first frame.
  Frames(10);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "idle");
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);

  auto& player = obj.AddComponent<engine::ClipPlayer>();
  player.AddClip("shake", 0.3);
  player.clip = "shake";
  // Time and speed left from earlier use; PlayAnim must start the clip from 0 at normal speed.
  player.GetState("shake")->time = 0.2;
  player.GetState("shake")->speed = 2;
  int shaken = 0;
  Utils::PlayAnim(player, "shake", [&] { ++shaken; });
  EXPECT_TRUE(player.IsPlaying("shake"));
  EXPECT_EQ(player.GetState("shake")->time, 0);
  EXPECT_EQ(player.GetState("shake")->speed, 1);
  Seconds(0.35);
  EXPECT_EQ(shaken, 1);
  EXPECT_FALSE(player.isPlaying());

  Utils::PlayAnims(player, "shake", 0.1, 0.5f);
  EXPECT_TRUE(player.IsPlaying("shake"));
  // PlayAnims begins at the given time, not at the start of the clip.
  EXPECT_DOUBLE_EQ(player.GetState("shake")->time, 0.1);
  Utils::ShowFirstFrame(player);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.GetState("shake")->time, 0);
  // Stopping and rewinding alone would leave the old pose on the object, so the first frame has to
  // be sampled once.
  EXPECT_EQ(player.sampleCount(), 1);
}

TEST_F(UtilsTest, SpritesFromTextures) {
  auto texture = std::make_shared<engine::Texture>();
  texture->Resize(64, 32);
  eng().assets().RegisterSprite("Test/pic", engine::Sprite::Create(texture, {0, 0, 64, 32}, {0, 0}));

  const auto part = Common::GetResourcesSprite("Test/pic", 10, 20);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->texture, texture);
  // With a size given, the sprite is a new one cut from the texture's origin, with its pivot in
  // the middle. Without a size, the whole 64 by 32 picture is used.
  EXPECT_EQ(part->rect, (engine::Rect{0, 0, 10, 20}));
  EXPECT_EQ(part->pivot, (engine::Vec2{0.5f, 0.5f}));
  const auto whole = Common::GetResourcesSprite("Test/pic");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->rect, (engine::Rect{0, 0, 64, 32}));
  EXPECT_EQ(Common::GetResourcesSprite("Test/missing"), nullptr);

  // The asynchronous load shows the sprite only on an image that still exists and is active.
  engine::GameObject& host = eng().CreateObject("Host");
  // The sequences run on a host of their own, so hiding or destroying an image does not end its
  // load. The loading code itself has to look at the image once the sprite has arrived.
  auto& runner = host.AddComponent<engine::UIRect>();
  auto makeImage = [&](const char* name) -> engine::Image& {
    engine::GameObject& o = eng().CreateObject(name);
    o.AddComponent<engine::UIRect>();
    return o.AddComponent<engine::Image>();
  };
  engine::Image& shown = makeImage("Shown");
  engine::Image& hidden = makeImage("Hidden");
  engine::Image& gone = makeImage("Gone");
  engine::Image& notSprite = makeImage("NotSprite");
  for (engine::Image* image : {&shown, &hidden, &gone})
    engine::StartSequence(runner, Common::SetSpriteAsync(image, "Test/pic"));
  engine::StartSequence(runner, Common::SetSpriteAsync(&notSprite, "Test/missing"));
  EXPECT_EQ(shown.overrideSprite(), nullptr);
  // Both images change after the loads have started and before any frame has run. The object
  // behind gone no longer exists after the next line, so it must not be used again.
  hidden.gameObject().SetActive(false);
  eng().DestroyImmediate(gone.gameObject());
  Frames(5);
  EXPECT_EQ(shown.overrideSprite(), eng().assets().LoadSprite("Test/pic"));
  EXPECT_EQ(hidden.overrideSprite(), nullptr);
  EXPECT_EQ(notSprite.overrideSprite(), nullptr);
}

// A 2x1 PNG: one red and one green pixel.
constexpr std::array<unsigned char, 71> kPng{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x04, 0x01, 0x10, 0xf8, 0x03,
    0xfd, 0x4e, 0x95, 0xc1, 0x6f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(UtilsTest, TextureFromALocalFile) {
  const std::string file = Private("photo.png");
  ASSERT_TRUE(
      eng().storage().WriteText(file, std::string_view(reinterpret_cast<const char*>(kPng.data()), kPng.size())));
  engine::GameObject& obj = eng().CreateObject("Photo");
  obj.AddComponent<engine::UIRect>();
  auto& image = obj.AddComponent<engine::RawImage>();
  engine::GameObject& other = eng().CreateObject("Missing");
  other.AddComponent<engine::UIRect>();
  auto& missing = other.AddComponent<engine::RawImage>();

  auto loaded = engine::StartSequence(image, Utils::SetTexture(&image, file));
  auto failed = engine::StartSequence(missing, Utils::SetTexture(&missing, "file:///" + Private("none.png")));
  // The loads are worked on by worker threads, so stepping frames alone might be too quick for
  // them. The loop ends as soon as both sequences are done and gives up after 200 rounds instead
  // of hanging.
  for (int i = 0; i < 200 && (loaded.running() || failed.running()); ++i) {
    eng().System<engine::Http>().WaitForWorkers(std::chrono::milliseconds(100));
    Frames(1);
  }
  // Stops the test here if no texture arrived, since the next lines read through the pointer.
  ASSERT_TRUE(image.texture());
  EXPECT_EQ(image.texture()->width, 2);
  EXPECT_EQ(image.texture()->height, 1);
  EXPECT_EQ(missing.texture(), nullptr);
  // One debug line each: the load's error text, empty for the picture that loaded.
  EXPECT_EQ(CountLogged("[ZovanaGame] [debug:DATA_INFO] "), 2);
  const std::string prefix = "[ZovanaGame] [debug:DATA_INFO] ";
  // Only a line equal to the bare prefix has an empty error text, so exactly one of the two loads
  // succeeded.
  EXPECT_EQ(std::count_if(logs().begin(), logs().end(), [&](const auto& l) { return l.message == prefix; }), 1);
  const auto& sent = eng().System<engine::Http>().sentRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].url, "file:///" + file);
  EXPECT_EQ(sent[1].url, "file:///" + Private("none.png"));
}

}  // namespace
