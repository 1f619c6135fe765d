// The removal of a piece: the entry by state and its timed steps, what a hit does by the piece's kind, the
// hits on the layers under and around it, turning special, hits from the side, and the end of a removal with
// its score, sound, pop and return to the pool.

#include <algorithm>
#include <cctype>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Sequence.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "game/board/CandyGameManage.h"
#include "game/board/CandyManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/RemoveManage.h"
#include "game/board_rules/SkillManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Timer.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"

namespace {

// The board may be missing, so every caller in this file tests the result before using it.
GameManage* Board() { return GameManage::Instance(); }

bool IsPlain(int candyType) { return candyType >= 0 && candyType <= 5; }

engine::SkeletonAnimator* Skeleton(const engine::Handle<engine::GameObject>& anim) {
  engine::GameObject* obj = anim.get();
  return obj ? obj->GetComponent<engine::SkeletonAnimator>() : nullptr;
}

}  // namespace

// --- entry and timed steps ---

void CandyObj::WaitRemove(bool delayRemove, int byCandyType, float delayTime, bool affectD) {
  // isLock is raised when a cover takes the hit, when the piece turns special and when it changes
  // level. The next call then only puts the piece back to None, so one pass cannot both change a
  // piece and remove it.
  if (isLock) {
    // The hit is spent on a piece that absorbed one in this pass.
    SetState(CandyState::None, true);
    return;
  }
  if (state == CandyState::RemoveEnd) return;
  // The flag is only ever raised here, so a later call with false does not undo an earlier true.
  // CheckTopRemove() and ChangeToSkill() clear it.
  if (affectD) isAffectD = true;
  // The mark set by the caller picks the route; a call on an unmarked piece does nothing.
  // delayTime counts only for SkilRemove and for WaitRemove with delayRemove set: ShakeRemove
  // ignores it, and without delayRemove the hit is carried out inside this call.
  switch (state) {
    case CandyState::SkilRemove:
      engine::StartSequence(*this, SkilWaitRemove(delayTime));
      break;
    case CandyState::ShakeRemove:
      engine::StartSequence(*this, ShakeRemove(byCandyType));
      break;
    case CandyState::WaitRemove:
      // The state leaves WaitRemove before the delay starts, so a second call during the wait ends
      // in the default case and the hit is not carried out twice.
      SetState(CandyState::Remove);
      if (delayRemove)
        engine::StartSequence(*this, WaitRemove(delayTime, byCandyType));
      else
        Remove(byCandyType, true);
      break;
    default:
      break;  // not marked, or already being removed
  }
}

// After the delay the step polls every 0.05 s until the piece has stopped moving, because Remove()
// hits the layers at the row and column the piece has at that moment.
engine::Sequence CandyObj::WaitRemove(float delayTime, int byCandyType) {
  co_await engine::WaitForSeconds(delayTime);
  while (moveState == CandyMoveState::Move) co_await engine::WaitForSeconds(0.05);
  Remove(byCandyType, true);
}

engine::Sequence CandyObj::SkilWaitRemove(float delayTime) {
  co_await engine::WaitForSeconds(delayTime);
  while (moveState == CandyMoveState::Move) co_await engine::WaitForSeconds(0.01);
  // A fired special leaves as a plain piece with its own kind as the cause, and without the pop.
  removeByC = false;
  // The kind is saved as the cause before it is cleared. With nowSkillType at None, Remove() skips
  // its special branch, so the skill does not fire a second time, while a cause other than None
  // makes RemoveEnd() add the score.
  removeBySkil = nowSkillType;
  nowSkillType = SkillType::None;
  Remove(removeByCandyType, false);
}

// The skill fires directly, with the piece's own kind as the colour, and does not go through
// Remove(), so no cover check happens on this route.
engine::Sequence CandyObj::ShakeRemove(int /*byCandyType*/) {
  while (moveState == CandyMoveState::Move) co_await engine::WaitForSeconds(0.02);
  onShaking = false;
  UseSkill(nowSkillType, candyType);
}

// While the lock holds, Remove() answers hits by setting the state back to None. The wait runs as
// a sequence on the piece, so RemoveFromList() stops it with the others.
engine::Sequence CandyObj::FishUnlock() {
  co_await engine::WaitForSeconds(0.75);
  bFishLock = false;
}

void CandyObj::UseSkill(SkillType skilltype, int byCandyType) {
  SkillManage::Instance().UseSkill(*this, skilltype, byCandyType);
}

// --- the hit ---

void CandyObj::Remove(int byCandyType, bool isScale) {
  // The branches below are tried in order and the first that fits ends the call: a locked piece, a
  // pending special, a next level, a special, the hairball, a full pot, the fish lock, and last
  // the rule of the kind. Moving one changes which rule wins when a piece fits several.
  removeByCandyType = byCandyType;
  if (bStrawberryLock && candyType != 42) {
    state = CandyState::None;
    return;
  }
  if (GameManage* board = Board()) board->ResetTipTime();

  // A special chosen by match detection is created even under a cover. The cover only decides
  // whether it or the under-layer takes the hit.
  if (changeToSkillType != SkillType::None) {
    if (!CheckTopRemove()) CheckOtherRemove();
    ChangeToSkill();
    return;
  }
  // Only a kind with a further level in the table enters here. A cover absorbs the hit and the
  // level stays; otherwise the piece steps up one level and locks itself, so further hits are
  // turned away at the top of Remove() until the lock is released.
  if (!DataGameObj::Instance().GetContentByKeyAndType(objKey, GameObjType::s_NextLevelKey).empty()) {
    if (CheckTopRemove()) {
      state = CandyState::None;
      return;
    }
    CheckOtherRemove();
    if (bFishLock) {
      state = CandyState::None;
      return;
    }
    ChangeToNextLevel();
    bStrawberryLock = true;
    return;
  }
  // A cover saves the special: it keeps its kind, stops shaking and can be hit again. Without a
  // cover the skill fires, and this branch does not call RemoveEnd() itself.
  if (nowSkillType != SkillType::None) {
    if (CheckTopRemove()) {
      state = CandyState::None;
      onShaking = false;
      return;
    }
    CheckOtherRemove();
    UseSkill(nowSkillType, byCandyType);
    return;
  }
  if (key == "MQ") {
    if (CheckTopRemove()) {
      InitRes(true, 1);
      SetState(CandyState::None, true);
      removeBySkil = SkillType::None;
      return;
    }
    // The hairball does not go through CheckOtherRemove(), so this query is what sets isAffectD
    // for it.
    if (RemoveManage::Instance().AffectD(*this)) isAffectD = true;
    PlayMQAddLevel(byCandyType);
    bStrawberryLock = true;
    return;
  }
  // There is no cover check here for the pot that was hit: GetLinePZ() ends in CheckRemoveObj(),
  // which makes it, after the joined pots have already been given their hits.
  if (key == "SJ5" || key == "SJ10") {
    GetLinePZ(byCandyType);
    return;
  }
  if (bFishLock) {
    state = CandyState::None;
    return;
  }
  CheckRemoveObj(byCandyType, isScale);
}

// Besides reporting a cover, this hits it and changes the piece: isAffectD is dropped and isLock
// raised, so the piece's next WaitRemove() is spent as well. Call it once per hit. Without a board
// it returns false and changes nothing.
bool CandyObj::CheckTopRemove() {
  GameManage* board = Board();
  if (!board || !board->GetTop(row, col)) return false;
  isAffectD = false;
  isLock = true;
  TopManage::CheckRemove(row, col);
  return true;
}

void CandyObj::CheckOtherRemove() {
  // Obstacles leave the layers around them alone. A piece coming from SkilWaitRemove() has already
  // lost its nowSkillType, so then only kinds 0 to 5 pass.
  if (!IsPlain(candyType) && nowSkillType != SkillType::SkillC) return;
  DownManage::CheckRemove(row, col);
  if (isAffectD) DownManage::Instance().AffectD(row, col);
  CandyManage::Instance().CheckRemoveGround(row, col, removeBySkil, candyType);
}

// The score call reads changeToSkillType, so that field is cleared only afterwards; clearing it
// also keeps the next Remove() out of this branch. oldSkillType is set just for the length of the
// three-argument call. The piece ends unmarked and locked, so the hit that made it special cannot
// also fire it.
void CandyObj::ChangeToSkill() {
  if (GameScene* scene = GameScene::Instance()) scene->AddScore(changeToSkillType, 0);
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) ++loop->skillsMade;
  oldSkillType = nowSkillType;
  ChangeToSkill(changeToSkillType, false, false);
  changeToSkillType = SkillType::None;
  oldSkillType = SkillType::None;
  SetState(CandyState::None, true);
  isAffectD = false;
  isLock = true;
}

void CandyObj::RemoveByGround(bool removeBySkill, SkillType skilltype, int byCandyType) {
  GameManage* board = Board();
  if (!board) return;
  // Under a cover the side hit concerns the cover alone, and it is passed on only if the cover
  // accepts hits from the side. In both cases the function ends here.
  if (Top* top = board->GetTop(row, col)) {
    // The piece itself is never hit under a cover.
    if (top->isRemoveByGround()) {
      isLock = true;
      TopManage::CheckRemoveByGround(row, col, removeBySkill);
    }
    return;
  }
  // For a side hit that is not from a skill, the kind's b_ByGroundRemove flag must be "1". The
  // mark has to come before WaitRemove(), which ignores unmarked pieces.
  if (!removeBySkill) {
    if (!ByGroundRemove()) return;
    SetState(CandyState::WaitRemove);
    WaitRemove(false, byCandyType, 0.01f, false);
    return;
  }
  // A skill needs b_RemoveByGroundSkill, or b_ByGroundRemove when the skill is SkillC. The cause
  // is then the kind found in this cell, not the byCandyType passed in.
  if (RemoveByGroundSkill() || (ByGroundRemove() && skilltype == SkillType::SkillC)) {
    SetState(CandyState::WaitRemove);
    const Candy* here = board->GetCandy(row, col);
    WaitRemove(false, here ? here->candyType : candyType, 0.01f, false);
  }
}

bool CandyObj::ByGroundRemove() {
  return DataGameObj::Instance().GetContentByKeyAndType(objKey, GameObjType::b_ByGroundRemove) == "1";
}

bool CandyObj::RemoveByGroundSkill() {
  return DataGameObj::Instance().GetContentByKeyAndType(objKey, GameObjType::b_RemoveByGroundSkill) == "1";
}

// A piece with key "H" counts as removable by a skill while a cover lies on its cell, even if its
// table flag says otherwise.
bool CandyObj::RemoveBySkill() {
  if (DataGameObj::Instance().GetContentByKeyAndType(objKey, GameObjType::b_RemoveBySkill) == "1") return true;
  GameManage* board = Board();
  return board && board->GetTop(row, col) && key == "H";
}

void CandyObj::SetCheckGround(bool /*isRemoveBySkill*/) { isCheckGround = true; }

// --- the end of a removal ---

void CandyObj::RemoveEnd(bool isScale, bool /*isNone*/) {
  GameScene* scene = GameScene::Instance();
  // A piece removed by a match is scored by the removal pass.
  if (removeBySkil != SkillType::None && scene) scene->AddScore(SkillType::None, 0);
  PlayRemoveSound();
  SetState(CandyState::RemoveEnd);
  PlayRemoveBySkillAnim();
  onShaking = false;
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->transform().SetLocalPosition({});
  // The target is compared before RemoveObj(), which can send the piece back to its pool within
  // the call. Target numbers start at 1 and kinds at 0: on a level of type 11, "CANDY_3" is cut to
  // "3" and matches candyType 2. A key without the prefix is compared as it stands.
  const LevelManage& level = LevelManage::Instance();
  std::string targetType = level.target.key;
  if (targetType.rfind("CANDY_", 0) == 0) targetType.erase(0, 6);
  const bool countsTarget11 = level.iLevelType == 11 && targetType == std::to_string(candyType + 1);
  RemoveObj(isScale);
  if (countsTarget11 && scene) scene->CheckRemoveTarget11(*this);
}

void CandyObj::RemoveObj(bool isScale) {
  onShaking = false;
  engine::SpriteRenderer* sprite = candySprite.get();
  // Only a piece of kind 5 or lower that leaves with isScale set, outside a compound move, gets
  // the pop. All others go at once. With the pop, the cell stays occupied for about 0.09 s (0.03
  // shrinking, 0.06 growing) before RemoveFromList() runs.
  if (skillCompoundMove || !isScale || candyType > 5 || !isRemoveScale || !sprite) {
    RemoveFromList();
    return;
  }
  PlayRemoveLightEff();
  transform().SetLocalScale(engine::Vec3::One());
  engine::Transform& st = sprite->transform();
  engine::MakeTweenSequence()
      .Append(engine::TweenScale(st, engine::Vec3{0.3f, 0.3f, 0}, 0.03).SetEase(engine::Ease::Linear))
      .Append(engine::TweenScale(st, engine::Vec3{1.1f, 1.1f, 0}, 0.06).SetEase(engine::Ease::Linear))
      .OnComplete(ThisUse([](CandyObj& c) { c.RemoveFromList(); }));
}

void CandyObj::RemoveFromList() {
  PlayRemoveEff(true);
  // The cell is emptied only while it still holds this piece.
  if (GameManage* board = Board(); board && board->GetCandy(row, col) == this) board->SetCandy(row, col, nullptr);
  // Tweens and sequences are stopped before the piece is handed back, so none of them keeps moving
  // an object that has been parked or given out again. The hand-back comes last because it ends
  // this use of the piece.
  KillPieceTweens();
  if (engine::SpriteRenderer* sprite = candySprite.get()) engine::KillTweens(*sprite);
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) engine::KillTweens(*skill);
  engine::StopSequences(*this);
  GameScene::DestroyCandyObject(*this, 0);
}

void CandyObj::PlayRemoveSound() {
  if (IsPlain(candyType)) {
    GameManage* board = Board();
    // Indexes 1 to 12 choose the matching combo sound. Beyond that, for example at 13, the last
    // sound plays and the index starts again at 1. Without a board the first sound is used.
    const int index = board ? board->removeIndex : 1;
    if (index >= 1 && index <= 12) {
      AudioPlayManager::PlaySFX2D("combo_sound" + std::to_string(index));
    } else {
      AudioPlayManager::PlaySFX2D("combo_sound12");
      if (board) board->removeIndex = 1;
    }
    return;
  }
  // Kinds not listed leave without a sound.
  const char* sound = nullptr;
  switch (candyType) {
    case 6:
      sound = "magic_self_blast";
      break;
    case 10:
      sound = "obj_bear";
      break;
    case 21:
      sound = "cookie_1";
      break;
    case 31:
      sound = "obstacle_heart_pie";
      break;
    case 41:
      sound = "obj_waffle_collect";
      break;
    case 43:
    case 46:
      sound = "obj_fishbox";
      break;
    case 49:
      sound = "obj_honeypot";
      break;
    default:
      break;
  }
  if (sound) AudioPlayManager::PlaySFX2D(sound);
}

// --- rules by kind ---

void CandyObj::CheckRemoveObj(int byCandyType, bool isScale) {
  // The cover spends the hit: the piece is set up again from its key, unmarked, and its cause
  // cleared, so a skill that failed to reach it is not scored on a later removal.
  if (CheckTopRemove()) {
    InitRes(true, 1);
    SetState(CandyState::None, true);
    removeBySkil = SkillType::None;
    return;
  }
  GameScene* scene = GameScene::Instance();
  EffectManage* fx = EffectManage::Instance();
  // Table function "3" is the cake handled further down; the rest are told apart by iFuction.
  if (DataGameObj::Instance().GetContentByKeyAndType(objKey, GameObjType::i_Function) != "3") {
    switch (iFuction) {
      case 4:
        // The target is counted at once, but the piece stays for 0.6 s: it shows "YU4", at 0.3 s
        // its sprite gives way to the fish effect, and at 0.6 s the removal ends. ThisUse() drops
        // both timers if the piece is recycled before then.
        if (scene) scene->CheckRemoveTarget7(*this);
        InitResByKey("YU4");
        Timer::DelayCallBack(0.3f, TimerCallBack(*this, ThisUse([](CandyObj& c) {
                               if (engine::SpriteRenderer* sprite = c.candySprite.get()) sprite->SetEnabled(false);
                               if (EffectManage* e = EffectManage::Instance())
                                 e->PlayFishRemove(c, "fx_pangxiao_fish01_wuyu", true, true);
                             })));
        Timer::DelayCallBack(0.6f, TimerCallBack(*this, ThisUse([isScale](CandyObj& c) {
                               c.CheckOtherRemove();
                               c.RemoveEnd(isScale, false);
                             })));
        break;
      case 5:
        if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(false);
        if (fx) fx->PlayFishRemove(*this, "fx_pangxiao_fish01_wuyu", false, true);
        Timer::DelayCallBack(0.45f, TimerCallBack(*this, ThisUse([isScale](CandyObj& c) {
                               c.CheckOtherRemove();
                               c.RemoveEnd(isScale, false);
                             })));
        break;
      case 6:
        UseSkill(SkillType::Skill_MFG, byCandyType);
        CheckOtherRemove();
        if (scene) scene->CheckRemoveTarget5(*this);
        RemoveEnd(isScale, false);
        if (fx) fx->PlayCandyRemoveMFG(*this, 1);
        break;
      case 7: {
        state = CandyState::None;
        bStrawberryLock = true;
        // The parity is read before the count goes up, so from 0 the first hit plays
        // "breadmaker_01" and the second "breadmaker_02" and counts for the target. This kind is
        // not removed here; it unmarks itself and locks against further hits.
        const bool bakes = breadmakerIndex % 2 == 1;
        ++breadmakerIndex;
        if (!bakes) {
          if (fx) fx->PlayBreadmaker(*this, "breadmaker_01");
          break;
        }
        if (fx) fx->PlayBreadmaker(*this, "breadmaker_02");
        AudioPlayManager::PlaySFX2D("obj_toaster", true);
        if (scene) scene->CheckRemoveTarget8(*this);
        break;
      }
      default:
        CheckOtherRemove();
        if (scene) scene->CheckRemoveTarget5(*this);
        RemoveEnd(isScale, false);
        break;
    }
    return;
  }

  // The strawberry cake: every part passes its hit on to the top-left part, which carries the strawberries.
  GameManage* board = Board();
  // The part that was hit unmarks itself first, so it can be hit again, then marks the top-left
  // part and hits it within the same call. Without that part the hit has no further effect.
  auto passOn = [&](Candy* part) {
    state = CandyState::None;
    if (!part) return;
    const Candy* here = board ? board->GetCandy(row, col) : nullptr;
    part->SetState(CandyState::WaitRemove);
    part->WaitRemove(false, here ? here->candyType : candyType, 0.01f, false);
  };
  switch (iIndex) {
    case 1: {
      state = CandyState::None;
      // A locked cake, or one with no strawberries left, ignores the hit. Otherwise each hit takes
      // exactly one strawberry from the end of the list, and the cake stays while strawberryNum is
      // above zero.
      if (bStrawberryLock || strawberryList.empty()) return;
      --strawberryNum;
      engine::Handle<engine::GameObject> berry = strawberryList.back();
      strawberryList.pop_back();
      if (engine::GameObject* obj = berry.get(); obj && scene) scene->RemoveTarget6(*obj);
      if (strawberryNum > 0) return;
      if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(false);
      // All three neighbours are looked up before the loop starts, so emptying one cell cannot
      // spoil the search for the next. This part ends last, since its own RemoveEnd() may recycle
      // it.
      for (Candy* part : {GetRightCandy(true, false), GetDownCandy(true, false), GetRightDownCandy(true, false)})
        if (part) part->RemoveEnd(isScale, false);
      RemoveEnd(isScale, false);
      break;
    }
    case 2:
      passOn(GetLeftCandy(true, false));
      break;
    case 3:
      passOn(GetUpCandy(true, false));
      break;
    case 4:
      passOn(GetLeftUpCandy(true, false));
      break;
    default:
      break;
  }
}

void CandyObj::ChangeToNextLevel() {
  // The effect plays while the piece still has its old key. After InitRes() the fields read below,
  // iFuction and candyType, describe the new level, so the sounds and effects are chosen by the
  // level reached, not the one left.
  PlayRemoveEff(false);
  key = DataGameObj::Instance().GetContentByKeyAndType(objKey, GameObjType::s_NextLevelKey);
  InitRes(true, 1);
  SetState(CandyState::None, true);
  isLock = true;
  removeBySkil = SkillType::None;
  EffectManage* fx = EffectManage::Instance();
  if (iFuction == 4 || iFuction == 5) {
    // A fish box that still holds fish: it ignores hits while the fish swims out.
    bFishLock = true;
    engine::StartSequence(*this, FishUnlock());
    std::string effect;
    const char* sound = nullptr;
    switch (candyType) {
      case 43:
        effect = "fx_pangxiao_fish02_youyu";
        sound = "obj_fishbox_2";
        break;
      case 44:
      case 47:
        effect = "fx_pangxiao_fish03_2";
        sound = "obj_fishbox_3";
        break;
      case 46:
        effect = "fx_pangxiao_fish02_wuyu";
        sound = "obj_fishbox_2";
        break;
      default:
        break;
    }
    if (sound) AudioPlayManager::PlaySFX2D(sound);
    if (fx) fx->PlayFishRemove(*this, effect, iFuction == 4, false);
    return;
  }
  switch (candyType) {
    case 7:
    case 8:
    case 9:
      AudioPlayManager::PlaySFX2D("obj_bear");
      break;
    case 22:
    case 23:
      AudioPlayManager::PlaySFX2D("cookie_1");
      break;
    case 24:
      AudioPlayManager::PlaySFX2D("obj_cookie");
      break;
    case 32:
      AudioPlayManager::PlaySFX2D("obstacle_heart_pie");
      break;
    case 49:
      AudioPlayManager::PlaySFX2D("obj_honeypot_2");
      bStrawberryLock = true;
      if (fx) fx->PlayCandyRemoveMFG(*this, 2);
      break;
    default:
      break;
  }
}

// --- the hairball ---

void CandyObj::PlayMQAddLevel(int removeByCandyType) {
  // The cause is kept because the burst fires only when the growth clip ends, long after this
  // call.
  iByCandyType = removeByCandyType;
  GameSceneFX* sceneFx = GameSceneFX::Instance();
  const bool bursting = sceneFx && sceneFx->isUsingMQ;
  if (bursting || key != "MQ" || !isAddMQEnd) {
    state = CandyState::None;  // the hit is lost
    return;
  }
  // This closes the hairball to further hits until MQAddLevelEnd() opens it again. From size 1,
  // hits lead to 2, 3 and 4; the fourth size raises the shared burst flag before its clip starts,
  // so hits on other hairballs are lost from that moment.
  isAddMQEnd = false;
  ++mqLevel;
  if (mqLevel >= 4 && sceneFx) sceneFx->isUsingMQ = true;
  engine::SkeletonAnimator* skeleton = Skeleton(Anim);
  if (!skeleton) {
    // No animation object: the growth takes no time.
    engine::LogError("CandyObj::PlayMQAddLevel(): the hairball at (" + std::to_string(row) + ", " +
                     std::to_string(col) + ") has no animation");
    Timer::DelayCallBack(0, TimerCallBack(*this, ThisUse([](CandyObj& c) { c.MQAddLevelEnd(nullptr); })));
    return;
  }
  // Size 2 has its own clip; sizes 3 and 4 share "fx_moqiu_03".
  std::shared_ptr<engine::SkeletonPlay> growth = skeleton->Play(mqLevel == 2 ? "fx_moqiu_02" : "fx_moqiu_03", false);
  const engine::Handle<CandyObj> self(this);
  // The handle covers a destroyed piece and the use count a recycled one. Without the count, an
  // old clip could end a growth in the piece's next use.
  const uint64_t use = UseCount();
  growth->OnComplete([self, use](engine::SkeletonPlay& play) {
    if (CandyObj* c = self.get(); c && c->UseCount() == use) c->MQAddLevelEnd(&play);
  });
}

void CandyObj::MQAddLevelEnd(engine::SkeletonPlay* /*trackEntry*/) {
  engine::SkeletonAnimator* skeleton = Skeleton(Anim);
  switch (mqLevel) {
    case 4:
      if (skeleton) skeleton->Play("fx_moqiu_03_static", true);
      // The size goes back to 1 before the skill runs, so the hairball stays on the board and can
      // grow again.
      mqLevel = 1;
      // A hit lost during this growth set the piece back to None; the burst is still this growth's, and only
      // its end lowers the burst flag that holds every hairball's hits back.
      state = CandyState::Remove;
      SkillManage::Instance().UseSkill(*this, SkillType::Skill_MQ, iByCandyType);
      break;
    case 3:
      if (skeleton) skeleton->Play("fx_moqiu_03_static", true);
      break;
    case 2:
      if (skeleton) skeleton->Play("fx_moqiu_02_static", true);
      break;
    default:
      break;
  }
  // Each growth ends here, the burst included: the piece becomes markable again and
  // PlayMQAddLevel() accepts the next hit.
  state = CandyState::None;
  isAddMQEnd = true;
}

void CandyObj::MoqiuEnd() {
  // A growth under way keeps its clip: replacing it would drop the end notification that ends the growth, and
  // the piece would stay in Remove for good, so the board would never rest; the growth's end sets its look.
  // Such a growth starts only when a hit lands during this piece's own burst with no burst flag to hold it back
  // (a board without the level scene's effect controller).
  if (!isAddMQEnd) return;
  if (engine::SkeletonAnimator* skeleton = Skeleton(Anim)) skeleton->Play("fx_moqiu_01_static", true);
}

// --- the pot line ---

void CandyObj::GetLinePZ(int byCandyType) {
  candylist.clear();
  candylist.push_back(this);
  // The list grows while it is walked, which spreads the search from pot to pot. It goes by index
  // because adding to a vector can invalidate iterators and references.
  for (size_t i = 0; i < candylist.size(); ++i) CheckLine(candylist[i]->row, candylist[i]->col);
  // The list is copied: the hits may change the board, and the full pot's own removal ends its use.
  const std::vector<Candy*> line = candylist;
  candylist.clear();
  // Entry 0 is this pot, which is handled directly below. The others follow 0.05 s apart: the
  // first joined pot after 0.05 s, the second after 0.10 s.
  for (size_t k = 1; k < line.size(); ++k) {
    line[k]->SetState(CandyState::WaitRemove, true);
    line[k]->WaitRemove(true, byCandyType, static_cast<float>(k) * 0.05f, isAffectD);
  }
  CheckRemoveObj(byCandyType, true);
}

// Only the four direct neighbours are joined, not diagonals. Empty cells come back as null and
// AddList() drops them.
void CandyObj::CheckLine(int r, int c) {
  GameManage* board = Board();
  if (!board) return;
  AddList(board->GetCandy(r + 1, c));
  AddList(board->GetCandy(r - 1, c));
  AddList(board->GetCandy(r, c + 1));
  AddList(board->GetCandy(r, c - 1));
}

void CandyObj::AddList(Candy* candy) {
  // Skipping pieces already listed is what ends the search, since two neighbouring pots would
  // otherwise keep adding each other.
  if (!candy || std::find(candylist.begin(), candylist.end(), candy) != candylist.end()) return;
  // The comparison is with the pot that started the search, so the whole line shares its iFuction
  // even when the keys differ.
  if (candy->iFuction != iFuction) return;
  candylist.push_back(candy);
}
