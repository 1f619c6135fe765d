/*
 * Gives a board piece its look and its motion. The key picks a table row, the row decides type,
 * function and sprites, and a skill can then lay an overlay over the base sprite. Swaps and falls
 * tween the piece's own transform and hold moveState until their end callback; shakes, hints,
 * pushes and bounces tween the child sprite, so they do not disturb the piece's place on the
 * board. Pieces are pooled, so tween callbacks are tied to the use that started them, and tweens
 * are stopped on recycle and on reset. The template builders at the end create the object tree
 * these methods work on.
 */
#include "game/board/CandyObj.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "game/board/CandyManage.h"
#include "game/board/GameManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Layers.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResManage.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/level/GameScene.h"

namespace {

// The whole cell must be a plain integer: "12" gives 12, while "12a", " 3" and an empty cell
// throw, since from_chars skips no spaces and the end pointer must reach the end of the text.
// keyText serves only the error message.
int TableInt(GameObjKey key, GameObjType column, const std::string& keyText) {
  const std::string& cell = DataGameObj::Instance().GetContentByKeyAndType(key, column);
  int value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (ec != std::errc() || end != cell.data() + cell.size())
    throw std::runtime_error("DataGameObj: row " + keyText + ", column " +
                             std::string(TableEnumInfo<GameObjType>::names[static_cast<size_t>(column)]) + ": \"" +
                             cell + "\" is not an integer");
  return value;
}

const std::string& Cell(GameObjKey key, GameObjType column) {
  return DataGameObj::Instance().GetContentByKeyAndType(key, column);
}

// For "  ab " the first kept index is 2 and the last is 3, so substr takes 2 characters. Text of
// blanks only has no first index and returns empty before that sum is made.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The entry of a sprite array for an id from data, or none (logged) when the array has no such entry.
std::shared_ptr<engine::Sprite> Entry(const ResManage::Sprites& sprites, int i, const char* array) {
  // Ids count from 0, so an array of 7 sprites accepts 0 to 6. A bad id costs the piece its
  // picture but does not stop the game.
  if (i >= 0 && static_cast<size_t>(i) < sprites.size()) return sprites[static_cast<size_t>(i)];
  engine::LogError(std::string("CandyObj: ") + array + " has no entry " + std::to_string(i));
  return nullptr;
}

std::shared_ptr<engine::Sprite> PieceSprite(const std::string& name) {
  return ResourceManager::Load<engine::Sprite>(CandyObj::kSpriteFolder + name);
}

// A fall or portal path never takes less than no time.
double PathTime(float dropSpeed, double n) { return std::max(0.0, dropSpeed * std::sqrt(n) - 0.1); }

// PathTime multiplies by this value, so a larger one makes a fall longer, not faster. At 0.5 a
// path of 1 point takes 0.5 * 1 - 0.1 = 0.4 s and one of 4 points 0.5 * 2 - 0.1 = 0.9 s.
float DropSpeed() {
  GameManage* board = GameManage::Instance();
  return board ? board->DropSpeed : 3.3f;
}

// Scale tweens of a piece keep z at 0.
engine::Tween Scale(engine::Transform& t, float s, double d) { return engine::TweenScale(t, engine::Vec3{s, s, 0}, d); }

}  // namespace

// --- use guard ---

uint64_t CandyObj::UseCount() const {
  // The recycle count acts as the number of the current use. Without a PoolObject it stays 0, and
  // the guard in ThisUse then rests on the handle alone.
  const PoolObject* pooled = GetComponent<PoolObject>();
  return pooled ? pooled->recycleCount() : 0;
}

// Wraps f so that it runs only if the piece still exists and is still in the same use. The count
// is taken here, not when the callback fires: wrapped at 3 and fired at 4, f is skipped. Call it
// during the use the callback belongs to.
std::function<void()> CandyObj::ThisUse(std::function<void(CandyObj&)> f) {
  engine::Handle<CandyObj> self(this);
  const uint64_t use = UseCount();
  return [self, use, f = std::move(f)] {
    CandyObj* piece = self.get();
    if (piece && piece->UseCount() == use) f(*piece);
  };
}

// Covers the three transforms that this class tweens: the piece, its sprite and its skill overlay.
// A tween put on another child, such as the shadow, would outlive this call and needs its own line
// here.
void CandyObj::KillPieceTweens() {
  engine::KillTweens(transform());
  if (engine::SpriteRenderer* sprite = candySprite.get()) engine::KillTweens(sprite->transform());
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) engine::KillTweens(skill->transform());
}

// --- creation and look ---

void CandyObj::CopyReferences() {
  // The template stores the child references on CandyTransform. Without that component the fields
  // keep what they had, which is why the other methods test each handle before using it.
  if (auto* refs = GetComponent<CandyTransform>()) {
    fxParent = refs->fxParent;
    candySprite = refs->candySprite;
    candySkillSprite = refs->candySkillSprite;
    candyShadowSprite = refs->candyShadowSprite;
    tipFX = refs->tipFX;
  }
}

// The references must be copied first, because the sprite's scale and both sorting orders are set
// through them and are skipped while the handles are empty.
void CandyObj::OnCreate() {
  CopyReferences();
  transform().SetLocalScale(engine::Vec3::One());
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->transform().SetLocalScale(engine::Vec3::One());
  SetOrders(6, 7);
  Scale(transform(), 1, 0.01);
}

// A resting piece uses 6 and 7. The selected piece of a swap gets 7 and 8, so its body is drawn
// over the body of the piece it passes.
void CandyObj::SetOrders(int candy, int overlay) {
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->sortingOrder = candy;
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) skill->sortingOrder = overlay;
}

void CandyObj::SetColliderEnabled(bool on) {
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

// Loads look and rules from the key, and throws if the key or one of its integer cells is bad. The
// look is chosen in this order: types up to 6 from the shared arrays, then pieces with an
// animation, then a single sprite, and last function 3, a block of parts. index matters only for
// function 3, and isSetCandy only for animated pieces.
void CandyObj::InitRes(bool isSetCandy, int index) {
  transform().SetLocalScale(engine::Vec3::One());
  if (auto* refs = GetComponent<CandyTransform>()) tipFX = refs->tipFX;
  const std::optional<GameObjKey> found = TableEnumFromName<GameObjKey>(key);
  if (!found) throw std::runtime_error("CandyObj::InitRes(): the piece key \"" + key + "\" is not in DataGameObj");
  objKey = *found;
  // Overwrites a type that a skill has set, so a piece turned into SkillC goes back from 6 to the
  // type of its key.
  candyType = TableInt(objKey, GameObjType::id, key);
  const int function = TableInt(objKey, GameObjType::i_Function, key);
  engine::SpriteRenderer* sprite = candySprite.get();
  engine::SpriteRenderer* shadow = candyShadowSprite.get();
  if (sprite) sprite->SetEnabled(true);
  const std::string& resName = Cell(objKey, GameObjType::s_ResName);

  // For these pieces the type is also the index into both sprite arrays.
  if (candyType <= 6) {
    ResManage* res = ResManage::Instance();
    if (sprite) sprite->sprite = res ? Entry(res->CandySprite, candyType, "CandySprite") : nullptr;
    if (shadow) shadow->sprite = res ? Entry(res->Candy_Sprite_Shadow, candyType, "Candy_Sprite_Shadow") : nullptr;
  } else if (!Trim(Cell(objKey, GameObjType::s_Anim)).empty()) {
    // When isSetCandy is true the static sprites are left alone here. RefreshAnim clears them
    // itself, except where it returns early.
    if (!isSetCandy) {
      if (sprite) sprite->sprite = PieceSprite(resName);
      if (shadow) shadow->sprite = nullptr;
    }
    RefreshAnim();
  } else if (function != 3) {
    if (sprite) sprite->sprite = PieceSprite(resName);
    if (shadow) shadow->sprite = nullptr;
  } else if (index == 1) {
    // The top-left part carries the whole cake: its look over the 2x2 block and its eight strawberries.
    if (sprite) {
      // The part sits in the top-left cell, so its sprite is moved right and down towards the
      // middle of the block.
      sprite->sprite = PieceSprite(resName + "_1");
      sprite->transform().SetLocalPosition({0.38f, -0.38f, 0});
    }
    if (shadow) shadow->sprite = nullptr;
    // Must equal the number of entries in kPlaces, which are rows of 3, 2 and 3.
    strawberryNum = 8;
    static constexpr engine::Vec2 kPlaces[] = {{-0.44f, 0.33f}, {0, 0.33f},       {0.44f, 0.33f}, {-0.22f, 0},
                                               {0.22f, 0},      {-0.44f, -0.34f}, {0, -0.34f},    {0.44f, -0.34f}};
    if (engine::GameObject* fx = fxParent.get()) {
      // The eight berries take orders 3 to 10, which leaves 11 for the cover on top of them. A
      // ninth berry would share the cover's order.
      int order = 3;
      for (engine::Vec2 at : kPlaces) {
        engine::GameObject& berry = GameObjectManager::CreateGameObject(kStrawberry, fx);
        berry.transform().SetLocalPosition({at.x, at.y, 0});
        berry.transform().SetLocalRotationZ(0);
        if (auto* r = berry.GetComponent<engine::SpriteRenderer>()) r->sortingOrder = order;
        ++order;
        strawberryList.emplace_back(&berry);
      }
      engine::GameObject& cover = GameObjectManager::CreateGameObject(kStrawberry, fx);
      if (auto* r = cover.GetComponent<engine::SpriteRenderer>()) {
        r->sprite = PieceSprite("strawberry_2");
        r->sortingOrder = 11;
      }
      cover.transform().SetPosition(fx->transform().position());
      cover.transform().SetLocalScale(engine::Vec3::One());
    }
  } else {
    // The other parts of the block only hold their cells; the picture comes from part 1.
    if (sprite) sprite->SetEnabled(false);
    if (shadow) shadow->sprite = nullptr;
  }

  const DataGameObj& table = DataGameObj::Instance();
  // These two tests can only clear a flag, never set it, and any text other than "1" clears it. A
  // piece that gets a new key therefore keeps an earlier false unless something else restores it.
  if (table.GetContentByKeyAndType(objKey, GameObjType::b_Drop) != "1") isCanDrop = false;
  if (table.GetContentByKeyAndType(objKey, GameObjType::b_Change) != "1") isCanChange = false;
  iFuction = function;
  // Replaces the base order from SetOrders, and a later SetOrders(6, 7) would undo it. MoveEnd
  // avoids that for types above 6.
  if (sprite) sprite->sortingOrder = key == "CM" ? 2 : key == "H" ? 5 : 6;
}

// Changes the picture only. The key, type and function stay, so the piece looks like k but goes on
// behaving as before.
void CandyObj::InitResByKey(const std::string& k) {
  const std::optional<GameObjKey> found = TableEnumFromName<GameObjKey>(k);
  if (!found) throw std::runtime_error("CandyObj::InitResByKey(): the piece key \"" + k + "\" is not in DataGameObj");
  if (engine::SpriteRenderer* sprite = candySprite.get())
    sprite->sprite = PieceSprite(Cell(*found, GameObjType::s_ResName));
  if (engine::SpriteRenderer* shadow = candyShadowSprite.get()) shadow->sprite = nullptr;
}

// Reads through objKey, so the answer belongs to the row InitRes last found.
int CandyObj::GetFunction() { return TableInt(objKey, GameObjType::i_Function, key); }

// Rebuilds the animation from the table path. For function 2 the cover's type is added to the
// path: with path "x", type 2 loads "x2" and type 1 loads "x1". Any other type empties the path,
// so no animation is made but the sprites are still cleared.
void CandyObj::RefreshAnim() {
  std::string path = Trim(Cell(objKey, GameObjType::s_Anim));
  if (path.empty()) return;
  // The old animation goes before the cover is looked up, so a function 2 piece without a cover
  // ends with no animation at all.
  if (engine::GameObject* old = Anim.get()) engine().Destroy(*old);
  Anim.reset();
  if (TableInt(objKey, GameObjType::i_Function, key) == 2) {
    GameManage* board = GameManage::Instance();
    Top* top = board ? board->GetTop(row, col) : nullptr;
    if (!top) return;  // no cover: the sprites stay as they are
    const int type = top->GetTopType();
    path = type == 2 ? path + "2" : type == 1 ? path + "1" : std::string();
  }
  if (!path.empty()) {
    engine::GameObject& anim = GameObjectManager::CreateGameObject(path, fxParent.get());
    anim.transform().SetLocalPosition({});
    Anim = &anim;
    animPath = path;
  }
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->sprite = nullptr;
  if (engine::SpriteRenderer* shadow = candyShadowSprite.get()) shadow->sprite = nullptr;
  PlayPZ();
}

void CandyObj::PlayPZ() {
  // The table's function: InitRes gives the piece its function only after its look.
  const int function = TableInt(objKey, GameObjType::i_Function, key);
  // Other functions keep whatever their skeleton shows after creation.
  if (function != 8 && function != 9) return;
  engine::GameObject* anim = Anim.get();
  auto* skeleton = anim ? anim->GetComponent<engine::SkeletonAnimator>() : nullptr;
  if (!skeleton) return;
  static constexpr std::pair<const char*, const char*> kClips[] = {
      {"SJ1", "05"}, {"SJ2", "04"}, {"SJ3", "03"}, {"SJ4", "02"}, {"SJ5", "01"},
      {"SJ6", "05"}, {"SJ7", "04"}, {"SJ8", "03"}, {"SJ9", "02"}, {"SJ10", "01"}};
  // The clip numbers run downwards within each group of five: SJ1 plays "05", SJ5 plays "01", and
  // SJ6 starts again at "05". A key that is not listed starts no clip.
  for (const auto& [k, clip] : kClips)
    if (key == k) {
      skeleton->Play(clip, false);
      return;
    }
}

// initCandy suppresses the sound, and initGameSkill picks the opening sound instead of the compose
// sounds. The base sprite is hidden first; for SkillType::None, SetSkillSprite then reverses this
// and brings it back.
void CandyObj::ChangeToSkill(SkillType type, bool initGameSkill, bool initCandy) {
  if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(false);
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) skill->SetEnabled(true);
  if (!initCandy) {
    if (initGameSkill)
      AudioPlayManager::PlaySFX2D("prop_opening");
    else
      AudioPlayManager::PlaySFX2D(type == SkillType::SkillC ? "magic_compose" : "candy_compose");
  }
  // Must be set before the call below, which takes the skill from this field.
  nowSkillType = type;
  SetSkillSprite();
}

// Needs candyType to be set already, because the overlay arrays hold one sprite per type. The
// shadow arrays are read at entry 0 whatever the type.
void CandyObj::SetSkillSprite() {
  ResManage* res = ResManage::Instance();
  engine::SpriteRenderer* skill = candySkillSprite.get();
  engine::SpriteRenderer* shadow = candyShadowSprite.get();
  auto show = [&](const ResManage::Sprites& overlay, const char* overlayName, const ResManage::Sprites& shadows,
                  const char* shadowName) {
    if (skill) skill->sprite = Entry(overlay, candyType, overlayName);
    if (shadow) shadow->sprite = Entry(shadows, 0, shadowName);
  };
  switch (nowSkillType) {
    case SkillType::None:
      if (skill) {
        skill->sprite = nullptr;
        skill->SetEnabled(false);
      }
      if (engine::SpriteRenderer* sprite = candySprite.get()) sprite->SetEnabled(true);
      // Restores the sprite, the shadow and the type of the key, which SkillC had replaced with 6.
      InitRes(true, 1);
      break;
    case SkillType::SkillF:
    case SkillType::Skill_C_F:
      if (res) show(res->Skill_L, "Skill_L", res->Skill_L_Shadow, "Skill_L_Shadow");
      break;
    case SkillType::SkillH:
      if (res) show(res->Skill_H, "Skill_H", res->Skill_H_Shadow, "Skill_H_Shadow");
      break;
    case SkillType::SkillV:
      if (res) show(res->Skill_V, "Skill_V", res->Skill_V_Shadow, "Skill_V_Shadow");
      break;
    case SkillType::SkillT:
    case SkillType::Skill_F_T:
      if (res) show(res->Skill_T, "Skill_T", res->Skill_T_Shadow, "Skill_T_Shadow");
      break;
    case SkillType::SkillC:
      // Set even without a ResManage, since the removal effects and ChangeToSkilAnim decide by
      // this type.
      candyType = 6;
      if (res) {
        if (skill) skill->sprite = Entry(res->CandySprite, 6, "CandySprite");
        if (shadow) shadow->sprite = Entry(res->Candy_Sprite_Shadow, 6, "Candy_Sprite_Shadow");
      }
      break;
    default:
      break;
  }
}

// Runs on every fetch from the pool, so no tween from before moves the piece in its new use.
void CandyObj::Reset() {
  Candy::Reset();
  KillPieceTweens();
}

// Reloads the piece from its key without recycling it. removeBySkil is cleared so that a later
// removal does not push neighbours for the earlier skill.
void CandyObj::ReStart() {
  InitRes(true, 1);
  SetState(CandyState::None, true);
  removeBySkil = SkillType::None;
}

// --- swap ---

void CandyObj::Spawn(engine::Vec3 NewPos, bool selcet) {
  // The touch test finds pieces by their collider, so a piece cannot be picked while it moves.
  // SpawnEnd turns the collider on again.
  SetColliderEnabled(false);
  if (selcet) SetOrders(7, 8);
  moveState = CandyMoveState::Move;
  // Ends 0.01 s before the swap's time unit is over, so the piece has arrived when steps timed by
  // the full unit begin.
  engine::TweenPosition(transform(), NewPos, CandyManage::GetOneTime() - 0.01)
      .SetEase(engine::Ease::InSine)
      .OnComplete(ThisUse([](CandyObj& c) { c.SpawnEnd(); }));
}

// The scene's check comes last, so that it meets a piece that is at rest and can be touched.
void CandyObj::SpawnEnd() {
  SetOrders(6, 7);
  SetColliderEnabled(true);
  moveState = CandyMoveState::None;
  if (GameScene* scene = GameScene::Instance()) scene->CheckRemoveTarget4(*this);
}

// Plays a swap that is taken back. The order is raised even if the piece is already moving, but a
// second exchange is not started. A null Obj makes the piece's own place the target, and the
// sequence still runs to its end and frees moveState.
void CandyObj::SetBackAnimation(Candy* Obj, bool selcet) {
  if (selcet) SetOrders(7, 8);
  if (moveState == CandyMoveState::Move) return;
  moveState = CandyMoveState::Move;
  Exchange(Obj ? &Obj->transform() : nullptr, selcet);
}

// Goes out from 0 to 0.15 s, waits, returns from 0.25 to 0.40 s, and then Shake adds 0.21 s. Both
// places are read before the first tween is made, so the other piece's own move does not shift the
// target.
void CandyObj::Exchange(engine::Transform* targetTrans, bool /*isSelect*/) {
  engine::Transform& t = transform();
  const engine::Vec3 p0 = t.position();
  const engine::Vec3 target = targetTrans ? targetTrans->position() : p0;
  engine::TweenPosition(t, target, 0.15);
  Scale(t, 1.3f, 0.075);
  Scale(t, 1.0f, 0.075).SetDelay(0.075);
  Scale(t, 1.3f, 0.075).SetDelay(0.25);
  Scale(t, 1.0f, 0.075).SetDelay(0.31);
  // Reads its start value when it starts, at the swapped-to place.
  engine::TweenPosition(t, p0, 0.15).SetDelay(0.25).OnComplete(ThisUse([](CandyObj& c) { c.Shake(); }));
}

void CandyObj::Shake() {
  SetOrders(6, 7);
  engine::SpriteRenderer* sprite = candySprite.get();
  // With no sprite there is nothing to rotate, but the exchange must still be closed. Otherwise
  // moveState would stay at Move and later falls would be refused.
  if (!sprite) {
    EndExchange();
    return;
  }
  engine::Transform& st = sprite->transform();
  const float r = st.localRotationZ();
  // Starting from 0 degrees the sprite turns to 20, then -15, then back to 0.
  engine::MakeTweenSequence()
      .Append(engine::TweenLocalRotationZ(st, r + 20, 0.07))
      .Append(engine::TweenLocalRotationZ(st, r - 15, 0.07))
      .Append(engine::TweenLocalRotationZ(st, r, 0.07))
      .OnComplete(ThisUse([](CandyObj& c) { c.EndExchange(); }));
}

// Asks for no match check, unlike SpawnEnd, because the piece is back where it started.
void CandyObj::EndExchange() { moveState = CandyMoveState::None; }

// --- fall, portals and landing ---

void CandyObj::Path(const std::vector<engine::Vec3>& path, float duration, std::function<void(CandyObj&)> end) {
  // Path never clears moveState itself, so end must either clear it or give the piece up.
  moveState = CandyMoveState::Move;
  engine::TweenLocalPath(transform(), path, duration).SetEase(engine::Ease::InSine).OnComplete(ThisUse(std::move(end)));
}

// A piece that is already moving ignores the call. The number of path points sets the fall time
// and, passed on to MoveEnd, the strength of the bounce.
void CandyObj::FallingAction(const std::vector<engine::Vec2>& /*getFallingLoad*/,
                             const std::vector<engine::Vec3>& path) {
  if (moveState != CandyMoveState::None) return;
  const int n = static_cast<int>(path.size());
  Path(path, static_cast<float>(PathTime(DropSpeed(), n)), [n](CandyObj& c) { c.MoveEnd(n); });
}

// Ends by destroying the piece instead of landing it, so there is no bounce and no match check.
void CandyObj::fallingActionChuanSong(const std::vector<engine::Vec3>& path) {
  if (moveState != CandyMoveState::None) return;
  Path(path, static_cast<float>(PathTime(DropSpeed(), static_cast<double>(path.size()))),
       [](CandyObj& c) { c.Remove2End(); });
}

// Ends with a landing. The factor 0.9 shortens the trip a little: 4 points count as 3.6, whose
// root is about 1.90 instead of 2. Passing 0 gives the weakest bounce.
void CandyObj::fallingActionChuanSong2(const std::vector<engine::Vec3>& path) {
  if (moveState != CandyMoveState::None) return;
  Path(path, static_cast<float>(PathTime(DropSpeed(), 0.9 * static_cast<double>(path.size()))),
       [](CandyObj& c) { c.MoveEnd(0); });
}

void CandyObj::MoveEnd(int iCount) {
  moveState = CandyMoveState::None;
  // Higher types keep the order InitRes gave them.
  if (candyType <= 6) SetOrders(6, 7);
  AudioPlayManager::PlaySFX2D("candy_fall1", false, 1);
  // A piece shaking before a blast stops here: the bounce would fight the shake over the sprite's
  // position, and no match is looked for.
  if (onShaking) return;
  transform().SetLocalScale(engine::Vec3::One());
  // Puts the piece exactly on its cell, so row and col must already name the cell it fell to.
  transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col));
  if (engine::SpriteRenderer* sprite = candySprite.get()) {
    engine::Transform& st = sprite->transform();
    // The bounce stops growing at 5 points. With 0 the first hop is 0.03 high and the four steps
    // take 0.20 s; with 5 or more it is 0.045 high and they take 0.37 s.
    const float m = static_cast<float>(std::min(iCount, 5));
    engine::Vec3 p = st.localPosition();
    // A shake or push may have left the sprite off to one side, and the bounce corrects only y.
    p.x = 0;
    st.SetLocalPosition(p);
    engine::MakeTweenSequence()
        .Append(engine::TweenLocalPositionY(st, 0.03f + 0.003f * m, 0.08 + 0.01 * m).SetEase(engine::Ease::OutSine))
        .Append(engine::TweenLocalPositionY(st, 0, 0.07 + 0.01 * m).SetEase(engine::Ease::InSine))
        .Append(engine::TweenLocalPositionY(st, 0.003f + 0.002f * m, 0.03 + 0.01 * m).SetEase(engine::Ease::OutSine))
        .Append(engine::TweenLocalPositionY(st, 0, 0.02 + 0.004 * m).SetEase(engine::Ease::InSine));
  }
  // Does not wait for the bounce, which moves only the sprite and not the piece.
  if (GameScene* scene = GameScene::Instance()) scene->CheckRemoveTarget4(*this);
}

// --- fly-in and special birth ---

void CandyObj::MoveTo(engine::Transform* targetTrans) {
  GameManage* board = GameManage::Instance();
  // A covered piece stays visible in its cell, and its removal effects are not switched off.
  if (board && board->GetTop(row, col)) return;
  // The piece itself is shrunk to nothing and a copy makes the flight. skillCompoundMove then
  // silences the removal effects, which would otherwise play at the emptied cell.
  transform().SetLocalScale(engine::Vec3{0, 0, 0});
  skillCompoundMove = true;
  Candy& copy = CandyManage::Instance().CandyInstantiate(row, col, key, true, false);
  engine::Transform& ct = copy.transform();
  const engine::Vec3 target = targetTrans ? targetTrans->position() : ct.position();
  auto* copyObj = dynamic_cast<CandyObj*>(&copy);
  // The guard is made from the copy, because the copy is the piece being tweened and given back. A
  // copy of another class gets an empty callback.
  auto shrinkToNothing = copyObj ? copyObj->ThisUse([](CandyObj& c) {
    c.transform().SetLocalScale({0, 0, 0});
  })
                                 : std::function<void()>([] {});
  // The two scale steps run first. The flight and the third scale then run side by side, since
  // Insert places that scale at the moment the flight begins.
  engine::MakeTweenSequence()
      .Append(Scale(ct, sacle1, time1))
      .Append(Scale(ct, sacle2, time2))
      .Append(engine::TweenPosition(ct, target, time3))
      .Insert(time1 + time2, Scale(ct, sacle3, time3))
      .OnComplete(std::move(shrinkToNothing));
  // The extra 0.02 s lets the final shrink happen before the copy is given back.
  GameScene::DestroyCandyObject(copy, time1 + time2 + time3 + 0.02f);
}

// Here the target is a local position, while the Transform overload uses a world position, and
// covers are not tested. The copy arrives after 0.05 s and stays there at full size until its 5 s
// are over.
void CandyObj::MoveTo(engine::Vec3 targetPos) {
  transform().SetLocalScale(engine::Vec3{0, 0, 0});
  skillCompoundMove = true;
  Candy& copy = CandyManage::Instance().CandyInstantiate(row, col, key, true, false);
  engine::TweenLocalPosition(copy.transform(), targetPos, 0.05);
  GameScene::DestroyCandyObject(copy, 5);
}

void CandyObj::ChangeToSkilAnim() {
  engine::Transform& t = transform();
  engine::MakeTweenSequence()
      .Append(Scale(t, sacle1, time1))
      .Append(Scale(t, sacle2, time2))
      .Append(Scale(t, sacle3, time3))
      .Append(Scale(t, 1.3f, 0.1))
      .Append(Scale(t, 1.0f, 0.1));
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayCandyCompose(*this);
  // Fires when the 1.3 step reaches its peak. The type is tested at that moment, so a piece that
  // has changed or gone by then gets no effect.
  Timer::DelayCallBack(time1 + time2 + time3 + 0.1f, TimerCallBack(*this, [self = engine::Handle<CandyObj>(this)] {
                         CandyObj* c = self.get();
                         if (!c || c->candyType != 6) return;
                         if (EffectManage* fx = EffectManage::Instance()) fx->PlayCaiqiuGenerate(*c);
                       }));
  // Covers the first three steps and 0.02 s more, but not the closing 0.2 s of the animation.
  if (GameManage* board = GameManage::Instance()) board->SetDelayTime(time1 + time2 + time3 + 0.02f);
}

// --- shake before a blast ---

void CandyObj::CCShake() {
  if (onShaking || key == "CM") return;
  // Set before the first tween, so that repeated calls, pushes and the landing bounce are held off
  // from now on.
  onShaking = true;
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite) return;
  engine::Random& rnd = engine().random();
  const float x = rnd.Range(-0.04f, 0.04f);
  const float y = rnd.Range(-0.04f, 0.04f);
  engine::TweenLocalPosition(sprite->transform(), {x, y, 0}, 0.04).OnComplete(ThisUse([](CandyObj& c) {
    c.CCShakePingPong();
  }));
}

// Each step starts the next one when it ends, until onShaking is false or the state is None; the
// sprite then returns to its centre. Both numbers are drawn before that test, so the last call
// uses up two as well, and moving the draws would shift the sequence of the shared generator.
void CandyObj::CCShakePingPong() {
  AudioPlayManager::PlaySFX2D("skill_shake", false, 1);
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite) return;
  engine::Random& rnd = engine().random();
  const float x = rnd.Range(-0.04f, 0.04f);
  const float y = rnd.Range(-0.04f, 0.04f);
  if (onShaking && state != CandyState::None) {
    engine::TweenLocalPosition(sprite->transform(), {x, y, 0}, 0.04).OnComplete(ThisUse([](CandyObj& c) {
      c.CCShakePingPong();
    }));
  } else {
    sprite->transform().SetLocalPosition({});
  }
}

// --- hint ---

void CandyObj::ShowTip() {
  if (engine::GameObject* tip = tipFX.get()) tip->SetActive(true);
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite) return;
  engine::Transform& st = sprite->transform();
  // The pulse lasts 0.8 s and scales the sprite, not the piece, whose own scale belongs to the
  // swap and flight tweens.
  engine::MakeTweenSequence()
      .Append(Scale(st, 1.2f, 0.2))
      .Append(Scale(st, 0.95f, 0.2))
      .Append(Scale(st, 1.1f, 0.2))
      .Append(Scale(st, 1.0f, 0.2))
      .OnComplete(ThisUse([](CandyObj& c) {
        if (engine::GameObject* tip = c.tipFX.get()) tip->SetActive(false);
      }));
}

void CandyObj::ShowTipMove(Candy* moveto, int layer) {
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite || !moveto) return;
  // A lower row number lies further down. From row 3, column 4, a target at row 3, column 3 gives
  // x = -0.2, and one at row 2 gives y = -0.2. The sprite makes the trip twice in 0.8 s.
  engine::Vec3 d{};
  if (moveto->row == row)
    d = moveto->col < col ? engine::Vec3{-0.2f, 0, 0} : engine::Vec3{0.2f, 0, 0};
  else
    d = moveto->row < row ? engine::Vec3{0, -0.2f, 0} : engine::Vec3{0, 0.2f, 0};
  sprite->sortingOrder = layer;
  engine::Transform& st = sprite->transform();
  engine::MakeTweenSequence()
      .Append(engine::TweenLocalPosition(st, d, 0.2))
      .Append(engine::TweenLocalPosition(st, {}, 0.2))
      .Append(engine::TweenLocalPosition(st, d, 0.2))
      .Append(engine::TweenLocalPosition(st, {}, 0.2))
      .OnComplete(ThisUse([](CandyObj& c) {
        if (engine::SpriteRenderer* s = c.candySprite.get()) s->sortingOrder = 6;
      }));
}

// --- pushes ---

void CandyObj::Push(engine::Vec3 first, float time, bool andBack) {
  // Moves only the sprite, so the cell and the collider stay in place. Without andBack the sprite
  // stays at the offset until another tween, such as the one from SetBackAnim, returns it.
  if (key == "CM") return;
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite) return;
  engine::Transform& st = sprite->transform();
  auto seq = engine::MakeTweenSequence();
  seq.Append(engine::TweenLocalPosition(st, first, time));
  if (andBack) seq.Append(engine::TweenLocalPosition(st, {0, 0, 1}, 0.25));
}

// The push methods skip a shaking piece, because both motions tween the sprite's local position.
// This group returns by itself, after 0.25 s out and 0.25 s back.
void CandyObj::SetUpAnimation() {
  if (!onShaking) Push({0, 0.15f, 1}, 0.25f, true);
}
void CandyObj::SetDownAnimation() {
  if (!onShaking) Push({0, -0.15f, 1}, 0.25f, true);
}
void CandyObj::SetLeftAnimation() {
  if (!onShaking) Push({-0.15f, 0, 1}, 0.25f, true);
}
void CandyObj::SetRightAnimation() {
  if (!onShaking) Push({0.15f, 0, 1}, 0.25f, true);
}
// From here on the caller chooses time and distance, and the sprite stays pushed out. A matching
// SetBackAnim has to follow.
void CandyObj::SetUpAnimation1(float time, float move) {
  if (!onShaking) Push({0, move, 1}, time, false);
}
void CandyObj::SetDownAnimation1(float time, float move) {
  if (!onShaking) Push({0, -move, 1}, time, false);
}
void CandyObj::SetLeftAnimation1(float time, float move) {
  if (!onShaking) Push({-move, 0, 1}, time, false);
}
void CandyObj::SetRightAnimation1(float time, float move) {
  if (!onShaking) Push({move, 0, 1}, time, false);
}
// The diagonals use the full move on both axes, so a move of 0.1 shifts the sprite by about 0.14.
void CandyObj::SetUpLeftAnimation1(float time, float move) {
  if (!onShaking) Push({-move, move, 1}, time, false);
}
void CandyObj::SetUpRightAnimation1(float time, float move) {
  if (!onShaking) Push({move, move, 1}, time, false);
}
void CandyObj::SetDownLeftAnimation1(float time, float move) {
  if (!onShaking) Push({-move, -move, 1}, time, false);
}
void CandyObj::SetDownRightAnimation1(float time, float move) {
  if (!onShaking) Push({move, -move, 1}, time, false);
}
// Does not test onShaking, so a pushed piece can still be called back after a shake has begun.
void CandyObj::SetBackAnim(float time) { Push({0, 0, 1}, time, false); }

// Pushes the neighbours away from this piece: left and right for SkillV, up and down for SkillH. A
// missing neighbour, or one whose state is not None, is passed over.
void CandyObj::PlayRemoveBySkillAnim() {
  if (key == "CM") return;
  auto idle = [](Candy* c) { return c && c->state == CandyState::None ? dynamic_cast<CandyObj*>(c) : nullptr; };
  if (removeBySkil == SkillType::SkillV) {
    if (CandyObj* left = idle(GetLeftCandy(false, true))) left->SetLeftAnimation();
    if (CandyObj* right = idle(GetRightCandy(false, true))) right->SetRightAnimation();
  } else if (removeBySkil == SkillType::SkillH) {
    if (CandyObj* up = idle(GetUpCandy(false, true))) up->SetUpAnimation();
    if (CandyObj* down = idle(GetDownCandy(false, true))) down->SetDownAnimation();
  }
}

void CandyObj::PlaySkillTAnim() {
  if (key == "CM") return;
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite) return;
  engine::Transform& st = sprite->transform();
  engine::MakeTweenSequence().Append(Scale(st, 1.6f, 0.15)).Append(Scale(st, 0.9f, 0.1)).Append(Scale(st, 1.0f, 0.05));
}

// --- effects and removal hand-offs ---

void CandyObj::PlayRemoveEff(bool isRemove) {
  // The piece is already scaled to nothing and its copy has flown off, so there is nothing left
  // here to burst.
  if (skillCompoundMove) return;
  EffectManage* fx = EffectManage::Instance();
  if (!fx) return;
  // The limit is 5 here, not 6 as in InitRes, so a piece that SkillC gave type 6 takes the
  // PlayCandyRemove2 path.
  if (candyType > 5)
    fx->PlayCandyRemove2(*this, isRemove);
  else
    fx->PlayCandyRemove(*this);
}

void CandyObj::PlayRemoveLightEff() {
  if (skillCompoundMove || candyType > 5) return;
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayCandyRemoveLight(*this);
}

void CandyObj::PlaySwop(int Direction) {
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayCandySwop(*this, Direction);
}

// Empties the grid cell that row and col name at this moment and leaves the object alive.
// Remove2End destroys the object separately, so the piece can still finish its path after its cell
// is free.
void CandyObj::Remove2() {
  if (GameManage* board = GameManage::Instance()) board->SetCandy(row, col, nullptr);
}

void CandyObj::Remove2End() { GameScene::DestroyCandyObject(*this, 0); }

// --- pool hooks ---

void CandyPool::OnFetch() {
  // Undoes what the last use left behind: a flight may have ended at scale 0, OnRecycle switched
  // both renderers off, and an old skill overlay must not show on the new piece.
  transform().SetLocalScale(engine::Vec3::One());
  if (auto* piece = GetComponent<CandyObj>()) {
    if (engine::SpriteRenderer* sprite = piece->candySprite.get()) sprite->SetEnabled(true);
    if (engine::SpriteRenderer* skill = piece->candySkillSprite.get()) {
      skill->SetEnabled(true);
      skill->sprite = nullptr;
    }
    piece->Reset();
  }
}

void CandyPool::OnRecycle() {
  if (auto* piece = GetComponent<CandyObj>()) {
    // A parked piece is not destroyed, so nothing would stop its tweens: their steps belong to the use that ended.
    piece->KillPieceTweens();
    // Pooled effects on the piece go back to their pools rather than be destroyed with the piece's next reset.
    if (engine::GameObject* fx = piece->fxParent.get()) {
      // Works on a copy of the list, because giving a child back to its pool can change the
      // parent's children during the loop.
      const std::vector<engine::Transform*> children = fx->transform().children();
      for (engine::Transform* child : children)
        if (auto* pooled = child->gameObject().GetComponent<PoolObject>()) {
          // A child that fails to go back is logged, and the rest of the children and the
          // renderers are still dealt with.
          try {
            GameObjectManager::DestroyPoolObject(*pooled);
          } catch (const std::exception& e) {
            engine::LogError(e.what());
          }
        }
    }
    if (engine::SpriteRenderer* sprite = piece->candySprite.get()) sprite->SetEnabled(false);
    if (engine::SpriteRenderer* skill = piece->candySkillSprite.get()) {
      skill->SetEnabled(false);
      skill->sprite = nullptr;
    }
  }
}

// --- portal marker ---

void ChuanSongMen::Show() {
  engine::GameObject* l = light.get();
  if (!l) return;
  l->SetActive(true);
  // Holds the light by handle, so nothing happens if it is destroyed within the 0.1 s.
  Timer::DelayCallBack(0.1f, TimerCallBack(*this, [h = engine::Handle<engine::GameObject>(l)] {
                         if (engine::GameObject* o = h.get()) o->SetActive(false);
                       }));
}

// --- templates ---

engine::GameObject& BuildCandyObjectParts(engine::Engine& eng, engine::Transform* parent) {
  // The overlay and shadow hang under Render and so follow the sprite's shakes and bounces.
  // FxParent and TipFX hang under the piece itself and follow only its own motion. The CandyObj
  // component is not added here; the caller does that.
  engine::GameObject& obj = eng.CreateObject("CandyObj", parent);
  engine::GameObject& render = eng.CreateObject("Render", &obj.transform());
  engine::GameObject& skill = eng.CreateObject("SkillRender", &render.transform());
  engine::GameObject& shadow = eng.CreateObject("Shadow", &render.transform());
  engine::GameObject& fx = eng.CreateObject("FxParent", &obj.transform());
  engine::GameObject& tip = eng.CreateObject("TipFX", &obj.transform());
  tip.AddComponent<engine::SpriteRenderer>();
  tip.SetActive(false);
  // The references and the pool hooks first, the piece last: its creation call reads them, whether it
  // runs inside AddComponent or after the whole template is built.
  auto& refs = obj.AddComponent<CandyTransform>();
  refs.candySprite = &render.AddComponent<engine::SpriteRenderer>();
  refs.candySkillSprite = &skill.AddComponent<engine::SpriteRenderer>();
  // A piece on the board shows only inside the board mask (a piece falling in above it is hidden).
  refs.candySprite->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  refs.candySkillSprite->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  refs.candyShadowSprite = &shadow.AddComponent<engine::SpriteRenderer>();
  refs.fxParent = &fx;
  refs.tipFX = &tip;
  // One cell in size, so a touch anywhere in the cell finds its piece.
  obj.AddComponent<engine::BoxCollider2D>().size = {GameManage::kCellSize, GameManage::kCellSize};
  obj.AddComponent<CandyPool>();
  return obj;
}

// Each name is tested before it is registered, so the call can be repeated. The strawberry has its
// own test ahead of the early return, so it is registered even when the piece template already
// exists.
void RegisterCandyTemplate(engine::Assets& assets) {
  if (!assets.HasTemplate(CandyObj::kStrawberry))
    assets.RegisterTemplate(
        CandyObj::kStrawberry, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
          engine::GameObject& obj = eng.CreateObject("Strawberry", parent);
          obj.AddComponent<engine::SpriteRenderer>().sprite =
              ResourceManager::Load<engine::Sprite>(std::string(CandyObj::kSpriteFolder) + "strawberry");
          return obj;
        });
  if (assets.HasTemplate(CandyObj::kTemplate)) return;
  assets.RegisterTemplate(CandyObj::kTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = BuildCandyObjectParts(eng, parent);
                            // Added only once the parts are complete, so that OnCreate finds the
                            // references it copies.
                            obj.AddComponent<CandyObj>();
                            return obj;
                          });
}
