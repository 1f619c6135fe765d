// The guide file of the developer folder ("Guide/Guid_<n>.txt"), read in place of the shipped one only where
// the board reads that folder (developer-tools builds with the folder set).

#include <gtest/gtest.h>

#include <filesystem>

#include "game/board/LevelManage.h"
#include "game/level/GameGuideManage.h"
#include "tests/support/ScriptedBoard.h"

namespace {

using testsupport::BoardLayout;

class GuideDevFolderTest : public testsupport::ScriptedBoardFixture {};

// The two guides differ in step count and text, so the count alone tells which file was read: 2
// for the shipped one, 1 for the developer's.
constexpr const char* kTwoSteps = R"({"GuideCount": 2, "GuideList": {
  "Step1": {"GuideType": 2, "ShowPanel": 1, "PanelText": "a", "PanelPosX": 0, "PanelPosY": 0},
  "Step2": {"GuideType": 2, "ShowPanel": 1, "PanelText": "b", "PanelPosX": 0, "PanelPosY": 0}}})";
constexpr const char* kOneStep = R"({"GuideCount": 1, "GuideList": {
  "Step1": {"GuideType": 2, "ShowPanel": 1, "PanelText": "dev", "PanelPosX": 0, "PanelPosY": 0}}})";

TEST_F(GuideDevFolderTest, TheDeveloperFolderReplacesTheShippedGuideAndAFileMissingThereMeansNone) {
  // Set before InitGame, which is where the board takes up the folder and turns isEditor on.
  eng().settings().SetString(LevelManage::kDevFolderKey, dataDir().string());
  BoardLayout layout;
  layout.obj = "A B\n";
  layout.guide = kTwoSteps;
  WriteLevel(layout);
  GameGuideManage& guide = GameGuideManage::Instance();
#if MATCH3_DEV_TOOLS
  std::filesystem::create_directories(dataDir() / "Level");
  std::filesystem::create_directories(dataDir() / "Guide");
  // The level file has to be in the folder as well, because the board reads its level from there
  // in this mode.
  ASSERT_TRUE(eng().storage().WriteText(dataDir() / "Level" / "lv1.txt", LevelJson(layout)));
  ASSERT_TRUE(eng().storage().WriteText(dataDir() / "Guide" / "Guid_1.txt", kOneStep));
  board().InitGame(1, 0, false);
  ASSERT_TRUE(board().isEditor);
  guide.InitData(1);
  EXPECT_EQ(guide.iGuidCount, 1);
  ASSERT_EQ(guide.guideList.size(), 1u);
  EXPECT_EQ(guide.guideList[0].panelText, "dev");
  std::filesystem::remove(dataDir() / "Guide" / "Guid_1.txt");
  // With the folder in use, a file that is missing there gives a count of 0; falling back would
  // give 2.
  guide.InitData(1);
  EXPECT_EQ(guide.iGuidCount, 0) << "the shipped file is not consulted";
  EXPECT_TRUE(guide.guideList.empty());
#else
  // In a build without the tools the same setting has no effect, so the shipped guide with its 2
  // steps loads.
  board().InitGame(1, 0, false);
  EXPECT_FALSE(board().isEditor);
  guide.InitData(1);
  EXPECT_EQ(guide.iGuidCount, 2);
#endif
  // Removes the setting so that it cannot redirect a board opened later.
  eng().settings().DeleteKey(LevelManage::kDevFolderKey);
}

}  // namespace
