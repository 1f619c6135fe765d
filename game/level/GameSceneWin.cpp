// The win sequence: the celebration, the win's interstitial, the settle check, the bonus phase (moves left
// turned into line specials, every special fired, the board settled) and its end in the win window.

#include <exception>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Graphic.h"
#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/DropManage.h"
#include "game/board_rules/RemoveManage.h"
#include "game/framework/audio/AudioAsset.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/TipWinWindow.h"
#include "game/level/WinWindow.h"
#include "game/sdk/AdsSdkMgr.h"

namespace {

// Carries a level from its met goal to the win window. GameWin opens the celebration, and
// TipWinEnd starts CheckCandyNone, which waits for the board to come to rest and then awaits
// FlyTarget. That sequence turns the remaining moves into specials, fires them through FireScan
// and ends in PlayWin. The board can change at each wait, so it is looked up again afterwards.
// WinContinue only sets clickWinContinue, which the bonus steps poll to stop early, and two time
// limits keep an unsettled board from holding up the win.
constexpr int kMoveBonus = 3120;
constexpr int kSpecialLeftBonus = 120;
constexpr double kDelayTime = 0.05;

void GravityAndShake() {
  DropManage::Instance().FallingObject();
  RemoveManage::Instance().ChckShakeRemove();
}

bool IsH(SkillType t) { return t == SkillType::SkillH; }
bool IsV(SkillType t) { return t == SkillType::SkillV; }
// Used for the third scan, after the two line scans, so it picks up the other kinds of special and
// any line special those scans passed by.
bool IsAny(SkillType t) { return t != SkillType::None; }

}  // namespace

void GameScene::GameWin() {
  // A level ends once: a lost (or quit) level cannot still win.
  if (isWin || isLose) return;
  engine::LogMessage("GameScene::GameWin()");
  // Set before the window opens. Icons that land later can call GameWin again, and the test above
  // then turns them away.
  isWin = true;
  TipWinWindow* tip = nullptr;
  try {
    tip = UIManager::OpenUIWindow<TipWinWindow>();
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameScene: the celebration did not open: ") + e.what());
  }
  if (bgmAA) bgmAA->Stop();
  // Without its celebration the sequence still goes on.
  if (!tip) TipWinEnd();
}

void GameScene::TipWinEnd() {
  // A second call would start a second sequence, and both would spend the same moves.
  if (tipWinEnded_) return;
  tipWinEnded_ = true;
  RecordManager::SaveRecord("ShuShu", "game_win_times", RecordManager::GetIntRecord("ShuShu", "game_win_times", 0) + 1);
  engine::StartSequence(*this, CheckCandyNone());
  if (GameSceneRole* role = GameSceneRole::Instance()) role->PlayAnim("succeed", "static");
}

engine::Sequence GameScene::CheckCandyNone() {
  try {
    // If the ad call throws, the error is logged and the bonus still follows.
    if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowInterstitial(EMAdLocaltion::InterstitialWin);
  } catch (const std::exception& e) {
    engine::LogError(std::string("Exception AdsSdkMgr.Instance.ShowInterstitial ") + e.what());
  }
  co_await engine::WaitForSeconds(0.1);
  const double giveUp = engine().clock().time() + kWinSettleCap;
  for (;;) {
    GravityAndShake();
    const GameManage* board = GameManage::Instance();
    if (!board || board->CheckNone(false)) break;
    // The small margin lets a clock that misses the limit only by rounding count as having reached
    // it.
    if (engine().clock().time() >= giveUp - 1e-6) {
      engine::LogError("GameScene::CheckCandyNone(): the board did not settle in 30 s; the bonus starts");
      break;
    }
    co_await engine::WaitForSeconds(0.2);
  }
  co_await FlyTarget();
}

engine::Sequence GameScene::FlyTarget() {
  engine::LogMessage("GameScene::FlyTarget()");
  if (engine::GameObject* skip = WinContinueBtn.get()) skip->SetActive(true);
  // Worked out before the loop below spends iMoveNum. With 25 moves, one purchase of 5 and 4 left
  // over, 25 + 5 - 4 = 26 were used.
  iAliyunUseMoveNum = iAliyunMoveNum + 5 * buyMoveNum - iMoveNum;

  while (iMoveNum > 0) {
    // Lowered before the skip test, so that each move is paid once. With 5 left and a skip in the
    // first turn the bonus is 3120 + 4 * 3120 = 15600, the same as five full turns.
    --iMoveNum;
    if (engine::Text* moves = moveText.get()) moves->SetText(std::to_string(iMoveNum));
    AddScore(SkillType::None, kMoveBonus);
    // Changes nothing when no candy qualifies; the move has been paid for all the same.
    FlyTarget2();
    if (clickWinContinue) {
      // The moves still left are worth as much unconverted.
      if (iMoveNum > 0) AddScore(SkillType::None, iMoveNum * kMoveBonus);
      PlayWin();
      co_return;
    }
    co_await engine::WaitForSeconds(kDelayTime);
  }

  bool skipped = false;
  for (bool (*fires)(SkillType) : {&IsH, &IsV, &IsAny}) {
    // The flag lives in this coroutine's frame, which outlasts the awaited scan, so the reference
    // stays valid across the scan's waits.
    co_await FireScan(fires, skipped);
    if (skipped) {
      PlayWin();
      co_return;
    }
  }
  GravityAndShake();
  co_await engine::WaitForSeconds(kDelayTime);

  // Fires what the scans left behind them until one whole pass sees every candy idle and no special.
  const double giveUp = engine().clock().time() + kWinSettleCap;
  bool isNone = false;
  for (bool first = true;; first = false) {
    if (clickWinContinue || (!first && isNone)) break;
    if (engine().clock().time() >= giveUp - 1e-6) {
      engine::LogError("GameScene::FlyTarget(): the board did not settle in 30 s; the win ends");
      break;
    }
    GameManage* board = GameManage::Instance();
    if (!board) break;
    RemoveManage::Instance().WinCheckRemove();
    GravityAndShake();
    bool clear = true;
    const DataManage& size = DataManage::Instance();
    for (int r = 0; r < size.GribHeight; ++r)
      for (int c = 0; c < size.GribWidth; ++c) {
        Candy* candy = board->GetCandy(r, c);
        if (!candy) continue;
        if (!candy->GetIsNone()) {
          clear = false;
        } else if (candy->nowSkillType != SkillType::None) {
          // The special is only marked here. Clearing the flag below asks for another pass, which
          // begins with WinCheckRemove.
          candy->isLock = false;
          candy->SetState(CandyState::WaitRemove);
          clear = false;
        }
      }
    isNone = clear;
    isWinEnd = true;
    co_await engine::WaitForSeconds(0.1);
  }
  PlayWin();
}

// Walks the grid once and fires one matching special at a time. Candies may shift during the wait,
// so a special that moves into a cell already visited is left for a later scan. The skip is tested
// before each cell and reported through the reference, since the sequence returns no value.
engine::Sequence GameScene::FireScan(bool (*fires)(SkillType), bool& skipped) {
  const DataManage& size = DataManage::Instance();
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c) {
      if (clickWinContinue) {
        skipped = true;
        co_return;
      }
      GameManage* board = GameManage::Instance();
      Candy* candy = board ? board->GetCandy(r, c) : nullptr;
      if (!candy || !fires(candy->nowSkillType)) continue;
      candy->SetState(CandyState::WaitRemove);
      RemoveManage::Instance().CheckRemove();
      GravityAndShake();
      co_await engine::WaitForSeconds(0.1);
    }
}

void GameScene::FlyTarget2() {
  Candy* candy = GetWinRandomCandy();
  if (!candy) return;
  if (engine::GameObject* parent = TargetMoveParent.get()) {
    try {
      // Decoration only: if the effect cannot be made, the candy is still changed below.
      engine::GameObject& fx = GameObjectManager::CreateGameObject(kChangeSkillByWin, parent);
      fx.transform().SetLocalScale({1, 0.1f, 0});
      fx.transform().SetPosition(candy->transform().position());
      engine().Destroy(fx, 0.8);
    } catch (const std::exception& e) {
      engine::LogError(std::string("GameScene::FlyTarget2(): ") + e.what());
    }
  }
  const int r = engine().random().Range(0, 100);
  // Up to 49 gives SkillH and 50 or more SkillV, an even split as long as Range leaves out its
  // upper end.
  candy->ChangeToSkill(r <= 49 ? SkillType::SkillH : SkillType::SkillV, false, false);
}

// Chooses among idle candies of type 5 or lower that hold no special and were not chosen before.
// The flag set on the choice keeps a later move from picking the same candy again. Returns null
// when none is left.
Candy* GameScene::GetWinRandomCandy() {
  randomCandyList.clear();
  const GameManage* board = GameManage::Instance();
  if (!board) return nullptr;
  const DataManage& size = DataManage::Instance();
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c) {
      Candy* candy = board->GetCandy(r, c);
      if (candy && !candy->isWinRandomCandy && candy->nowSkillType == SkillType::None && candy->GetIsNone() &&
          candy->candyType <= 5)
        randomCandyList.push_back(candy);
    }
  Candy* picked = nullptr;
  if (!randomCandyList.empty()) {
    picked = randomCandyList[static_cast<size_t>(engine().random().Range(0, static_cast<int>(randomCandyList.size())))];
    picked->isWinRandomCandy = true;
  }
  // The list holds plain pointers to candies, so it is emptied before the board can change.
  randomCandyList.clear();
  return picked;
}

void GameScene::PlayWin() {
  // Specials that a skip or the time limit left unfired are paid for here, ahead of the star test
  // that reads toScore.
  if (const GameManage* board = GameManage::Instance()) {
    const DataManage& size = DataManage::Instance();
    for (int r = 0; r < size.GribHeight; ++r)
      for (int c = 0; c < size.GribWidth; ++c)
        if (const Candy* candy = board->GetCandy(r, c); candy && candy->nowSkillType != SkillType::None)
          AddScore(SkillType::None, kSpecialLeftBonus);
  }
  if (engine::GameObject* skip = WinContinueBtn.get()) skip->SetActive(false);
  const LevelManage& level = LevelManage::Instance();
  UserData& user = UserData::Instance();
  // Tested from the highest limit down. With limits of 10000, 20000 and 30000, a score of 25000
  // fails the first test and gets 2 stars. Below the lowest limit nowStar keeps its earlier value.
  if (toScore >= level.levelMasteryScore3)
    user.nowStar = 3;
  else if (toScore >= level.levelMasteryScore2)
    user.nowStar = 2;
  else if (toScore >= level.levelMasteryScore1)
    user.nowStar = 1;
  try {
    UIManager::OpenUIWindow<WinWindow>();
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameScene::PlayWin(): ") + e.what());
  }
}

void GameScene::WinContinue() {
  engine::LogMessage("GameScene::WinContinue()");
  // The running sequence sees this at its next test, so the win window opens after the current
  // wait and not inside this call.
  clickWinContinue = true;
  if (engine::GameObject* skip = WinContinueBtn.get()) skip->SetActive(false);
  if (GameSceneProp* prop = GameSceneProp::Instance()) prop->SetDebug(false);
}

void GameScene::RegisterWinTemplates(engine::Assets& assets) {
  RegisterTipWinTemplates(assets);
  RegisterWinWindowTemplates(assets);
  assets.RegisterTemplate(kChangeSkillByWin, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    return eng.CreateObject("ChangeSkillByWin", parent);
  });
}
