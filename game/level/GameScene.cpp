/*
 * Runs one level's scene from load to loss or win. InitGameUI copies the level's target and moves
 * into the counters and opens the intro. InitProp then shuts the play gate, places the start
 * specials one after another and opens the gate again. During play, removals call the target
 * methods, which raise the counters GetGameWinByChange compares, while AddScore raises toScore and
 * OnUpdate walks the shown score after it. Waiting steps are coroutines that close the gate
 * (isInitGame on the board loop) first and reopen it through OpenGate, which refuses once the
 * level is lost.
 */
#include "game/level/GameScene.h"

#include <algorithm>
#include <cctype>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyGameManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/DropManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/gamedata/tables/DataGameObj.h"
#include "game/level/BuyMoveWindow.h"
#include "game/level/ExitGameLianshengWindow.h"
#include "game/level/ExitGameWindow.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneRole.h"
#include "game/level/ReadyGoWindow.h"
#include "game/sdk/AliyunLog.h"

namespace {

// Held per engine rather than in the component, because the flag has to outlive the level scene:
// the map reads it after this controller is gone.
struct GameSceneStatics {
  bool lastGameNewWin = false;
};

}  // namespace

GameScene* GameScene::Instance() { return StaticInstance<GameScene>::Get(); }

bool& GameScene::m_bLastGameNewWin() { return EngineLocal<GameSceneStatics>().lastGameNewWin; }

// Resets what belongs to the player data or is static, since neither starts afresh with a new
// scene component. A bLockChange left true by a finished collection target would otherwise refuse
// swaps in this level.
void GameScene::OnCreate() {
  StaticInstance<GameScene>::Set(this);
  // A collection target completed in an earlier level no longer locks the swaps.
  CandyChange::bLockChange() = false;
  UserData& user = UserData::Instance();
  user.nowStar = 0;
  buyMoveNum = buyMoveNumByCoin = buyMoveNumByAD = 0;
  user.isShowLimitedOfferWindow = false;
}

void GameScene::OnStart() {
  iGameConsumeCoinNum = 0;
  dicBuyPropCount.clear();
  m_bLastGameNewWin() = false;
  CandyChange::bLockChange() = false;

  const int r = engine().random().Range(0, 1000);
  bgmAA = AudioPlayManager::PlayMusic2D(r < 500 ? "bg_music_game1" : "bg_music_game2", 0, 1, true, 0.5f, 0);

  clickWinContinue = false;
  if (engine::GameObject* skip = WinContinueBtn.get()) skip->SetActive(false);
  UserData::Instance().gameWin = false;

  // A missing background is logged and the level goes on with whatever sprites the renderers
  // already have.
  try {
    const auto bg = ResourceManager::Load<engine::Sprite>(kBackground);
    for (engine::SpriteRenderer* renderer : {background1.get(), background2.get(), background3.get()})
      if (renderer) renderer->sprite = bg;
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameScene: no background: ") + e.what());
  }

  if (GameSceneRole* role = GameSceneRole::Instance()) role->PlayAnim("static", "static");

  startTime = std::stoll(AliyunLog::GetNowTime());
  RecordManager::SaveRecord("ShuShu", "game_start_times",
                            RecordManager::GetIntRecord("ShuShu", "game_start_times", 0) + 1);
}

// The comparison with 0 is exact, so even a tiny positive time takes the delayed path. A piece
// without a PoolObject is left alone.
void GameScene::DestroyCandyObject(Candy& obj, float time) {
  PoolObject* pooled = obj.gameObject().GetComponent<PoolObject>();
  if (!pooled) return;
  if (time == 0)
    GameObjectManager::DestroyPoolObject(*pooled);
  else
    EffectManage::ReturnLater(*pooled, time);
}

// Rows below iDownCollectIndex count as collected: with an index of 2, a target piece in row 0 or
// 1 qualifies. The effects play in row index - 1, here row 1, in the piece's own column, wherever
// below the line it stopped.
void GameScene::CheckRemoveTarget4(CandyObj& candy) {
  const LevelManage& level = LevelManage::Instance();
  if (level.iLevelType != 4 || candy.key != target.key || candy.row >= level.iDownCollectIndex) return;
  if (GameManage* board = GameManage::Instance()) board->bCheckCreateTarget = true;
  const int row = level.iDownCollectIndex - 1;
  const int col = candy.col;
  EffectManage* fx = EffectManage::Instance();
  if (fx) fx->PlayJamLianyi(row, col);
  ++iTargetMoveNum;
  ++iTargetNum;
  // Row and column are captured by value because the burst runs 0.7 s later, after the piece's 0.5
  // s removal wait, so it must not read them from the candy.
  Timer::DelayCallBack(0.7f, TimerCallBack(*this, [row, col] {
                         if (EffectManage* e = EffectManage::Instance()) e->PlayJamBaodian(row, col);
                       }));
  // Shrinks the picture to nothing almost at once, while the piece itself stays in the WaitRemove
  // state for its 0.5 s.
  if (engine::SpriteRenderer* sprite = candy.candySprite.get())
    engine::TweenScale(sprite->transform(), engine::Vec3{0, 0, 0}, 0.01);
  candy.SetState(CandyState::WaitRemove, false);
  candy.WaitRemove(true, candy.candyType, 0.5f, false);
}

void GameScene::RemoveTarget3(int /*row*/, int /*col*/, CandyObj& /*candy*/) {
  if (LevelManage::Instance().iLevelType != 3) return;
  ++iTargetNum;
}

// The picture is taken over by move and the position is a copy, so nothing here depends on the
// collectable after the call.
void GameScene::RemoveTarget2(int /*row*/, int /*col*/, CollectObj& /*obj*/, std::shared_ptr<engine::Sprite> picture,
                              engine::Vec3 boardPosition) {
  if (LevelManage::Instance().iLevelType != 2) return;
  collectFlyPicture = std::move(picture);
  collectFlyFrom = boardPosition;
  ++iTargetNum;
}
namespace {

// Level types whose target is a count of pieces reaching the level's target value.
bool CountsTarget(int levelType) { return (levelType >= 4 && levelType <= 8) || levelType == 11; }

}  // namespace

// Needs LevelManage already filled for this level. Only counting types get a goal above 0 here;
// for types 1 to 3 iTargetMaxCount stays 0, which also keeps GetGameWinByChange false for them.
// The refill's target key is set for counting types only.
void GameScene::InitGameUI() {
  TraceNeighbourCall("GameScene::InitGameUI");
  const LevelManage& level = LevelManage::Instance();
  target = level.target;
  iTargetNum = 0;
  iTargetMoveNum = 0;
  iTargetMaxCount = CountsTarget(level.iLevelType) ? level.target.value : 0;
  if (GameManage* board = GameManage::Instance(); board && CountsTarget(level.iLevelType))
    board->sCreateTargetKey = level.target.key;
  // Types 1 to 3 count their goal on the board; any other type plays without a target.
  if (!CountsTarget(level.iLevelType) && (level.iLevelType < 1 || level.iLevelType > 3))
    engine::LogError("GameScene::InitGameUI(): 未处理关卡类型:" + std::to_string(level.iLevelType));

  iMoveNum = level.iMove;
  if (engine::Text* moves = moveText.get()) moves->SetText(std::to_string(iMoveNum));

  const engine::Application& app = engine().app();
  // Height over width: a 1080 x 2400 screen gives 2.22 and the lower bar position of -345, a 1080
  // x 1920 screen gives 1.78 and -290.
  const float aspect = static_cast<float>(app.screenHeight) / static_cast<float>(app.screenWidth);
  if (engine::UIRect* bar = top.get())
    engine::TweenAnchoredPosition(*bar, engine::Vec2{0, aspect > 1.9f ? -345.0f : -290.0f}, 0.01);

  // Waits out the bar's 0.01 s move before copying the position, so the effects' parent lines up
  // with where the counter ends up and not with where it started.
  Timer::DelayCallBack(0.1f, TimerCallBack(*this, [this] {
                         GameManage* board = GameManage::Instance();
                         engine::GameObject* fxParent = board ? board->UIFXObjParent.get() : nullptr;
                         engine::GameObject* to = TargetMoveParent.get();
                         if (fxParent && to) fxParent->transform().SetPosition(to->transform().position());
                       }));
  engine::StartSequence(*this, InitTip());
  InitStar();
}

// The 0.2 s wait comes before the window opens and before targetIcon is read, so the intro shows
// the icon as it stands then.
engine::Sequence GameScene::InitTip() {
  co_await engine::WaitForSeconds(0.2);
  ReadyGoWindow* intro = nullptr;
  try {
    intro = UIManager::OpenUIWindow<ReadyGoWindow>();
  } catch (const std::exception& e) {
    // Without its intro the level still plays.
    engine::LogError(std::string("GameScene::InitTip(): ") + e.what());
    // The intro normally opens the board when it closes. With no intro to close, the board loop
    // has to be told here, or the level would never become playable.
    if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->InitEnd();
    co_return;
  }
  if (!intro) co_return;
  if (engine::Image* image = intro->imgTarget.get()) {
    image->SetSprite(targetIcon ? targetIcon->sprite() : nullptr);
    image->SetNativeSize();
  }
  if (engine::Text* text = intro->txtTarget.get()) text->SetText(std::to_string(iTargetMaxCount));
}

void GameScene::InitStar() {
  UserData::Instance().nowStar = 0;
  if (engine::Image* bar = scoreProgress.get()) bar->SetFillAmount(0);
  for (engine::Image* star : {scoreStar1_1.get(), scoreStar2_1.get(), scoreStar3_1.get()})
    if (star) star->gameObject().SetActive(false);
}

// The loss check matters because the bonus coroutines end here after their waits: a level lost in
// the meantime must keep its gate shut.
void GameScene::OpenGate() {
  if (isLose) return;
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->isInitGame = true;
}

namespace {

void CloseGate() {
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->isInitGame = false;
}

// A plain function with no component at hand, so it takes the random source from the current
// engine. Draws below 500 give the horizontal line special, the others the vertical one.
SkillType DrawLine() { return engine::Current().random().Range(0, 1000) < 500 ? SkillType::SkillH : SkillType::SkillV; }

}  // namespace

// Callers co_await this, so each placement has finished before the next piece is picked and a
// piece already turned shows its new type. Without a candidate it ends at once, with no effect and
// no 0.4 s wait.
engine::Sequence GameScene::PlaceSkill(SkillType type, bool drawLineLate) {
  GameManage* board = GameManage::Instance();
  Candy* picked = board ? board->GetNoneCandy() : nullptr;
  if (!picked) co_return;
  // A handle, not the raw pointer, since the piece may be destroyed during the wait; get() then
  // gives null.
  engine::Handle<Candy> candy(picked);
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayNewPropEff(*picked);
  co_await engine::WaitForSeconds(0.4);
  // With drawLineLate the type passed in is replaced whatever it was, so pass true only when a
  // line special is wanted.
  if (drawLineLate) type = DrawLine();
  Candy* still = candy.get();
  // A piece that left the board or became a special meanwhile is not turned.
  if (!still || still->nowSkillType != SkillType::None) co_return;
  still->ChangeToSkill(type, true, false);
}

// Later calls do nothing, so boosters are consumed and the level entry is logged once per scene.
// The gate shuts here, before the coroutine starts, to leave no moment in which a move could slip
// in.
void GameScene::InitProp() {
  if (isInit) return;
  isInit = true;
  CloseGate();
  AliyunLog::Instance().LevelLog(EMLevelState::enter, 0, dicUsePropCount);
  engine::StartSequence(*this, InitProp1());
}

// Order of placement: chosen boosters 1 to 3, the advert bonus, then the win streak. With three
// boosters, no advert and no streak, and a piece found each time, it takes 0.1 + 0.1 + 3 x 0.4 +
// 0.6 = 2.0 s before the gate opens.
engine::Sequence GameScene::InitProp1() {
  co_await engine::WaitForSeconds(0.1);
  DropManage::Instance().FallingObject();
  co_await engine::WaitForSeconds(0.1);
  UserData& user = UserData::Instance();
  // Set when any bonus applies, even if no piece was found for it. Without one the closing 0.6 s
  // is skipped, but the gate still has to open.
  bool due = false;
  static constexpr EMProps kProps[] = {EMProps::prop1, EMProps::prop2, EMProps::prop3};
  for (int id = 1; id <= 3; ++id) {
    if (!user.GetSelectProp(id)) continue;
    due = true;
    const SkillType type = id == 1 ? DrawLine() : id == 2 ? SkillType::SkillT : SkillType::SkillC;
    co_await PlaceSkill(type);
    // Consumed whether or not a candy was found.
    user.DelUsePropByID(id);
    user.UnSelectProp(id);
    AliyunLog::Instance().PropLog(EMPropsGetLocaltion::none, EMUsePropLocaltion::leveconsume, id, 1, false);
    dicUsePropCount[kProps[id - 1]] = 1;
  }
  if (user.playGameAD) {
    due = true;
    // Cleared before the placement so the advert bonus is used up by this level.
    user.playGameAD = false;
    co_await PlaceSkill(SkillType::SkillC);
  }
  // The streak bonuses add up: a streak of 1 gives a line special, 2 adds SkillT, 3 or more adds
  // SkillC. Difficult levels give none of them.
  if (!UserDataDifficult::Instance().isDifficultLevel) {
    const int streak = user.GetNowWinningStreak();
    if (streak >= 1) {
      due = true;
      co_await PlaceSkill(SkillType::SkillH, true);
    }
    if (streak >= 2) co_await PlaceSkill(SkillType::SkillT);
    if (streak >= 3) co_await PlaceSkill(SkillType::SkillC);
  }
  if (due) co_await engine::WaitForSeconds(0.6);
  OpenGate();
}

// The moves are set to 5, not raised by 5, which fits a purchase made at zero. RefreshMove gets
// false so that reaching 5 this way does not play the five-moves-left animation. buyMoveNum rises
// before AddProp starts because its value picks the bonus.
void GameScene::AddMove() {
  LevelManage::Instance().iMove = 5;
  RefreshMove(false);
  ++buyMoveNum;
  engine::StartSequence(*this, AddProp(buyMoveNum));
  if (GameSceneRole* role = GameSceneRole::Instance()) role->PlayAnim("AddMove", "static");
}

// Takes the purchase number by value, so a later purchase cannot change a bonus already running.
// The tiers add up: purchase 4 places SkillF, a line special and SkillT.
engine::Sequence GameScene::AddProp(int purchase) {
  // The first purchase gives no bonus.
  if (purchase <= 1) co_return;
  CloseGate();
  co_await engine::WaitForSeconds(0.1);
  DropManage::Instance().FallingObject();
  co_await engine::WaitForSeconds(0.1);
  co_await PlaceSkill(SkillType::SkillF);
  if (purchase >= 3) co_await PlaceSkill(DrawLine());
  if (purchase >= 4) co_await PlaceSkill(SkillType::SkillT);
  if (purchase >= 5) co_await PlaceSkill(SkillType::SkillC);
  co_await engine::WaitForSeconds(0.6);
  OpenGate();
}

// The paid flag is set before anything else, so a second callback finds it even while the first
// gift is still being placed.
void GameScene::ADSRewardCallBack() {
  // One gift a level: a repeated payout of the same video places nothing.
  if (adsGiftPaid_) return;
  adsGiftPaid_ = true;
  CloseGate();
  engine::StartSequence(*this, ADSRewad());
  if (GameSceneFX* fx = GameSceneFX::Instance())
    if (engine::GameObject* gift = fx->adsObj.get()) engine().Destroy(*gift);
}

engine::Sequence GameScene::ADSRewad() {
  co_await PlaceSkill(SkillType::SkillC);
  co_await engine::WaitForSeconds(0.6);
  OpenGate();
}

// GetGameWinByChange is true only for counting types, so types 1 to 3 go on to the offer whenever
// the level has not ended.
void GameScene::GameOver() {
  // A level ends once: nothing after its win or loss.
  if (isWin || isLose) return;
  engine::LogMessage(" 没有步数了，游戏结束 ======  购买步数 1" + std::to_string(iTargetMoveNum));
  // The pieces still in flight complete the target: their landing declares the win.
  if (GetGameWinByChange()) return;
  TraceNeighbourCall("GameScene::GameOver");
  engine::LogMessage(" 没有步数了，游戏结束 ======  购买步数 2");
  UIManager::OpenUIWindow<BuyMoveWindow>();
}

// LevelManage's iMove is the real count and iMoveNum a copy for display, so change iMove and then
// call this. The editor write-back must come before the copy, or the edited number would be
// overwritten.
void GameScene::RefreshMove(bool isShow) {
  LevelManage& level = LevelManage::Instance();
  if (bSetMoveNum) {
    if (engine().app().isEditor()) level.iMove = iMoveNum;
    bSetMoveNum = false;
  }
  iMoveNum = level.iMove;
  // Moves used so far: a level loaded with 30 moves and showing 12 gives 18.
  iAliyunUseMoveNum = iAliyunMoveNum - iMoveNum;
  if (engine::Text* moves = moveText.get()) moves->SetText(std::to_string(iMoveNum));
  TraceNeighbourCall("GameScene::RefreshMove");
  if (iMoveNum == 5 && isShow)
    if (GameSceneFX* fx = GameSceneFX::Instance()) fx->Play5MoveAnim();
}

// The clock runs only while no move is left. When BackKey returns true the score bar does not
// advance in this frame.
void GameScene::OnUpdate() {
  if (iMoveNum <= 0) fPlayTime += static_cast<float>(engine().clock().deltaTime());
  if (BackKey()) return;
  StepScoreBar();
}

// With no normal window open, the key offers to quit; otherwise it closes the top one. The
// editor's Q key opens ExitGameWindow whatever the scene name is, while the Android key chooses
// the window by scene.
bool GameScene::BackKey() {
  const engine::Input& input = engine().System<engine::Input>();
  if (!input.anyKeyDown()) return false;
  const engine::Application& app = engine().app();
  const bool back = app.platform == engine::PlatformKind::Android && input.GetKeyDown(engine::KeyCode::Escape);
  const bool editorKey = app.isEditor() && input.GetKeyDown(engine::KeyCode::Q);
  if (!back && !editorKey) return false;
  const bool ended = isWin || isLose;
  if (UIManager::GetNormalUICount() < 1) {
    // An ended level is not quit (and so not lost a second time).
    if (ended) return false;
    if (editorKey || ApplicationManager::SceneName() == ApplicationManager::GameScene)
      UIManager::OpenUIWindow<ExitGameWindow>();
    else
      UIManager::OpenUIWindow<ExitGameLianshengWindow>();
    return false;
  }
  UIWindowBase* topWindow = UIManager::UIStackManager().GetLastUI(UIType::Normal);
  const std::string name = topWindow ? topWindow->UIName() : std::string();
  // These windows swallow the key and stay open, and they are the only case that returns true.
  if (name == "TreasureChestWindow" || name == "GameShopWindow" || name == "JinzhuEndWindow") return true;
  // The result windows of an ended level stay.
  if (ended && (name == "WinWindow" || name == "RePlayWindow")) return false;
  UIManager::CloseLastUI(UIType::Normal);
  return false;
}

float GameScene::ScoreFill(int score, int s1, int s2, int s3) {
  // A segment divides only when its span is positive, so thresholds that do not rise never give a value
  // outside 0..1.
  auto segment = [score](float start, float share, int from, int to) {
    if (to <= from) return start + share;
    return start + share * static_cast<float>(score - from) / static_cast<float>(to - from);
  };
  float fill = 0;
  if (score >= s3)
    fill = 1;
  else if (score >= s2)
    fill = segment(0.567f, 0.433f, s2, s3);
  else if (score >= s1)
    fill = segment(0.354f, 0.213f, s1, s2);
  else
    fill = segment(0, 0.354f, 0, s1);
  return std::clamp(fill, 0.0f, 1.0f);
}

// The step is per frame, not per second, and min stops it at toScore: a gain of 180 takes 23
// frames at 8 a frame, or a single frame once the level is won.
void GameScene::StepScoreBar() {
  if (nowScore >= toScore) return;
  nowScore = std::min(toScore, nowScore + (isWin ? 500 : 8));
  const LevelManage& level = LevelManage::Instance();
  const int thresholds[] = {level.levelMasteryScore1, level.levelMasteryScore2, level.levelMasteryScore3};
  if (engine::Image* bar = scoreProgress.get())
    bar->SetFillAmount(ScoreFill(nowScore, thresholds[0], thresholds[1], thresholds[2]));
  engine::Image* stars[] = {scoreStar1_1.get(), scoreStar2_1.get(), scoreStar3_1.get()};
  UserData& user = UserData::Instance();
  // Every threshold is tested on each step, because a step of 500 can pass more than one. nowStar
  // only rises here, and the activeSelf test keeps a lit star from playing its animation again.
  for (int k = 0; k < 3; ++k) {
    if (nowScore < thresholds[k]) continue;
    user.nowStar = std::max(user.nowStar, k + 1);
    if (stars[k] && !stars[k]->gameObject().activeSelf()) LightStar(*stars[k]);
  }
}

void GameScene::LightStar(engine::Image& star) {
  star.gameObject().SetActive(true);
  engine::Transform& t = star.transform();
  engine::TweenScale(t, 3.5f, 0.22);
  // The tween finishes later, when the star may already be gone with its scene, so the callback
  // holds a handle and checks it before use.
  engine::Handle<engine::Image> lit(&star);
  engine::TweenScale(t, 1.0f, 0.2).SetDelay(0.08).OnComplete([lit] {
    engine::Image* s = lit.get();
    if (!s) return;
    AudioPlayManager::PlaySFX2D("score_star");
    try {
      engine::GameObject& fx = GameObjectManager::CreateGameObject(kStarEffect, &s->gameObject());
      fx.transform().SetLocalPosition({0, 0, 0});
      fx.transform().SetLocalScale({1, 1, 1});
      // The effect is destroyed after 1 s; the surrounding catch keeps a failed effect from
      // disturbing the lit star.
      s->engine().Destroy(fx, 1);
    } catch (const std::exception& e) {
      engine::LogError(std::string("GameScene: ") + e.what());
    }
  });
}

// Uses >= because types 5, 6 and 7 go on counting past the goal. The test for a goal above 0 stops
// a level without one from counting as complete at 0 of 0.
bool GameScene::GetGameWinByChange() {
  return CountsTarget(LevelManage::Instance().iLevelType) && iTargetMaxCount > 0 && iTargetNum >= iTargetMaxCount;
}

void GameScene::RefreshTarget1(bool /*isInit*/) { TraceNeighbourCall("GameScene::RefreshTarget1"); }

// Special scores scale with the board's removeIndex: at 3, SkillT adds 360 and a plain removal
// with score 0 adds 90. A plain removal with its own score, say 50, adds exactly 50. Without a
// board the index is 0 and only such a given score adds anything.
void GameScene::AddScore(SkillType skillType, int score) {
  const GameManage* board = GameManage::Instance();
  const int index = board ? board->removeIndex : 0;
  switch (skillType) {
    case SkillType::SkillF:
      toScore += 60 * index;
      break;
    case SkillType::SkillH:
    case SkillType::SkillV:
      toScore += 90 * index;
      break;
    case SkillType::SkillT:
      toScore += 120 * index;
      break;
    case SkillType::SkillC:
      toScore += 300 * index;
      break;
    default:
      toScore += score != 0 ? score : 30 * index;
  }
  // The player data receives the full toScore at once, ahead of the bar, which is still counting
  // up.
  UserData::Instance().SetScore(toScore, LevelManage::Instance().levelMasteryScore3);
}

namespace {

std::string IconOf(const std::string& key) {
  return DataGameObj::Instance().GetContentByKeyAndType(key, GameObjType::s_ResName2);
}

}  // namespace

// Shared by types 5 to 8 and 11; the caller has already checked the level type. The count rises
// before the comparison, so with a goal of 20 the 20th hit itself locks the swaps.
void GameScene::CountTarget(const std::string& icon) {
  if (GameManage* board = GameManage::Instance()) board->bCheckCreateTarget = true;
  ++iTargetNum;
  ++iTargetMoveNum;
  if (iTargetNum >= iTargetMaxCount) CandyChange::bLockChange() = true;
  targetIcons.push_back(icon);
}

void GameScene::CheckRemoveTarget5(CandyObj& candy) {
  if (LevelManage::Instance().iLevelType != 5 || candy.key != target.key) return;
  AudioPlayManager::PlaySFX2D("obj_animal_out");
  CountTarget(IconOf(candy.key));
}

void GameScene::RemoveTarget6(engine::GameObject& strawberry) {
  if (LevelManage::Instance().iLevelType != 6) return;
  AudioPlayManager::PlaySFX2D("obj_cherry_out");
  // The object is only destroyed here; its icon comes from the fixed key "CM", so nothing is read
  // from it afterwards.
  strawberry.engine().Destroy(strawberry);
  CountTarget(IconOf("CM"));
}

void GameScene::CheckRemoveTarget7(CandyObj& candy) {
  // Only a fish-box level counts fish.
  if (LevelManage::Instance().iLevelType != 7) return;
  AudioPlayManager::PlaySFX2D("obj_fish_out");
  CountTarget(IconOf(candy.key));
}

// Stops at the goal, unlike types 5 to 7: once the target is complete, further pieces make no
// sound, add no count and fly no icon.
void GameScene::CheckRemoveTarget8(CandyObj& candy) {
  if (LevelManage::Instance().iLevelType != 8 || iTargetNum >= iTargetMaxCount) return;
  AudioPlayManager::PlaySFX2D("obj_bread_out", true);
  CountTarget(IconOf(candy.key));
}

void GameScene::CheckRemoveTarget11(CandyObj& /*candy*/) {
  if (LevelManage::Instance().iLevelType != 11 || iTargetNum >= iTargetMaxCount) return;
  AudioPlayManager::PlaySFX2D("target_fly", true);
  std::string name = target.key;
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  // The path is built from the level's target key, not from the removed candy, so every icon flown
  // on such a level has the same picture.
  CountTarget(std::string(CandyObj::kSpriteFolder) + name);
}

int GameScene::GetTarget7Num() const { return target.value - iTargetNum - iTargetMoveNum; }

void GameScene::CameraShaker(float magnitude, float roughness, float fadeOutTime) {
  if (isWin) return;
  if (engine::CameraShake* shaker = engine::CameraShake::Find("Main Camera"))
    shaker->ShakeOnce(magnitude, roughness, 0, fadeOutTime);
}
