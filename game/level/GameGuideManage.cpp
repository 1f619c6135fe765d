/*
 * Runs a level's tutorial as a list of steps read from a JSON guide file. InitGuidData loads the
 * list and holds the guide back through pending_; InitGuid then starts it, and NextStep shows the
 * steps one after another until the list ends and StartLevel sets up the boosters. The board asks
 * GridCanMove, UseProp and UseProp2 whether an action fits the current step, and reports through
 * CandyChange and PropEnd, which lead back to NextStep. iStep counts from 1 for the step on
 * screen, and checkNextGuide blocks moves while a guided swap plays out.
 */
#include "game/level/GameGuideManage.h"

#include <filesystem>
#include <optional>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/ui/Canvas.h"
#include "game/board/Candy.h"
#include "game/board/CandyGameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/tables/DataManage.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameGuide.h"
#include "game/level/GameScene.h"
#include "game/level/GuideManage.h"

namespace {

bool Difficult() { return UserDataDifficult::Instance().isDifficultLevel; }

// The guide file's text: the developer folder's "Guide/Guid_<n>.txt" while the board reads that folder,
// else the shipped asset; nullopt without one.
std::optional<std::string> GuideText(int level, std::string& source) {
  const std::string name = "Guid_" + std::to_string(level);
  const GameManage* board = GameManage::Instance();
  const std::optional<std::string> folder = LevelManage::DevFolder();
  if (board && board->isEditor && folder) {
    // With the developer folder in use there is no fallback: a guide absent there is not looked
    // for among the shipped assets. source is set on both paths because InitData names it in its
    // error message.
    const std::filesystem::path file = std::filesystem::path(*folder) / "Guide" / (name + ".txt");
    source = file.generic_string();
    return engine::Current().storage().ReadText(file);
  }
  source = GameGuideManage::AssetPath(level);
  if (auto asset = engine::Current().assets().LoadText(source)) return asset->text;
  return std::nullopt;
}

}  // namespace

// Prepares the guide without showing it. Until InitGuid clears pending_, Current returns null,
// moves are allowed and UseProp refuses boosters.
void GameGuideManage::InitGuidData() {
  guideList.clear();
  InitData(UserData::Instance().GetUserSelectLevel());
  iStep = 1;
  pending_ = true;
}

// Leaves the list empty in difficult mode, without a guide file, with a count below 1 or on a file
// that cannot be read; InitGuid then starts the level directly.
void GameGuideManage::InitData(int level) {
  guideList.clear();
  iGuidCount = 0;
  if (Difficult()) return;
  std::string source;
  const std::optional<std::string> text = GuideText(level, source);
  if (!text) return;
  try {
    const engine::Json doc = engine::Json::parse(*text);
    if (!doc.is_object() || !doc.contains("GuideCount")) throw GuideFileError("\"GuideCount\" is missing");
    const int count = GuideData::ReadInt(doc["GuideCount"], "GuideCount");
    if (count < 1) return;
    // Steps are gathered in a local list and moved over only when all have been read. If the third
    // of five fails, the guide stays empty instead of stopping after two.
    std::vector<GuideData> steps;
    for (int step = 1; step <= count; ++step) {
      GuideData data;
      data.InitGuide(step, doc);
      steps.push_back(std::move(data));
    }
    guideList = std::move(steps);
    iGuidCount = count;
  } catch (const std::exception& e) {
    engine::LogError("GameGuideManage: " + source + " cannot be used (" + e.what() +
                     "); the level plays without a guide");
  }
}

// Difficult mode is tested again here, so a list loaded earlier is not played if the mode has been
// switched on since.
void GameGuideManage::InitGuid() {
  TraceNeighbourCall("GameGuideManage::InitGuid");
  pending_ = false;
  checkNextGuide = false;
  if (iGuidCount == 0 || Difficult()) {
    isGuide = false;
    ShowGuideMask(false);
    StartLevel();
    return;
  }
  isGuide = true;
  // NextStep reads iStep as the index of the step to show and then raises it, so 0 shows the first
  // entry and leaves iStep at 1.
  iStep = 0;
  NextStep();
}

// The step on screen, or null while the guide is pending, not running or past its end. The pointer
// refers into guideList and must not be kept across a reload of it.
const GuideData* GameGuideManage::Current() const {
  if (pending_ || !isGuide || iStep < 1 || static_cast<size_t>(iStep) > guideList.size()) return nullptr;
  return &guideList[static_cast<size_t>(iStep - 1)];
}

// Moves on to the next step that can be shown. With three steps and iStep at 3, index 3 is past
// the end, so the guide finishes and the boosters are set up.
void GameGuideManage::NextStep() {
  for (;;) {
    const int k = iStep;
    iStep = k + 1;
    if (k < 0 || guideList.size() < static_cast<size_t>(k) + 1) {
      isGuide = false;
      ShowGuideMask(false);
      StartLevel();
      return;
    }
    const GuideData& step = guideList[static_cast<size_t>(k)];
    if (step.guideType >= 1 && step.guideType <= 7) {
      ShowStep(step);
      return;
    }
    // Such a step would wait for nothing for ever.
    engine::LogError("GameGuideManage: step " + std::to_string(k + 1) + " has type " + std::to_string(step.guideType) +
                     ", not 1 to 7; skipped");
  }
}

// Sets up the mask, highlighted cells, raised canvas, panel and hands for one step. It removes
// almost nothing itself, so the previous step has to be hidden beforehand.
void GameGuideManage::ShowStep(const GuideData& step) {
  GameGuide* overlay = GameGuide::Instance();
  GuideManage& cells = GuideManage::Instance();
  const DataManage& size = DataManage::Instance();
  const int type = step.guideType;
  auto forMarked = [&](auto&& f) {
    for (int r = 0; r < size.GribHeight; ++r)
      for (int c = 0; c < size.GribWidth; ++c)
        if (step.Cell(r, c) != "0") f(r, c);
  };
  auto panel = [&] {
    // Types 2 and 7 ask for no swap or booster, so only the continue button can end them. The
    // other types advance through CandyChange, UseProp or PropEnd.
    if (overlay) overlay->ShowPanel(type, step.panelText, step.panelPos, type == 2 || type == 7);
  };
  switch (type) {
    case 1: {
      ShowGuideMask(true);
      std::vector<std::pair<int, int>> swap;
      forMarked([&](int r, int c) {
        cells.GuidInstantiate(r, c);
        // Every marked cell is highlighted, but only those marked "2" take part in the swap;
        // GridCanMove allows the same cells.
        if (step.Cell(r, c) == "2") swap.emplace_back(r, c);
      });
      if (overlay) overlay->ShowShouZhi(swap);
      panel();
      break;
    }
    case 2:
      ShowGuideMask(true);
      if (GameScene* scene = GameScene::Instance()) SetCanvasOrder(scene->targetParent.get(), kRaisedOrder);
      panel();
      break;
    case 3:
    case 4:
    case 5: {
      ShowGuideMask(true);
      // Step types 3, 4 and 5 belong to the objects Prop4, Prop5 and Prop6. The raised order is
      // taken back in UseProp.
      engine::GameObject* button = PropButton(type + 1);
      SetCanvasOrder(button, kRaisedOrder);
      panel();
      if (overlay && button) overlay->ShowShouZhiDianjiUI(button->transform().position());
      break;
    }
    case 6:
      cells.DelGuidObj();
      ShowGuideMask(true);
      forMarked([&](int r, int c) {
        cells.GuidInstantiate(r, c);
        if (overlay) overlay->ShowShouZhiDianji(GameManage::GetPositionByRowCol(r, c));
      });
      panel();
      break;
    case 7:
      ShowGuideMask(true);
      panel();
      forMarked([&](int r, int c) { cells.GuidInstantiate(r, c); });
      break;
    default:
      break;
  }
}

// During a guide only the swap cells of a type 1 step may move, and none at all between the swap
// and the next step.
bool GameGuideManage::GridCanMove(int row, int col) {
  if (pending_) return true;
  if (checkNextGuide) return false;
  const GuideData* step = Current();
  if (!step) return true;
  return step->guideType == 1 && step->Cell(row, col) == "2";
}

// Called once candies have been swapped. For a type 1 step it clears the overlay at once but
// leaves the advance to CheckNextLevel, so the next step does not appear over a moving board.
void GameGuideManage::CandyChange() {
  const GuideData* step = Current();
  if (!step) return;
  checkNextGuide = true;
  if (step->guideType != 1) return;
  engine::LogMessage("糖果交换");
  ShowGuideMask(false);
  if (GameScene* scene = GameScene::Instance()) engine::StartSequence(*scene, CheckNextLevel());
  if (GameGuide* overlay = GameGuide::Instance()) overlay->HidePanel();
}

// Waits in turn for the board's delay to pass, for flying targets to arrive and for the candies to
// settle, polling every 0.05 s.
engine::Sequence GameGuideManage::CheckNextLevel() {
  engine::Engine& eng = engine::Current();
  co_await engine::WaitForSeconds{0.1};
  while (GameManage::Instance() && eng.clock().time() < GameManage::Instance()->delayTime)
    co_await engine::WaitForSeconds{0.05};
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->UpdateStep();
  while (GameScene::Instance() && GameScene::Instance()->iTargetMoveNum > 0) co_await engine::WaitForSeconds{0.05};
  int busy = 0;
  // Settled means one full pass in which no candy on the grid has GetIsNone false. An absent board
  // counts as settled.
  do {
    busy = 0;
    if (const GameManage* board = GameManage::Instance()) {
      const DataManage& size = DataManage::Instance();
      for (int r = 0; r < size.GribHeight; ++r)
        for (int c = 0; c < size.GribWidth; ++c)
          if (const Candy* candy = board->GetCandy(r, c); candy && !candy->GetIsNone()) ++busy;
    }
    co_await engine::WaitForSeconds{0.05};
  } while (busy != 0);
  // The flag is cleared and the old cells removed before NextStep; afterwards the removal would
  // hit the new step's cells.
  checkNextGuide = false;
  GuideManage::Instance().DelGuidObj();
  NextStep();
  const GameScene* scene = GameScene::Instance();
  engine::LogMessage(" ==== NextStep ==== " + std::to_string(scene ? scene->iTargetMoveNum : 0));
}

// Answers whether the booster may be used, and for the expected one also advances the guide, so
// the next step is already showing when true is returned.
bool GameGuideManage::UseProp(int propIndex) {
  if (pending_) return false;
  const GuideData* step = Current();
  if (!step) return true;
  // The booster number is the step type plus 1: a type 4 step accepts only 5, since 5 - 1 = 4.
  // Numbers outside 4 to 6 are refused during a guide.
  if (step->guideType != propIndex - 1 || propIndex < 4 || propIndex > 6) return false;
  ShowGuideMask(false);
  SetCanvasOrder(PropButton(propIndex), kNormalOrder);
  if (GameGuide* overlay = GameGuide::Instance()) overlay->HidePanel();
  NextStep();
  return true;
}

// Restricts the booster's target to the marked cells of a type 6 step; in other situations it does
// not interfere.
bool GameGuideManage::UseProp2(int row, int col) {
  const GuideData* step = Current();
  if (!step || step->guideType != 6) return true;
  const std::string& cell = step->Cell(row, col);
  return !cell.empty() && cell != "0";
}

void GameGuideManage::PropEnd() {
  if (pending_) return;
  if (GameGuide* overlay = GameGuide::Instance()) overlay->HidePanel();
  NextStep();
}

engine::GameObject* GameGuideManage::PropButton(int propIndex) {
  if (propIndex < 4 || propIndex > 6) return nullptr;
  return engine::Current().Find("Prop" + std::to_string(propIndex));
}

// Accepts null and objects without a canvas, so the result of PropButton can be passed on
// unchecked.
void GameGuideManage::SetCanvasOrder(engine::GameObject* obj, int order) {
  if (!obj) return;
  if (engine::Canvas* canvas = obj->GetComponent<engine::Canvas>()) canvas->sortingOrder = order;
}

void GameGuideManage::ShowGuideMask(bool show) {
  if (GameManage* board = GameManage::Instance())
    if (engine::GameObject* mask = board->GuideMask.get()) mask->SetActive(show);
}

// Reached when there is no guide to play or its last step is done, so a guided level gets its
// booster setup only after the tutorial.
void GameGuideManage::StartLevel() {
  if (GameScene* scene = GameScene::Instance()) scene->InitProp();
}
