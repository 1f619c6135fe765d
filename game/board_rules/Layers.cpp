/*
 * Runs the Top, Down and Collect layers of the board, from level codes to removal. Each manager
 * checks its whole code grid, then takes a pooled object for each cell that is not "N", and the
 * object's Init enters it in GameManage's grid and gives it a picture. A hit that takes effect on
 * a Top or Down moves it to the next key named in its table row, or removes it when there is none.
 * When a Down goes, Down::RemoveEnd has CollectManage::CheckRemove look over the collectables, and
 * an uncovered one is passed to GameScene as a target.
 */
#include "game/board_rules/Layers.h"

#include <charconv>
#include <stdexcept>

#include "engine/Engine.h"
#include "game/board/Candy.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Floor.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/level/GameScene.h"

namespace {

// The whole cell has to be one number that fits an int. "12" gives 12 and "-3" gives -3, while an
// empty cell, "12a", " 7", "+5" or a number too large throws.
int Integer(const std::string& cell, std::string_view table, const std::string& key, std::string_view column) {
  int value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // The first test catches empty, non-numeric and overflowing cells. The second catches trailing
  // characters, which from_chars leaves unread without reporting an error.
  if (ec != std::errc() || end != cell.data() + cell.size())
    throw std::runtime_error(std::string(table) + ": row " + key + ", column " + std::string(column) + ": \"" + cell +
                             "\" is not an integer");
  return value;
}

// A layer without a parent object gives null, and its pieces are then placed under no parent.
engine::Transform* ParentOf(const engine::Handle<engine::GameObject>& parent) {
  return parent ? &parent->transform() : nullptr;
}

// Checks every key of a layer's codes before anything is placed, so a bad level leaves no half-built layer.
template <class Key>
void CheckKeys(const std::vector<std::vector<std::string>>& codes, std::string_view layer) {
  // Goes over all the codes, including any beyond the board's size that EachCell would skip, so a
  // wrong key out there fails the level as well.
  for (size_t r = 0; r < codes.size(); ++r) {
    for (size_t c = 0; c < codes[r].size(); ++c) {
      const std::string key = LevelManage::Field(codes[r][c], 0);
      if (key == "N" || TableEnumFromName<Key>(key)) continue;
      throw std::runtime_error("level " + std::string(layer) + " layer: key \"" + key + "\" at row " +
                               std::to_string(r) + ", col " + std::to_string(c) + " is not a row of the " +
                               std::string(TableEnumInfo<Key>::typeName) + " table");
    }
  }
}

// Visits the overlap of board and codes: on a 9-column board a line of 7 codes gives columns 0 to
// 6, and a line of 12 stops at column 8. Field 0 of the code, the key, is passed on.
template <class F>
void EachCell(const std::vector<std::vector<std::string>>& codes, F&& f) {
  const DataManage& size = DataManage::Instance();
  for (int r = 0; r < size.GribHeight && static_cast<size_t>(r) < codes.size(); ++r) {
    const auto& line = codes[static_cast<size_t>(r)];
    for (int c = 0; c < size.GribWidth && static_cast<size_t>(c) < line.size(); ++c)
      f(r, c, LevelManage::Field(line[static_cast<size_t>(c)], 0));
  }
}

}  // namespace

// --- Top ---

void Top::Init(const std::string& k, int r, int c) {
  key = k;
  row = r;
  col = c;
  isLock = false;
  if (GameManage* board = GameManage::Instance()) board->SetTop(row, col, this);
  // The sprite and the cell must be set before InitRes, which looks up the piece at row and col
  // and puts the picture on this renderer.
  sprite = GetComponent<engine::SpriteRenderer>();
  InitRes();
}

// The slot is cleared only while it still holds this object, so a cover that has been replaced in
// the grid does not wipe out its successor.
void Top::RemoveEnd() {
  if (GameManage* board = GameManage::Instance(); board && board->GetTop(row, col) == this)
    board->SetTop(row, col, nullptr);
  if (auto* pooled = GetComponent<PoolObject>()) GameObjectManager::DestroyPoolObject(*pooled);
}

const std::string& TopObj::Cell(GameTopType column) const {
  return DataGameTop::Instance().GetContentByKeyAndType(topKey, column);
}

// Runs at placement and again after each peel, once Remove2 has put the next level's key in place.
// Cell reads the row of topKey, so topKey has to be parsed anew whenever key changes.
void TopObj::InitRes() {
  isLock = false;
  topKey = ParseTableEnum<GameTopKey>(key);
  std::string path = kResFolder + Cell(GameTopType::s_ResName);
  // A held piece shows through its jelly: the two thinnest jellies have their own pictures over it.
  GameManage* board = GameManage::Instance();
  const Candy* piece = board ? board->GetCandy(row, col) : nullptr;
  if (piece && piece->key == "J") {
    if (topKey == GameTopKey::A1) path = std::string(kResFolder) + "jelly_6";
    if (topKey == GameTopKey::A2) path = std::string(kResFolder) + "jelly_5";
  }
  if (engine::SpriteRenderer* s = sprite.get()) s->sprite = ResourceManager::Load<engine::Sprite>(path);
}

void TopObj::Remove() { Remove2(); }

// A hit from beside passes three gates: a skill hit needs the skill column, the cover must not be
// locked, and its row must allow hits from the ground.
void TopObj::RemoveByGround(bool removeBySkill) {
  if (removeBySkill && !RemoveByGroundSkill()) return;
  if (isLock || !isRemoveByGround()) return;
  // Set before Remove2, so that a second hit from beside, arriving out of the calls made there, is
  // turned away until InitRes clears the lock.
  isLock = true;
  Remove2();
  // A peel from beside stays locked until the removal pass, so the next level is not hit from beside in the
  // same pass (a peel by a direct hit clears the lock).
  if (GameManage* board = GameManage::Instance(); board && board->GetTop(row, col) == this) isLock = true;
}

// Peels one level. The effect, the sound and the next key belong to the current row, so they are
// dealt with before key changes. With a next key InitRes rebuilds the same object, still
// registered in its cell; without one it leaves the grid and goes back to the pool.
void TopObj::Remove2() {
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayTopRemove(*this);
  // The bounds are tested from low to high, so each covers what the earlier ones left: 4 gives
  // obj_jelly, 5 to 7 obstacle_woodbox, 8 and 9 obstacle_woodbox_top, and 10 or more the last
  // sound.
  const int type = GetTopType();
  AudioPlayManager::PlaySFX2D(type <= 4   ? "obj_jelly"
                              : type <= 7 ? "obstacle_woodbox"
                              : type <= 9 ? "obstacle_woodbox_top"
                                          : "Cobwe_eliminateb",
                              false, 1);
  const std::string next = Cell(GameTopType::s_NextLevel);
  GameManage* board = GameManage::Instance();
  if (!next.empty()) {
    key = next;
    InitRes();
  } else {
    RemoveEnd();
    Candy* piece = board ? board->GetCandy(row, col) : nullptr;
    // A piece with function 2 leaves as soon as its last cover is gone: it is unlocked, sent into
    // WaitRemove and, if it is a CandyObj, reported to the scene as a target.
    if (piece && piece->GetFunction() == 2) {
      piece->isLock = false;
      piece->SetState(CandyState::WaitRemove, false);
      piece->WaitRemove(false, piece->candyType, 0.01f, false);
      if (GameScene* scene = GameScene::Instance())
        if (auto* obj = dynamic_cast<CandyObj*>(piece)) scene->RemoveTarget3(row, col, *obj);
    }
  }
  // The piece is fetched afresh, because the removal above may have changed the cell. The refresh
  // follows a peel as well as the loss of the last level, since the cover over the piece is
  // different in both cases.
  if (Candy* piece = board ? board->GetCandy(row, col) : nullptr) piece->RefreshAnim();
}

bool TopObj::RemoveByGroundSkill() { return Flag(GameTopType::b_RemoveByGroundSkill); }
bool TopObj::isDownMatch() { return Flag(GameTopType::b_DownMatch); }
bool TopObj::SelectByC() { return Flag(GameTopType::b_SelectByC); }
bool TopObj::isRemoveByGround() { return Flag(GameTopType::b_Ground); }
bool TopObj::NextLevel() { return !Cell(GameTopType::s_NextLevel).empty(); }
int TopObj::GetTopType() { return Integer(Cell(GameTopType::type), "DataGameTop", key, "type"); }

// --- TopManage ---

void TopManage::InitTop() {
  const auto& codes = LevelManage::Instance().top;
  CheckKeys<GameTopKey>(codes, "top");
  EachCell(codes, [this](int r, int c, const std::string& key) { TopInstantiate(r, c, key); });
}

void TopManage::TopInstantiate(int row, int col, const std::string& key) {
  // "N" stands for an empty cell. CheckKeys lets it pass without a table row, so it has to be
  // stopped before Init parses the key.
  if (key == "N") return;
  GameManage& board = *GameManage::Instance();
  PoolObject& obj = GameObjectManager::GetPoolObject(kTopObj);
  ObjTmp = &obj;
  obj.transform().SetParent(ParentOf(board.TopObjParent), false);
  obj.transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col));
  if (auto* top = obj.GetComponent<Top>()) top->Init(key, row, col);
}

void TopManage::CheckRemove(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (Top* top = board ? board->GetTop(row, col) : nullptr) top->Remove();
}

void TopManage::CheckRemoveByGround(int row, int col, bool removeBySkill) {
  GameManage* board = GameManage::Instance();
  if (Top* top = board ? board->GetTop(row, col) : nullptr) top->RemoveByGround(removeBySkill);
}

// A cell without a cover matches freely; only a cover whose row does not allow it blocks the
// match.
bool TopManage::CheckObjMatch(int row, int col) {
  GameManage* board = GameManage::Instance();
  Top* top = board ? board->GetTop(row, col) : nullptr;
  return !top || top->isDownMatch();
}

// Returns the manager's own list, refilled on each call in the order row + 1, row - 1, col + 1,
// col - 1. A caller that needs the result beyond the next call has to copy it. Neighbours are
// asked for at the board's edge too, so GetTop must answer null for a row such as -1.
std::vector<Top*>& TopManage::GetTopRound(int row, int col) {
  toplist1.clear();
  GameManage* board = GameManage::Instance();
  if (!board) return toplist1;
  for (auto [dr, dc] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
    if (Top* top = board->GetTop(row + dr, col + dc)) toplist1.push_back(top);
  return toplist1;
}

// --- Down ---

void Down::Init(const std::string& k, int r, int c) {
  key = k;
  row = r;
  col = c;
  if (GameManage* board = GameManage::Instance()) board->SetDown(row, col, this);
  sprite = GetComponent<engine::SpriteRenderer>();
  InitRes();
}

// The slot must be empty before the collectables are checked, because CollectObj::CheckRemove
// takes any Down left in the grid as still covering it. Unlike a Top or Collect, the object is
// destroyed and not returned to the pool.
void Down::RemoveEnd() {
  if (GameManage* board = GameManage::Instance(); board && board->GetDown(row, col) == this)
    board->SetDown(row, col, nullptr);
  engine().Destroy(gameObject());
  CollectManage::CheckRemove();
}

const std::string& DownObj::Cell(GameDownType column) const {
  return DataGameDown::Instance().GetContentByKeyAndType(downKey, column);
}

// A row with an s_Anim path shows a child object and switches the plain renderer off. Other rows
// get a sprite cut from the whole texture, centred and at 100 pixels a unit, so a 76-pixel texture
// is 0.76 units wide.
void DownObj::InitRes() {
  downKey = ParseTableEnum<GameDownKey>(key);
  engine::SpriteRenderer* s = sprite.get();
  if (const std::string& animPath = Cell(GameDownType::s_Anim); !animPath.empty()) {
    if (s) s->SetEnabled(false);
    engine::GameObject& child = GameObjectManager::CreateGameObject(animPath, &gameObject());
    child.transform().SetParent(&transform(), false);
    child.transform().SetLocalPosition({0, 0, 0});
    anim = &child;
    return;
  }
  auto tex = ResourceManager::Load<engine::Texture>(kResFolder + Cell(GameDownType::s_ResName));
  if (s && tex)
    s->sprite = engine::Sprite::Create(
        tex, engine::Rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)}, {0.5f, 0.5f}, 100);
}

// Tests isRemoveByObj itself, so a direct call leaves a fixed object alone just as
// DownManage::CheckRemove does. The id is read before key changes, so effect and sound match the
// level being peeled.
void DownObj::Remove() {
  if (!isRemoveByObj()) return;
  const int id = Integer(Cell(GameDownType::id), "DataGameDown", key, "id");
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayDownRemove(row, col, id);
  if (id <= 4) AudioPlayManager::PlaySFX2D("ice_1", false, 1);
  const std::string next = Cell(GameDownType::s_NextLevelKey);
  if (!next.empty()) {
    key = next;
    InitRes();
  } else {
    RemoveEnd();
  }
}

bool DownObj::isRemoveByObj() { return Cell(GameDownType::b_RemoveByObj) == "1"; }
bool DownObj::isAffectByObj() { return Cell(GameDownType::b_AffectByObj) == "1"; }
bool DownObj::NextLevel() { return !Cell(GameDownType::s_NextLevelKey).empty(); }

// --- DownManage ---

void DownManage::InitDown() {
  const auto& codes = LevelManage::Instance().down;
  CheckKeys<GameDownKey>(codes, "down");
  EachCell(codes, [this](int r, int c, const std::string& key) { DownInstantiate(r, c, key); });
}

void DownManage::DownInstantiate(int row, int col, const std::string& key) {
  if (key == "N") return;
  GameManage& board = *GameManage::Instance();
  PoolObject& obj = GameObjectManager::GetPoolObject(kDownObj);
  ObjTmp = &obj;
  obj.transform().SetParent(ParentOf(board.DownObjParent), false);
  obj.transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col));
  if (auto* down = obj.GetComponent<Down>()) down->Init(key, row, col);
}

void DownManage::CheckRemove(int row, int col) {
  GameManage* board = GameManage::Instance();
  Down* down = board ? board->GetDown(row, col) : nullptr;
  if (down && down->isRemoveByObj()) down->Remove();
}

// Lays a "D" on a free cell. A cell that already holds a Down keeps it, whatever its level, and
// the target is refreshed only after the new object is registered, so that it can be taken into
// account.
void DownManage::AffectD(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board || GameManage::OutOfBounds(row, col) || board->GetDown(row, col)) return;
  DownInstantiate(row, col, "D");
  board->RefreshTarget1();
}

// --- Collect ---

void Collect::Init(const std::string& k, int r, int c, bool setCollect) {
  key = k;
  row = r;
  col = c;
  isRemove = false;
  // With setCollect false the piece stays out of the grid, so CollectManage::CheckRemove does not
  // come across it.
  if (setCollect)
    if (GameManage* board = GameManage::Instance()) board->SetCollect(row, col, this);
  InitRes(setCollect);
}

void Collect::RemoveEnd() {
  if (GameManage* board = GameManage::Instance(); board && board->GetCollect(row, col) == this)
    board->SetCollect(row, col, nullptr);
  if (auto* pooled = GetComponent<PoolObject>()) GameObjectManager::DestroyPoolObject(*pooled);
}

const std::string& CollectObj::Cell(GameCollectType column) const {
  return DataGameCollect::Instance().GetContentByKeyAndType(collectKey, column);
}

// Only an unregistered piece can get a type other than 0. "I2_2" and "I6_2" are rewritten to
// "I2_1" and "I6_1" for the table lookup, and the returned 1 or 2 keeps the difference for GetPos.
int CollectObj::GetPosType(bool setCollect) {
  if (setCollect) return 0;
  if (key == "I2_2") {
    key = "I2_1";
    return 1;
  }
  if (key == "I6_2") {
    key = "I6_1";
    return 2;
  }
  return 0;
}

// Shifts the picture from its anchor, the upper left cell, to the middle of the block it covers.
// With iNum 6 and iDirection 1 the block is 3 rows by 2 columns, so its middle lies half a cell
// right and one cell down: (h, -f). The shapes must stay the same as in CheckList.
engine::Vec3 CollectObj::GetPos(int type) const {
  constexpr float h = GameManage::kCellSize / 2;
  constexpr float f = GameManage::kCellSize;
  engine::Vec3 pos{0, 0, 0};
  switch (iNum) {
    case 1:
      break;
    case 2:
      pos = iDirection == 1 ? engine::Vec3{0, -h, 0} : engine::Vec3{h, 0, 0};
      break;
    case 4:
      pos = {h, -h, 0};
      break;
    case 6:
      pos = iDirection == 1 ? engine::Vec3{h, -f, 0} : engine::Vec3{f, -h, 0};
      break;
    case 9:
      pos = {f, -f, 0};
      break;
    default:
      break;
  }
  if (type == 1 || type == 2) {
    pos.x += 0.36f;
    pos.y += 0.36f;
  }
  return pos;
}

// Lists the covered cells from the anchor down and to the right, so rows fall while columns rise.
// For row 5, col 2, iNum 6 and iDirection 1 that is rows 5, 4 and 3 in columns 2 and 3. An iNum
// outside the cases leaves the list empty, and CheckRemove then finds nothing holding the piece
// back.
void CollectObj::CheckList() {
  checkList.clear();
  auto block = [this](int rows, int cols) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) checkList.emplace_back(row - r, col + c);
  };
  switch (iNum) {
    case 1:
      block(1, 1);
      break;
    case 2:
      iDirection == 1 ? block(2, 1) : block(1, 2);
      break;
    case 4:
      block(2, 2);
      break;
    case 6:
      iDirection == 1 ? block(3, 2) : block(2, 3);
      break;
    case 9:
      block(3, 3);
      break;
    default:
      break;
  }
}

void CollectObj::InitRes(bool setCollect) {
  // Has to run first, because it may rewrite the key that the next line parses.
  const int posType = GetPosType(setCollect);
  collectKey = ParseTableEnum<GameCollectKey>(key);
  const std::string path = kResFolder + Cell(GameCollectType::s_ResName);
  engine::SpriteRenderer* s = sprite.get();
  if (s) {
    s->sprite = ResourceManager::Load<engine::Sprite>(path);
    s->sortingOrder = 3;
    engine::Transform* parent = s->transform().parent();
    // The shadow is a copy of the picture object under the same parent. It is reused while its
    // handle holds: OnDisable only hides it, whereas Remove destroys it. Sorting order 2 keeps it
    // beneath the picture at 3.
    engine::GameObject* shadow = collectShadow.get();
    if (!shadow) {
      shadow = &engine().Instantiate(s->gameObject(), parent);
      collectShadow = shadow;
    } else {
      shadow->SetActive(true);
    }
    shadow->transform().SetAsFirstSibling();
    auto& shadowSprite = shadow->GetOrAddComponent<engine::SpriteRenderer>();
    shadowSprite.sprite = ResourceManager::Load<engine::Sprite>(path + "_shadow");
    shadowSprite.sortingOrder = 2;
  }
  // Size and direction are read before the position and the cell list, since GetPos and CheckList
  // both work from them.
  iNum = Integer(Cell(GameCollectType::i_Num), "DataGameCollect", key, "i_Num");
  iDirection = Integer(Cell(GameCollectType::i_Direction), "DataGameCollect", key, "i_Direction");
  transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col) + GetPos(posType));
  CheckList();
}

// One Down left on any covered cell keeps the piece, so a 2 by 2 piece waits for all four cells.
// isRemove stops a piece from being collected twice, until Init clears it for the next use.
void CollectObj::CheckRemove() {
  if (isRemove) return;
  GameManage* board = GameManage::Instance();
  if (!board) return;
  for (auto [r, c] : checkList)
    if (board->GetDown(r, c)) return;
  Remove();
}

void CollectObj::Remove() {
  // Flagged before anything else, so that a check arriving during the removal returns at once.
  isRemove = true;
  // The flight to the target counter starts from the picture as it lies on the board, so it is taken before
  // the piece goes back to its pool.
  engine::SpriteRenderer* s = sprite.get();
  std::shared_ptr<engine::Sprite> picture = s ? s->sprite : nullptr;
  const engine::Vec3 at = transform().localPosition();
  const int r = row, c = col;
  RemoveEnd();
  if (GameScene* scene = GameScene::Instance()) scene->RemoveTarget2(r, c, *this, std::move(picture), at);
  if (engine::GameObject* shadow = collectShadow.get()) engine().Destroy(*shadow);
  collectShadow = nullptr;
}

// The shadow is an object of its own and is hidden along with the piece; InitRes switches it on
// again at the next use.
void CollectObj::OnDisable() {
  if (engine::GameObject* shadow = collectShadow.get()) shadow->SetActive(false);
}

// --- CollectManage ---

void CollectManage::InitCollect() {
  const auto& codes = LevelManage::Instance().collect;
  CheckKeys<GameCollectKey>(codes, "collect");
  EachCell(codes, [this](int r, int c, const std::string& key) { CollectInstantiate(r, c, key, true); });
}

// Gives null for "N" or when the pooled object has no Collect, so a caller must test the result.
// The zero position is provisional: InitRes sets the real one once the block's size is known.
Collect* CollectManage::CollectInstantiate(int row, int col, const std::string& key, bool setCollect) {
  if (key == "N") return nullptr;
  GameManage& board = *GameManage::Instance();
  PoolObject& obj = GameObjectManager::GetPoolObject(kCollectObj);
  ObjTmp = &obj;
  obj.transform().SetParent(ParentOf(board.CollectObjParent), false);
  obj.transform().SetLocalPosition({0, 0, 0});
  Collect* collect = obj.GetComponent<Collect>();
  if (collect) collect->Init(key, row, col, setCollect);
  return collect;
}

// A collectable is registered at its anchor cell alone, so even a 3 by 3 piece is checked once in
// a sweep. Each slot is read by row and column when its turn comes, so a piece may clear its own
// slot during the walk.
void CollectManage::CheckRemove() {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  const DataManage& size = DataManage::Instance();
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c)
      if (Collect* collect = board->GetCollect(r, c)) collect->CheckRemove();
}

// --- templates ---

void RegisterLayerTemplates(engine::Assets& assets) {
  auto once = [&assets](const char* path, engine::TemplateBuilder builder) {
    if (!assets.HasTemplate(path)) assets.RegisterTemplate(path, std::move(builder));
  };
  once(TopManage::kTopObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("TopObj", parent);
    obj.AddComponent<engine::SpriteRenderer>();
    obj.AddComponent<TopPool>();
    obj.AddComponent<TopObj>();
    return obj;
  });
  once(DownManage::kDownObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("DownObj", parent);
    obj.AddComponent<engine::SpriteRenderer>();
    obj.AddComponent<DownPool>();
    obj.AddComponent<DownObj>();
    return obj;
  });
  once(CollectManage::kCollectObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("CollectObj", parent);
    // The picture is a child of the collectable, and the shadow that InitRes adds goes under the
    // same parent, so moving the root moves both.
    engine::GameObject& picture = eng.CreateObject("sprite", &obj.transform());
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    obj.AddComponent<CollectPool>();
    // Collect::Init looks up no renderer, unlike Top::Init and Down::Init, so the sprite handle
    // has to be set here.
    obj.AddComponent<CollectObj>().sprite = &renderer;
    return obj;
  });
  once(GameManage::kDownCollectObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("DownCollectObj", parent);
    obj.AddComponent<DownCollectObj>();
    return obj;
  });
}
