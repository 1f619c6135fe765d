/*
 * Turns taps on the booster bar into a selected booster, then a tap on the board into removed
 * pieces. OnClickProp sets the selection flags; UseProp picks the piece and hands it to UseProp4
 * or UseProp5, which raise an in-use flag, charge the user and start a timed sequence. That
 * sequence clears the flags, drops the mask and calls HidePropTip, whose Refresh redraws counts
 * from UserData. The flags are the shared state: a booster stays selected and in use until its
 * sequence releases it, and both taps and board hits are refused meanwhile.
 */
#include "game/level/GameSceneProp.h"

#include <string>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyManage.h"
#include "game/board/GameManage.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/board_rules/RemoveManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/PoolObject.h"
#include "game/framework/tables/DataManage.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/BuyPropWindow.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/sdk/AliyunLog.h"

namespace {

// Ordered by id without gaps, because Info indexes it with id - 4. The row for 4 means locked at 6
// passed levels, unlocked at 7, and free on select level 8.
constexpr GameSceneProp::PropInfo kProps[] = {
    {4, 6, 8, "prop_hammer"},
    {5, 11, 13, "prop_brush"},
    {6, 16, 18, "prop_glove"},
};

// Skips objects already in the wanted state and accepts null, so callers can pass unset handles
// straight through.
void Show(engine::GameObject* obj, bool on) {
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

EMProps PropKey(int id) {
  switch (id) {
    case 4:
      return EMProps::prop4;
    case 5:
      return EMProps::prop5;
    default:
      return EMProps::prop6;
  }
}

// Without a level scene the use goes uncounted; the booster itself still works.
void CountUse(int id) {
  if (GameScene* scene = GameScene::Instance()) ++scene->dicUsePropCount[PropKey(id)];
}

LanguageENKey TipTitle(int id) {
  return id == 4   ? LanguageENKey::PropUnlock_info_name_text_4
         : id == 5 ? LanguageENKey::PropUnlock_info_name_text_5
                   : LanguageENKey::PropUnlock_info_name_text_6;
}

LanguageENKey TipText(int id) {
  return id == 4   ? LanguageENKey::PropUnlock_info_text_4
         : id == 5 ? LanguageENKey::PropUnlock_info_text_5
                   : LanguageENKey::PropUnlock_info_text_6;
}

// An effect copy under the board's effect parent, or none when the template or the parent is missing.
engine::GameObject* CreateEffect(const char* path) {
  GameManage* board = GameManage::Instance();
  engine::GameObject* parent = board ? board->FXObjParent.get() : nullptr;
  // CreateGameObject reports failure by throwing. Catching it here lets the booster finish its
  // work without a visual, so callers must test for null.
  try {
    return &GameObjectManager::CreateGameObject(path, parent);
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameSceneProp: ") + e.what());
    return nullptr;
  }
}

}  // namespace

// Out-of-range ids are clamped to the nearest row, so 2 reads booster 4's row and 9 reads booster
// 6's, never outside the table.
const GameSceneProp::PropInfo& GameSceneProp::Info(int id) { return kProps[id < 4 ? 0 : id > 6 ? 2 : id - 4]; }

// The count tells two lives of one pooled object apart; a piece without a PoolObject reports 0
// each time, so it compares equal to itself.
uint64_t RecycleOf(const Candy& candy) {
  const PoolObject* pool = candy.gameObject().GetComponent<PoolObject>();
  return pool ? pool->recycleCount() : 0;
}

// A live handle is not enough, since a pooled object can return as another piece. The active flag
// catches a parked object, the recycle count a reused one, and the board lookup a piece no longer
// held by its cell.
bool SamePiece(const engine::Handle<Candy>& candy, uint64_t recycle) {
  const Candy* c = candy.get();
  if (!c || !c->gameObject().activeSelf() || RecycleOf(*c) != recycle) return false;
  const GameManage* board = GameManage::Instance();
  return board && board->GetCandy(c->row, c->col) == c;
}

GameSceneProp* GameSceneProp::Instance() { return StaticInstance<GameSceneProp>::Get(); }

void GameSceneProp::OnCreate() { StaticInstance<GameSceneProp>::Set(this); }

// Lock looks depend on the levels passed and are set only here, while Refresh, which may run many
// times, handles counts and the free badge from the select level.
void GameSceneProp::OnStart() {
  Refresh();
  for (int id = 4; id <= 6; ++id) Show(LooksOf(id).select, false);
  const int passed = UserData::Instance().GetUserLevel();
  for (int id = 4; id <= 6; ++id) {
    const Looks looks = LooksOf(id);
    const bool unlocked = passed > Info(id).unlockAbove;
    Show(looks.lock, !unlocked);
    Show(looks.unlock, unlocked);
  }
  // The handle is stored because OnDestroy must remove this same registration.
  refreshHandle_ = EventHandle(*this, &GameSceneProp::RefreshProp);
  GlobalEvent::AddEvent(GameEventEnum::RefreshProp, refreshHandle_);
  Show(debugObj.get(), false);
}

void GameSceneProp::OnDestroy() {
  // The handle is empty if OnStart never ran, and then there is nothing to unregister.
  if (refreshHandle_) GlobalEvent::RemoveEvent(GameEventEnum::RefreshProp, refreshHandle_);
}

// Gathers one booster's widgets so the other methods can loop over ids. The pointers are plain and
// may be null, so take them fresh for each use and don't keep them across a wait.
GameSceneProp::Looks GameSceneProp::LooksOf(int id) const {
  switch (id) {
    case 4:
      return {Prop4Lock.get(), Prop4UnLock.get(),    Prop4UnLock2.get(), prop4NumObj.get(),
              prop4Add.get(),  prop4SelectObj.get(), prop4Num.get()};
    case 5:
      return {Prop5Lock.get(), Prop5UnLock.get(),    Prop5UnLock2.get(), prop5NumObj.get(),
              prop5Add.get(),  prop5SelectObj.get(), prop5Num.get()};
    default:
      return {Prop6Lock.get(), Prop6UnLock.get(),    Prop6UnLock2.get(), prop6NumObj.get(),
              prop6Add.get(),  prop6SelectObj.get(), prop6Num.get()};
  }
}

// Returns a reference to the flag itself, so assigning to Selected(id) changes the field.
bool& GameSceneProp::Selected(int id) { return id == 4 ? selectProp4 : id == 5 ? selectProp5 : selectProp6; }
bool& GameSceneProp::InUse(int id) { return id == 4 ? inUseProp4 : id == 5 ? inUseProp5 : inUseProp6; }

engine::GameObject* GameSceneProp::PropButton(int id) const {
  return id == 4 ? Prop4.get() : id == 5 ? Prop5.get() : id == 6 ? Prop6.get() : nullptr;
}

engine::Canvas* GameSceneProp::PropCanvas(int id) const {
  engine::GameObject* button = PropButton(id);
  return button ? button->GetComponent<engine::Canvas>() : nullptr;
}

void GameSceneProp::SetOrder(int id, int order) {
  if (engine::Canvas* canvas = PropCanvas(id)) canvas->sortingOrder = order;
}

// The free level overrides the count: on select level 8 booster 4 shows only its badge, while
// booster 5 still shows its number, or the add mark at 0.
void GameSceneProp::Refresh() {
  UserData& user = UserData::Instance();
  const int level = user.GetUserSelectLevel();
  for (int id = 4; id <= 6; ++id) {
    const Looks looks = LooksOf(id);
    const int count = user.GetUserPropByID(id);
    if (looks.num) looks.num->SetText(std::to_string(count));
    Show(looks.numObj, count > 0);
    Show(looks.add, count <= 0);
    if (level == Info(id).freeLevel) {
      Show(looks.numObj, false);
      Show(looks.add, false);
      Show(looks.badge, true);
    } else {
      Show(looks.badge, false);
    }
  }
}

void GameSceneProp::RefreshProp(const ObjectArray& /*args*/) { Refresh(); }

void GameSceneProp::OnClickProp4() { OnClickProp(4); }
void GameSceneProp::OnClickProp5() { OnClickProp(5); }
void GameSceneProp::OnClickProp6() { OnClickProp(6); }

// The order of checks matters: tutorial and touch gates come first, then the other boosters, then
// the purchase, and only then cancel or select. A tap therefore never opens the purchase window
// while another booster is selected.
void GameSceneProp::OnClickProp(int id) {
  GameGuideManage& guide = GameGuideManage::Instance();
  // Booster 6 waits for a still board before anything, booster 5 only before it selects.
  if (id == 6 && !CanClickProp()) return;
  if (!guide.UseProp(id)) return;
  const bool canTouch = CandyChange::Instance().isCanTouch();
  if (!canTouch) return;
  for (int other = 4; other <= 6; ++other)
    if (other != id && Selected(other)) return;
  // From the hit until the sequence releases it, a booster can be neither cancelled nor selected
  // again.
  if (InUse(id)) return;

  UserData& user = UserData::Instance();
  // With none owned on select level 8, booster 4 goes on to selection because it is free there,
  // while booster 5 opens the purchase window.
  if (user.GetUserPropByID(id) <= 0 && !guide.isGuide && user.GetUserSelectLevel() != Info(id).freeLevel) {
    AudioPlayManager::PlaySFX2D("button");
    OpenBuyProp(id);
    return;
  }
  const Looks looks = LooksOf(id);
  // The loop above has ruled out the other two, so the selected booster is this one and a second
  // tap cancels it. HidePropTip also brings back the count hidden at selection.
  if (selectProp) {
    selectProp = false;
    Selected(id) = false;
    SetOrder(id, kRestOrder);
    Show(propMask.get(), false);
    HidePropTip();
    return;
  }
  const GameScene* scene = GameScene::Instance();
  if ((scene && scene->isWin) || !CandyChange::Instance().isCanTouch()) return;
  if (id == 5 && !CanClickProp()) return;
  Selected(id) = true;
  selectProp = true;
  // During the tutorial neither the mask, the tip nor the sorting order is touched here; only the
  // count and add marks are hidden.
  if (!guide.isGuide) {
    SetOrder(id, kSelectedOrder);
    Show(propMask.get(), true);
    Show(looks.numObj, false);
    Show(looks.select, true);
    ShowPorpTip(id);
  } else {
    Show(looks.numObj, false);
    Show(looks.add, false);
  }
}

void GameSceneProp::OpenBuyProp(int id) {
  // The window is delivered through a callback, so the id is captured by value and does not depend
  // on this call still running.
  UIManager::OpenUIAsync<BuyPropWindow>([id](UIWindowBase& window, const ObjectArray&) {
    if (auto* buy = dynamic_cast<BuyPropWindow*>(&window)) buy->InitBuyProp(id);
  });
}

void GameSceneProp::ShowPorpTip(int propid) {
  // Must stay ahead of the icon lookup: propid - 4 indexes an array of three sprites.
  if (propid < 4 || propid > 6) return;
  if (engine::Image* icon = propTipIcon.get()) icon->SetSprite(propTipImg[static_cast<size_t>(propid - 4)]);
  if (engine::Text* title = propTipTitle.get()) title->SetText(LanguageManager::GetTextByKey(TipTitle(propid)));
  if (engine::Text* text = propTipText.get()) text->SetText(LanguageManager::GetTextByKey(TipText(propid)));
  Show(propTip.get(), true);
}

// Does more than hide the tip: it clears every select look and refreshes the counts, so it is the
// last step of both a cancel and a release.
void GameSceneProp::HidePropTip() {
  for (int id = 4; id <= 6; ++id) Show(LooksOf(id).select, false);
  Show(propTip.get(), false);
  Refresh();
}

// One piece that is not idle blocks the whole board, whereas empty cells do not. GetIsNone being
// true means idle here, not absent. Without a board nothing blocks.
bool GameSceneProp::CanClickProp() const {
  const GameManage* board = GameManage::Instance();
  if (!board) return true;
  const DataManage& data = DataManage::Instance();
  for (int r = 0; r < data.GribHeight; ++r)
    for (int c = 0; c < data.GribWidth; ++c)
      if (const Candy* candy = board->GetCandy(r, c); candy && !candy->GetIsNone()) return false;
  return true;
}

// Acts on the frame the pointer is released. It expects a booster to be selected already, since
// the id falls back to 4 when neither 5 nor 6 is.
void GameSceneProp::UseProp() {
  TraceNeighbourCall("GameSceneProp::UseProp");
  const engine::Input& input = engine().System<engine::Input>();
  if (!input.pointerUp()) return;
  if (!CandyChange::Instance().isCanTouch() || inUseProp4 || inUseProp5 || inUseProp6) return;
  const engine::Vec2 at = input.pointerPosition();
  Candy* candy = CandyManage::CandyTouchChecker({at.x, at.y, 0});
  SelectCandy = candy;
  if (!candy || !candy->GetIsNone()) return;
  const int id = selectProp6 ? 6 : selectProp5 ? 5 : 4;
  // The piece is asked first, so the tutorial's UseProp2 hears only of pieces this booster can
  // hit.
  if (!candy->IsCanProp(id) || !GameGuideManage::Instance().UseProp2(candy->row, candy->col)) return;
  if (id == 4)
    UseProp4(*candy);
  else
    UseProp5(*candy, id == 5 ? 1 : 2);
  AudioPlayManager::PlaySFX2D(Info(id).sound);
}

// The flag, the charge and the count are settled at once, while the hit lands 0.5 s later in
// RemoveCandy. The booster stays spent even if the piece is gone by then.
void GameSceneProp::UseProp4(Candy& candy) {
  GameGuideManage& guide = GameGuideManage::Instance();
  guide.PropEnd();
  inUseProp4 = true;
  engine::LogMessage(" 使用技能 4");
  AliyunLog::Instance().PropLog(EMPropsGetLocaltion::none, EMUsePropLocaltion::leveconsume, 4, 1, false);
  engine::Handle<engine::GameObject> fx;
  if (engine::GameObject* obj = CreateEffect(prop4FXObj)) {
    obj->transform().SetPosition(candy.transform().position());
    fx = obj;
  }
  // The recycle count is taken now, so that after the wait SamePiece can tell this piece from a
  // later one in the same object.
  engine::StartSequence(*this, RemoveCandy(engine::Handle<Candy>(&candy), RecycleOf(candy), fx));
  UserData& user = UserData::Instance();
  if (!guide.isGuide && user.GetUserSelectLevel() != Info(4).freeLevel) user.DelUsePropByID(4);
  Refresh();
  CountUse(4);
}

// Hits after 0.5 s, releases the booster in the same step, and destroys the effect 0.4 s later,
// 0.9 s in all. Everything needed after a wait is passed by value or as a handle, because the
// piece or effect may vanish in between.
engine::Sequence GameSceneProp::RemoveCandy(engine::Handle<Candy> candy, uint64_t recycle,
                                            engine::Handle<engine::GameObject> fx) {
  co_await engine::WaitForSeconds(kHammerWait);
  // A piece that left the board or went back to its pool meanwhile is not touched: the cell's new piece was
  // never hit.
  if (SamePiece(candy, recycle)) {
    Candy& piece = *candy.get();
    // This kind of piece borrows a colour from a neighbour whose candyType is 0 to 5. With three
    // such neighbours the pick is index 0, 1 or 2; with none, no draw is made from the shared
    // generator.
    if (piece.nowSkillType == SkillType::SkillC) {
      std::vector<Candy*> colours;
      for (Candy* n : {piece.GetLeftCandy(false, true), piece.GetRightCandy(false, true), piece.GetUpCandy(false, true),
                       piece.GetDownCandy(false, true)})
        if (n && n->candyType >= 0 && n->candyType <= 5) colours.push_back(n);
      piece.SetState(CandyState::WaitRemove);
      if (!colours.empty()) {
        const int pick = engine().random().Range(0, static_cast<int>(colours.size()));
        piece.WaitRemove(true, colours[static_cast<size_t>(pick)]->candyType, 0.01f, false);
      }
    } else {
      piece.SetState(CandyState::WaitRemove);
    }
    if (RemoveManage::Instance().AffectD(piece)) piece.isAffectD = true;
  }
  // Kept outside the piece check: the booster must be released even when the piece has gone, or
  // the in-use flag would refuse every later tap.
  selectProp4 = false;
  inUseProp4 = false;
  selectProp = false;
  SetOrder(4, kRestOrder);
  Show(propMask.get(), false);
  HidePropTip();
  co_await engine::WaitForSeconds(kHammerFxAfter);
  if (engine::GameObject* obj = fx.get()) engine().Destroy(*obj);
}

void GameSceneProp::UseProp5(Candy& candy, int iDir) {
  const int id = iDir == 1 ? 5 : 6;
  GameGuideManage& guide = GameGuideManage::Instance();
  guide.PropEnd();
  InUse(id) = true;
  engine::LogMessage(" 使用技能 5");
  AliyunLog::Instance().PropLog(EMPropsGetLocaltion::none, EMUsePropLocaltion::leveconsume, id, 1, false);

  const DataManage& data = DataManage::Instance();
  engine::Handle<engine::GameObject> fx;
  // The effect is placed at the end the line is walked from: the last row for a column, column 0
  // for a row.
  if (engine::GameObject* obj = CreateEffect(iDir == 1 ? prop5FXObj_1 : prop5FXObj_2)) {
    obj->transform().SetLocalPosition(iDir == 1 ? GameManage::GetPositionByRowCol(data.GribHeight - 1, candy.col)
                                                : GameManage::GetPositionByRowCol(candy.row, 0));
    fx = obj;
  }
  // Done before isAffectD is read below, so that a change made here is passed on to the whole
  // line.
  if (RemoveManage::Instance().AffectD(candy)) candy.isAffectD = true;

  GameManage* board = GameManage::Instance();
  // The tapped piece's colour and jam are read once: its own turn in the line may change it.
  const int byType = candy.candyType;
  const bool affectD = candy.isAffectD;
  std::vector<Candy*> line;
  if (board) {
    if (iDir == 2)
      for (int c = 0; c < data.GribWidth; ++c) line.push_back(board->GetCandy(candy.row, c));
    else
      for (int r = data.GribHeight - 1; r >= 0; --r) line.push_back(board->GetCandy(r, candy.col));
  }
  // Raised before use and only for pieces really removed, so the first gets 3 × 0.12 = 0.36 and
  // the next 0.48. A gap or a refused piece adds no delay.
  int k = 2;
  for (Candy* piece : line) {
    // The null test comes first because empty cells are in the list too; RemoveBySkill is asked
    // only of idle pieces.
    if (!piece || !piece->GetIsNone() || !piece->RemoveBySkill()) continue;
    piece->SetState(CandyState::WaitRemove);
    ++k;
    piece->WaitRemove(true, byType, static_cast<float>(k) * kLineStep, affectD);
  }
  engine::StartSequence(*this, Prop5End(fx));

  UserData& user = UserData::Instance();
  const int level = user.GetUserSelectLevel();
  if (!guide.isGuide && level != Info(5).freeLevel && level != Info(6).freeLevel) user.DelUsePropByID(id);
  Refresh();
  CountUse(id);
}

// Serves both line boosters, so it clears both sets of flags; only one can be selected at a time,
// so the other's are already false. Release comes after 1.2 s and the effect goes 1 s later.
engine::Sequence GameSceneProp::Prop5End(engine::Handle<engine::GameObject> fx) {
  co_await engine::WaitForSeconds(kLineRelease);
  inUseProp5 = inUseProp6 = false;
  selectProp5 = selectProp6 = false;
  selectProp = false;
  SetOrder(5, kRestOrder);
  SetOrder(6, kRestOrder);
  Show(propMask.get(), false);
  HidePropTip();
  co_await engine::WaitForSeconds(kLineFxAfter);
  if (engine::GameObject* obj = fx.get()) engine().Destroy(*obj);
}
