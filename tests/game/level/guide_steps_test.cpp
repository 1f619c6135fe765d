// The level tutorial's step machine in the level scene as shipped: guide files and their faults, the swap
// step and its settle wait, the booster steps, the settings query, and the level start after the last step.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/board/CandyChange.h"
#include "game/board/LevelManage.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameGuide.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GuideData.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using Point = testsupport::LevelPoint;

// Rows top first. A swap of (1, 0) with (1, 1), or of (2, 1) with (1, 1), makes a line; (1, 1) with (1, 2)
// makes none.
constexpr const char* kBoard =
    "C D B B\n"
    "A B A A\n"
    "D C D C\n";

// A "GuideCandy" from rows written top first, cells separated by blanks.
engine::Json Cells(const std::string& rows) {
  engine::Json out = engine::Json::array();
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);) {
    engine::Json row = engine::Json::array();
    std::istringstream cells(line);
    // Splits on any run of blanks and pads nothing: a short row stays short and a missing row
    // stays missing, which the fault cases rely on.
    for (std::string cell; cells >> cell;) row.push_back(cell);
    out.push_back(row);
  }
  return out;
}

engine::Json GuideStep(int type, const std::string& text, const std::string& cells = "") {
  engine::Json s = {{"GuideType", type}, {"ShowPanel", 1}, {"PanelText", text}, {"PanelPosX", 0}, {"PanelPosY", 380}};
  // Without cells the key is left out altogether, which suits the step types that do not need it.
  if (!cells.empty()) s["GuideCandy"] = Cells(cells);
  return s;
}

// Steps are numbered from 1, as the loader looks them up. The text starts with {"GuideCount": and
// the digit follows at index 14; the "not an integer" case overwrites that one character, so a
// change to the first key breaks it.
std::string GuideFile(const std::vector<engine::Json>& steps) {
  engine::Json doc = {{"GuideCount", static_cast<int>(steps.size())}, {"GuideList", engine::Json::object()}};
  for (size_t i = 0; i < steps.size(); ++i) doc["GuideList"]["Step" + std::to_string(i + 1)] = steps[i];
  return doc.dump();
}

class GuideStepsTest : public testsupport::LevelSceneFixture {
 protected:
  GameGuideManage& guide = GameGuideManage::Instance();

  // Opens the level with this guide file (none when empty) and runs to the end of the intro.
  void OpenWithGuide(const std::string& file, bool difficult = false, bool propButtons = false) {
    // Empty text registers nothing, but it does not remove a text registered earlier either, so a
    // case without a file has to come before the cases that have one.
    if (!file.empty())
      eng().assets().RegisterText(difficult ? "Data/Guide/Guid_1" : GameGuideManage::AssetPath(1), file);
    // Written on each call, in both directions, so a difficult case does not carry over into the
    // next one.
    UserDataDifficult::Instance().isDifficultLevel = difficult;
    BoardLayout layout;
    layout.obj = kBoard;
    layout.difficult = difficult;
    Open(layout);
    // The buttons need the canvas that Open creates, and they must exist before the intro ends,
    // because the first step may already raise one of them.
    if (propButtons) AddPropButtons();
    ASSERT_TRUE(RunTo(Point::Bonus));
    StepFor(0.05);
  }
  bool MaskShown() const { return board().GuideMask->activeSelf(); }
  // Counts the cells that hold a highlight object, so a test can compare it with the number of
  // marked cells in its step.
  int Highlights() const {
    int n = 0;
    for (int r = 0; r < board().GuidObjArray.rows(); ++r)
      for (int c = 0; c < board().GuidObjArray.cols(); ++c) n += board().GetGuid(r, c) ? 1 : 0;
    return n;
  }
  GameGuide& overlay() const { return *GameGuide::Instance(); }
  bool PanelShown() const { return overlay().guidePanel->activeSelf(); }
  // Drags the piece at (row, col) onto its neighbour (dr, dc) and settles the board.
  void Swap(int row, int col, int dr, int dc) {
    const engine::Vec2 a = ScreenOf(row, col), b = ScreenOf(row + dr, col + dc);
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Scales the direction to a fixed length of 60, so the drag does not depend on how large a
    // cell is on screen: an offset of (0, 80) becomes (0, 60).
    DragFrom(row, col, {{dx / len * 60, dy / len * 60}});
    ReleaseAndSettle();
  }
  void Settled() {
    // Bounded, so a wait that does not end fails the test instead of hanging it. The assertion
    // leaves only this helper; the calling test goes on.
    for (int i = 0; i < 600 && guide.checkNextGuide; ++i) Step();
    ASSERT_FALSE(guide.checkNextGuide) << "the settle wait did not end";
  }
  // Booster buttons as the booster bar names them, each on its own canvas.
  void AddPropButtons() {
    for (int k = 4; k <= 6; ++k) {
      engine::GameObject& b = templates::Panel(eng(), eng().Find("Canvas")->transform(), "Prop" + std::to_string(k),
                                               {100.0f * static_cast<float>(k), -500}, {100, 100});
      // Each button gets its own canvas, because a step raises one button by its sorting order
      // while the others stay where they are.
      b.AddComponent<engine::Canvas>().sortingOrder = GameGuideManage::kNormalOrder;
    }
  }
  int Order(const char* name) { return eng().Find(name)->GetComponent<engine::Canvas>()->sortingOrder; }
};

TEST_F(GuideStepsTest, WithoutAUsableGuideTheLevelStartsAtOnceAndTheMaskStaysHidden) {
  // Kept as text so that it can be put into hand-written JSON, such as the file that promises two
  // steps and holds one.
  const std::string swap = GuideStep(1, "Swap", "0 0 0 0\n2 2 0 0\n0 0 0 0").dump();
  // The reasons for having no guide: none there, a count of zero, a mode that has none, or a file
  // with one fault. A fault discards the whole guide with a log line, and the level must start as
  // if no guide existed.
  const struct {
    const char* name;
    std::string file;
    bool difficult;
    const char* logged;
  } cases[] = {
      {"no file", "", false, nullptr},
      {"GuideCount 0", R"({"GuideCount": 0, "GuideList": {}})", false, nullptr},
      {"difficult mode", GuideFile({engine::Json::parse(swap)}), true, nullptr},
      {"not JSON", "{\"GuideCount\": 1,", false, "cannot be used"},
      {"a step missing", R"({"GuideCount": 2, "GuideList": {"Step1": )" + swap + "}}", false, "\"Step2\" is missing"},
      {"a key missing", R"({"GuideCount": 1, "GuideList": {"Step1": {"GuideType": 7}}})", false,
       "\"ShowPanel\" is missing"},
      {"a short GuideCandy", GuideFile({GuideStep(1, "Swap", "0 0 0 0\n2 2 0 0")}), false, "does not hold 3 rows"},
      {"a short row", GuideFile({GuideStep(7, "Info", "0 0 0 0\n2 2 0\n0 0 0 0")}), false, "does not hold 4 cells"},
      {"not an integer", GuideFile({GuideStep(1, "Swap", "0 0 0 0\n2 2 0 0\n0 0 0 0")}).replace(14, 1, "\"x\""), false,
       "GuideCount is not an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLogs();
    OpenWithGuide(c.file, c.difficult);
    EXPECT_FALSE(guide.IsGuide());
    EXPECT_FALSE(guide.isGuide);
    EXPECT_TRUE(scene().isInit) << "the level start runs at once";
    EXPECT_FALSE(MaskShown());
    EXPECT_FALSE(PanelShown());
    // Null means that no particular log line is expected, not that nothing may be logged.
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    // With no guide running each query must answer yes, or the player would be locked out of the
    // board, the boosters and the settings.
    EXPECT_TRUE(guide.GridCanMove(1, 2));
    EXPECT_TRUE(guide.UseProp(5));
    EXPECT_TRUE(guide.UseStting());
  }
}

TEST_F(GuideStepsTest, ASwapStepTakesOnlySwapsOfItsMarkedCellsAndTheNextStepWaitsForTheBoardToSettle) {
  // Cells are written top row first like the board, so the marked ones are (2, 1), (1, 0) and (1,
  // 1).
  OpenWithGuide(GuideFile({GuideStep(1, "Swap them", "0 2 0 0\n2 2 0 0\n0 0 0 0"),
                           GuideStep(7, "Well done", "0 0 0 0\n0 0 1 0\n0 0 0 0")}));
  ASSERT_TRUE(guide.IsGuide());
  EXPECT_TRUE(MaskShown());
  EXPECT_EQ(Highlights(), 3);
  EXPECT_FALSE(scene().isInit) << "the bonus specials wait for the last step";
  EXPECT_FALSE(guide.UseStting());
  // The hand moves between the first two "2" cells in scan order, (1, 0) and (1, 1).
  ASSERT_EQ(overlay().hands().size(), 1u);
  const engine::Vec3 hand = overlay().shouzhi->transform().localPosition();
  const engine::Vec3 from = GameManage::GetPositionByRowCol(1, 0) + GameGuide::kSwapHandOffset;
  const engine::Vec3 to = GameManage::GetPositionByRowCol(1, 1) + GameGuide::kSwapHandOffset;
  EXPECT_FLOAT_EQ(hand.y, from.y);
  EXPECT_GE(hand.x, from.x);
  EXPECT_LT(hand.x, to.x);

  const int moves = LevelManage::Instance().iMove;
  // Refused by the guide, so neither the move count nor the step changes.
  Swap(1, 2, 0, 1);  // unmarked cells
  EXPECT_EQ(LevelManage::Instance().iMove, moves);
  EXPECT_EQ(guide.iStep, 1);
  ClearLogs();
  // Trades the D at (2, 1) for the B at (1, 1), which turns the top row into C B B B. The hand
  // pointed at the other pair, but any swap between marked cells counts.
  Swap(2, 1, -1, 0);  // the third "2" cell with a neighbouring one: a line of B
  EXPECT_TRUE(Logged("糖果交换"));
  EXPECT_EQ(LevelManage::Instance().iMove, moves - 1) << "the guided swap is a move";
  // The board may have settled already during the swap helper, so the state in between is checked
  // only if it still lasts.
  if (guide.checkNextGuide) {
    EXPECT_FALSE(guide.GridCanMove(1, 0)) << "no swap during the settle wait";
    EXPECT_FALSE(PanelShown());
  }
  Settled();
  EXPECT_TRUE(Logged(" ==== NextStep ==== 0"));
  EXPECT_EQ(guide.iStep, 2);
  EXPECT_EQ(Highlights(), 1) << "the info step's marked cell";
  EXPECT_TRUE(overlay().hands().empty());
  EXPECT_FALSE(guide.GridCanMove(1, 0)) << "an info step takes no swap";
  EXPECT_FALSE(scene().isInit);

  StepFor(1);
  overlay().ClickContinue();
  EXPECT_FALSE(guide.IsGuide());
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(Highlights(), 0);
  // Ending the last step is what lets the held-back level start run.
  EXPECT_TRUE(scene().isInit) << "the level start after the last step";
  EXPECT_TRUE(guide.GridCanMove(1, 2));
  EXPECT_TRUE(guide.UseStting());
}

TEST_F(GuideStepsTest, ANoMatchSwapIsUndoneAndASingleMarkedCellShowsNoHandAndCannotEnd) {
  OpenWithGuide(GuideFile({GuideStep(1, "No line", "0 0 0 0\n0 2 2 0\n0 0 0 0")}));
  const int moves = LevelManage::Instance().iMove;
  // Both cells are marked, so the guide allows the swap, but the row becomes A A B A with no three
  // in line. It costs no move and the step must not wait for a settle.
  Swap(1, 1, 0, 1);
  EXPECT_EQ(LevelManage::Instance().iMove, moves);
  EXPECT_EQ(guide.iStep, 1);
  EXPECT_FALSE(guide.checkNextGuide);
  EXPECT_TRUE(guide.IsGuide());

  OpenWithGuide(GuideFile({GuideStep(1, "One cell", "0 0 0 0\n2 0 0 0\n0 0 0 0")}));
  EXPECT_TRUE(overlay().hands().empty());
  // This swap would make a line, B A A A, but (1, 1) is not marked and the guide wants both cells
  // marked. With one marked cell no swap can qualify, so the step stays.
  Swap(1, 0, 0, 1);
  EXPECT_EQ(guide.iStep, 1);
  EXPECT_TRUE(guide.IsGuide());
}

TEST_F(GuideStepsTest, PlayingAgainReplaysTheWholeGuideAndALevelLeftMidGuideStartsClean) {
  const std::string file =
      GuideFile({GuideStep(7, "One", "0 0 0 0\n0 1 0 0\n0 0 0 0"), GuideStep(7, "Two", "0 0 0 0\n0 0 1 0\n0 0 0 0")});
  OpenWithGuide(file);
  overlay().ClickContinue();
  overlay().ClickContinue();
  EXPECT_FALSE(guide.IsGuide());
  // The same singleton is used for both runs, so opening the level has to bring the step number
  // back to 1.
  OpenWithGuide(file);
  EXPECT_TRUE(guide.IsGuide());
  EXPECT_EQ(guide.iStep, 1);
  EXPECT_EQ(overlay().guidePanelText->text(), "One");

  // Left mid-guide: until the next level's intro ends, no step answers and booster taps are refused.
  guide.checkNextGuide = true;
  BoardLayout layout;
  layout.obj = kBoard;
  // Opens without running the intro, which OpenWithGuide would do. The guide text registered above
  // still applies to this level, so the guide starts again once the intro is over.
  Open(layout);
  EXPECT_FALSE(guide.IsGuide());
  EXPECT_TRUE(guide.GridCanMove(1, 0));
  // Boosters are the one thing refused in this gap; swaps, booster cells and settings get the
  // answer they would get without a guide.
  EXPECT_FALSE(guide.UseProp(4));
  EXPECT_TRUE(guide.UseProp2(1, 0));
  EXPECT_TRUE(guide.UseStting());
  ASSERT_TRUE(RunTo(Point::Bonus));
  EXPECT_TRUE(guide.IsGuide());
  // The wait left over from the abandoned guide must be cleared, otherwise the first step would be
  // taken for one already finished.
  EXPECT_FALSE(guide.checkNextGuide);
}

TEST_F(GuideStepsTest, AStepOfAnUnknownTypeIsLoggedAndSkipped) {
  OpenWithGuide(GuideFile({GuideStep(9, "Never"), GuideStep(2, "Target")}));
  EXPECT_TRUE(Logged("step 1 has type 9, not 1 to 7; skipped"));
  // The skip moves on to the next step at once, so a bad type costs one step and not the whole
  // guide.
  EXPECT_EQ(guide.iStep, 2);
  EXPECT_EQ(overlay().guidePanelText->text(), "Target");
}

TEST_F(GuideStepsTest, BoosterStepsTakeOnlyTheAskedButtonAndAMarkedCell) {
  // Types 3, 4 and 5 ask for the buttons Prop4, Prop5 and Prop6, so the button number is the type
  // plus one. Type 6 asks for a marked cell instead.
  OpenWithGuide(GuideFile({GuideStep(3, "Tap the hammer"), GuideStep(6, "Hit it", "0 0 0 0\n0 0 1 0\n0 0 0 0"),
                           GuideStep(4, "Column"), GuideStep(5, "Row")}),
                false, true);
  EXPECT_EQ(Order("Prop4"), GameGuideManage::kRaisedOrder);
  ASSERT_EQ(overlay().hands().size(), 1u);
  const engine::Vec3 button = eng().Find("Prop4")->transform().position();
  EXPECT_FLOAT_EQ(overlay().shouzhi->transform().position().x, button.x + GameGuide::kTapHandOffset.x);
  EXPECT_FLOAT_EQ(overlay().shouzhi->transform().position().y, button.y + GameGuide::kTapHandOffset.y);
  // A tap on another button is refused and leaves the step as it is; only the asked one is let
  // through.
  EXPECT_FALSE(guide.UseProp(5));
  EXPECT_FALSE(guide.UseProp(6));
  EXPECT_EQ(guide.iStep, 1);
  EXPECT_TRUE(guide.UseProp(4));
  // The button goes back to its normal order when its step ends, or it would stay in front during
  // the steps that follow.
  EXPECT_EQ(Order("Prop4"), GameGuideManage::kNormalOrder);
  EXPECT_EQ(guide.iStep, 2) << "the tap advances at once";

  EXPECT_FALSE(guide.UseProp(4)) << "a booster-cell step takes no booster tap";
  // (1, 1) is unmarked and (1, 2) is marked: the middle text row is board row 1 and its third cell
  // is column 2.
  EXPECT_FALSE(guide.UseProp2(1, 1));
  EXPECT_TRUE(guide.UseProp2(1, 2));
  EXPECT_FALSE(guide.GridCanMove(1, 2));
  // Tells the guide that the booster has finished, after which the next step, for Prop5, is on
  // show.
  guide.PropEnd();
  EXPECT_EQ(guide.iStep, 3);
  EXPECT_EQ(Order("Prop5"), GameGuideManage::kRaisedOrder);
  EXPECT_FALSE(guide.UseProp(4));
  EXPECT_TRUE(guide.UseProp(5));
  EXPECT_EQ(Order("Prop6"), GameGuideManage::kRaisedOrder);
  EXPECT_FALSE(guide.UseProp(5));
  // The last step ends with the tap itself, so the guide is over and the level start has run by
  // the next check.
  EXPECT_TRUE(guide.UseProp(6));
  EXPECT_FALSE(guide.IsGuide());
  EXPECT_TRUE(scene().isInit);
  EXPECT_TRUE(guide.UseProp(5)) << "no guide: every tap passes";
  EXPECT_TRUE(guide.UseProp2(1, 1));
}

TEST_F(GuideStepsTest, ABoosterCellStepKeepsEveryHandAndHidePanelRemovesThemAll) {
  OpenWithGuide(GuideFile({GuideStep(6, "Hit one", "1 0 0 0\n0 0 1 0\n0 0 0 1")}));
  EXPECT_EQ(Highlights(), 3);
  ASSERT_EQ(overlay().hands().size(), 3u);
  // A copy, because HidePanel empties the overlay's list and the handles are still needed to see
  // whether the objects went.
  std::vector<engine::Handle<engine::GameObject>> hands = overlay().hands();
  const engine::Vec3 at = hands[0]->transform().localPosition();
  // Cells are scanned from board row 0 upwards, so the first hand belongs to the last text row,
  // whose mark is at column 3.
  EXPECT_EQ(at.x, (GameManage::GetPositionByRowCol(0, 3) + GameGuide::kTapHandOffset).x);
  EXPECT_EQ(at.y, (GameManage::GetPositionByRowCol(0, 3) + GameGuide::kTapHandOffset).y);
  overlay().HidePanel();
  // Lets a frame pass before the handles are checked, so that objects destroyed at the end of a
  // frame are gone too.
  Step();
  for (const auto& h : hands) EXPECT_FALSE(h) << "every hand goes";
  EXPECT_EQ(Highlights(), 0);
  EXPECT_FALSE(MaskShown());
}

}  // namespace

namespace {

TEST(GuideDataTest, TheFirstFileRowIsTheTopBoardRowAndNumbersReadAsTheirDigits) {
  engine::Json rows = engine::Json::array();
  // Nine full rows of nine, matching the board size passed to InitGuide.
  for (int r = 0; r < 9; ++r) rows.push_back(engine::Json::array({"0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  // File row r is board row 8 - r, so this cell is read back as (8, 3) and the one in file row 8
  // as (0, 5). The two marks differ in column and JSON type, so a missing flip would show.
  rows[0][3] = 2;    // a number
  rows[8][5] = "2";  // a string
  engine::Json doc;
  // The type and one position are given as strings and the other position as a number; both forms
  // must read as integers.
  doc["GuideList"]["Step1"] = {{"GuideType", "1"}, {"ShowPanel", 0},     {"PanelText", "Swap, then see"},
                               {"PanelPosX", -12}, {"PanelPosY", "380"}, {"GuideCandy", rows}};
  GuideData step;
  step.InitGuide(1, doc, 9, 9);
  EXPECT_EQ(step.guideType, 1);
  EXPECT_FALSE(step.showPanel);
  EXPECT_EQ(step.panelText, "Swap, then see");
  EXPECT_EQ(step.panelPos.x, -12);
  EXPECT_EQ(step.panelPos.y, 380);
  EXPECT_EQ(step.Cell(8, 3), "2") << "file row 0 is board row 8";
  EXPECT_EQ(step.Cell(0, 5), "2");
  EXPECT_EQ(step.Cell(0, 3), "0");
  EXPECT_EQ(step.Cell(9, 0), "") << "outside the board";

  // A target step reads no cells; a swap step's integers must be whole.
  engine::Json target = doc;
  // Type 2 marks no cells, so the missing GuideCandy must not count as a fault.
  target["GuideList"]["Step1"]["GuideType"] = 2;
  target["GuideList"]["Step1"].erase("GuideCandy");
  EXPECT_NO_THROW(step.InitGuide(1, target, 9, 9));
  engine::Json half = doc;
  // A fraction is refused with an exception instead of being cut down to 1.
  half["GuideList"]["Step1"]["PanelPosX"] = 1.5;
  EXPECT_THROW(step.InitGuide(1, half, 9, 9), GuideFileError);
  EXPECT_THROW(step.InitGuide(2, doc, 9, 9), GuideFileError) << "no Step2";
}

}  // namespace
