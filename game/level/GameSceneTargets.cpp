// The level target: its set-up, the count at each target piece, the icon flights to the counter, and the
// refresh and win test at each landing.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Layers.h"
#include "game/framework/audio/AudioAsset.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/tables/DataManage.h"
#include "game/level/GameScene.h"

namespace {

// Follows a level's goal from set-up to win. An InitTarget method fills the counters and draws the
// first number. For kinds other than 1, a hit raises the count of icons in flight and sends an
// icon through FlyTarget; when it lands, that count drops and a refresh redraws the number and may
// call GameWin. Kinds 1 to 3 count by scanning the board, while 4 to 8 and 11 compare iTargetNum,
// raised at the hit, with iTargetMaxCount. Each raise of iTargetMoveNum needs exactly one landing,
// or the win test for that kind stays short of its goal.
constexpr const char* kTargetObj = "GameScene/GameObj/TargetObj";
constexpr const char* kJamTrail = "FXPre/UI/Collect/collect_jam_tuowei";

// In pop the value is a scale; in rotations it is degrees added to the icon's starting angle. The
// steps run one after another, each for its own seconds.
struct Step {
  float value;
  float seconds;
};
// Unlike Step, these are not chained: each starts at its own time, so a second entry has to begin
// where the first one ends, as with 0.2 s followed by at = 0.2 in the first row of the table.
struct Landing {
  float scale;
  float seconds;
  float at;  // after the arrival
};

// How an icon of one kind starts, pops, flies and lands.
struct Motion {
  const char* sound;  // null: none
  bool nowPlay;
  float raise;  // world units above the piece
  std::vector<Step> pop, rotations;
  // The distance is measured in the main camera's world units, so 5 units at k = 10 give a flight
  // of 0.5 s.
  float k;  // distance per second
  // Adds (8 - row) * 0.02 s to the flight: 0.16 s for row 0, nothing for row 8.
  bool rowTerm;
  // Seconds before the flight starts. In each row of the table it equals the sum of the pop steps,
  // 0.1 + 0.2 + 0.15 + 0.15 = 0.6 in the first; with a shorter delay the pop and the flight would
  // scale the icon at the same time.
  float delay;
  engine::Ease moveEase;
  float scale;
  // Must not be empty: the end of the last entry is what runs the landing, so that entry also has
  // to be the one that finishes last.
  std::vector<Landing> landing;
  const char* effect;
};

// Rows 0 to 6 belong to kinds 2 to 8 and row 7 to kind 11, so kind 5 reads row 3. Inserting or
// moving a row means changing the index arithmetic at the end as well. Other kinds, 1 among them,
// give null. The table is static, so the returned pointer stays valid after the call.
const Motion* MotionOf(int kind) {
  using engine::Ease;
  static const std::vector<Step> pop5{{2, 0.2f}, {1, 0.2f}, {1.2f, 0.1f}};
  static const std::vector<Step> rot5{{15, 0.2f}, {-15, 0.2f}, {0, 0.1f}};
  // This is pop5 with a 0.4 s step to scale 0 in front, which makes 0.9 s in all. rot8 has the
  // same step times, so that turn and scale stay together.
  static const std::vector<Step> pop8{{0, 0.4f}, {2, 0.2f}, {1, 0.2f}, {1.2f, 0.1f}};
  static const std::vector<Step> rot8{{15, 0.4f}, {15, 0.2f}, {-15, 0.2f}, {0, 0.1f}};
  static const std::vector<Landing> land5{{1, 0.2f, 0}};
  static const Motion kinds[] = {
      {"obj_animal_out",
       false,
       0,
       {{2, 0.1f}, {0.8f, 0.2f}, {1.5f, 0.15f}, {0.7f, 0.15f}},
       {{15, 0.1f}, {-15, 0.2f}, {10, 0.15f}, {-10, 0.15f}},
       10,
       true,
       0.6f,
       Ease::InOutQuad,
       1,
       {{1.5f, 0.2f, 0}, {0, 0.15f, 0.2f}},
       "collect_glow"},
      {"obj_cherry_out",
       false,
       0,
       {{2, 0.2f}, {1, 0.3f}, {1.5f, 0.2f}},
       {{15, 0.2f}, {-15, 0.3f}, {0, 0.2f}},
       9,
       true,
       0.7f,
       Ease::OutQuad,
       2,
       {{1, 0.1f, 0}},
       "collect_jelly"},
      {nullptr,
       false,
       0,
       {{2, 0.3f}, {1.1f, 0.3f}, {1.3f, 0.2f}},
       {{30, 0.3f}, {-15, 0.3f}, {0, 0.2f}},
       12,
       false,
       0.8f,
       Ease::OutQuad,
       1.8f,
       {{2.3f, 0.05f, 0}, {1, 0.1f, 0.05f}},
       "collect_jam"},
      {"obj_animal_out", false, 0, pop5, rot5, 10, true, 0.5f, Ease::OutQuad, 2, land5, "collect_bear"},
      {"obj_cherry_out", false, 0, pop5, rot5, 8, false, 0.5f, Ease::OutQuad, 2, land5, "collect_bear"},
      {"obj_fish_out", false, 0, pop5, rot5, 8, true, 0.5f, Ease::OutQuad, 2, land5, "collect_bear"},
      {"obj_bread_out", true, 0.9f, pop8, rot8, 8, true, 0.9f, Ease::OutQuad, 2, land5, "collect_bear"},
      {"target_fly", true, 0.9f, pop8, rot8, 8, true, 0.9f, Ease::OutQuad, 1.5f, land5, "collect_bear"},
  };
  if (kind >= 2 && kind <= 8) return &kinds[kind - 2];
  if (kind == 11) return &kinds[7];
  return nullptr;
}

int LevelType() { return LevelManage::Instance().iLevelType; }

// Builds the sprite path from the piece's table row. A key that names no row yields the bare
// folder, so the caller gets a path without a file name and no error.
std::string PieceIcon(const std::string& key) {
  const std::optional<GameObjKey> row = TableEnumFromName<GameObjKey>(key);
  if (!row) return CandyObj::kSpriteFolder;
  return CandyObj::kSpriteFolder + DataGameObj::Instance().GetContentByKeyAndType(*row, GameObjType::s_ResName2);
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so each character goes through
  // unsigned char first.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

// Calls the test once for each cell of the current board size, so the test has to cope with empty
// cells.
template <class F>
int CountCells(F has) {
  const DataManage& size = DataManage::Instance();
  int n = 0;
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c)
      if (has(r, c)) ++n;
  return n;
}

}  // namespace

// --- set-up ---

void GameScene::InitTarget1() {
  if (engine::Image* icon = targetIcon.get()) icon->SetSprite(ResourceManager::Load<engine::Sprite>("Target/target_1"));
  iTargetMoveNum = 0;
  iTargetMaxCount = CandyManage::Instance().iCandyNum;
  RefreshTarget1(true);
}

void GameScene::InitTarget2() {
  if (engine::Image* icon = targetIcon.get()) icon->SetSprite(ResourceManager::Load<engine::Sprite>("Target/target_2"));
  iTargetMoveNum = 0;
  iTargetCount = 0;
  // The scan also writes iTargetCount, so the zero above lasts only until here. The pieces must
  // already lie on the board: an empty scan would let the refresh below see 0 left and call
  // GameWin.
  iTargetMaxCount = GetTarget2Count();
  RefreshTarget2(true);
}

void GameScene::InitTarget3() {
  if (engine::Image* icon = targetIcon.get()) icon->SetSprite(ResourceManager::Load<engine::Sprite>("Target/target_3"));
  iTargetMoveNum = 0;
  iTargetCount = 0;
  iTargetMaxCount = GetTarget3Count();
  RefreshTarget3(true);
}

namespace {

// Kinds 4 to 8 and 11 share their set-up but for the icon.
void InitCountTarget(GameScene& scene, std::shared_ptr<engine::Sprite> sprite, bool nativeSize) {
  if (engine::Image* icon = scene.targetIcon.get()) {
    icon->SetSprite(std::move(sprite));
    if (nativeSize) icon->SetNativeSize();
  }
  scene.iTargetMoveNum = 0;
  // The goal has to be in place before the refresh that each caller runs next. With both counters
  // at 0 that refresh compares 0 with iTargetMaxCount, so a maximum of 0 would win at once.
  scene.target = LevelManage::Instance().target;
  scene.iTargetMaxCount = scene.target.value;
  scene.iTargetCount = 0;
  scene.iTargetNum = 0;
  // GetTarget4Count matches pieces against this key, so it is set before RefreshTarget4 first
  // scans the board.
  if (GameManage* board = GameManage::Instance()) board->sCreateTargetKey = scene.target.key;
}

}  // namespace

void GameScene::InitTarget4() {
  InitCountTarget(*this, ResourceManager::Load<engine::Sprite>("Target/target_4"), false);
  RefreshTarget4(true);
}
void GameScene::InitTarget5() {
  InitCountTarget(*this, ResourceManager::Load<engine::Sprite>("Target/target_5"), false);
  RefreshTarget5(true);
}
void GameScene::InitTarget6() {
  InitCountTarget(*this, ResourceManager::Load<engine::Sprite>("Target/target_6"), false);
  RefreshTarget6(true);
}
void GameScene::InitTarget7() {
  InitCountTarget(*this, ResourceManager::Load<engine::Sprite>("Target/target_7"), false);
  RefreshTarget7(true);
}
void GameScene::InitTarget8() {
  InitCountTarget(*this, ResourceManager::Load<engine::Sprite>("Target/target_8"), false);
  RefreshTarget8(true);
}
void GameScene::InitTarget11() {
  // Reads the key from LevelManage, because the scene's own copy is filled only inside
  // InitCountTarget. The sprite is piece art of its own size, hence the native size asked for
  // below.
  const std::string path = CandyObj::kSpriteFolder + Lower(LevelManage::Instance().target.key);
  InitCountTarget(*this, ResourceManager::Load<engine::Sprite>(path), true);
  RefreshTarget11(true);
}

// --- display and win test ---

void GameScene::UpTargetNum(int num) {
  engine::Text* text = targetNum.get();
  if (!text) return;
  text->SetText(std::to_string(num));
  // Nothing here turns the text back on, so once the number has reached 0 it stays hidden even if
  // a later call passes a positive one.
  if (num <= 0) text->gameObject().SetActive(false);
}

namespace {

void Pulse(GameScene& scene) {
  EffectManage* fx = EffectManage::Instance();
  if (!fx) return;
  if (engine::Text* text = scene.targetNum.get()) fx->PlayScale(text->transform());
  if (engine::Image* icon = scene.targetIcon.get()) fx->PlayScale(icon->transform());
}

}  // namespace

// Covered cells grow toward the goal, so the number shown is the difference: 60 cells with 45
// covered show 15. On a level of another type the call does nothing.
void GameScene::RefreshTarget1(bool isInit) {
  if (LevelType() != 1) return;
  const int covered = GetTarget1Count();
  const int goal = CandyManage::Instance().iCandyNum;
  UpTargetNum(goal - covered);
  Pulse(*this);
  if (!isInit) AudioPlayManager::PlaySFX2D("target_reach");
  if (covered >= goal) GameWin();
}

void GameScene::RefreshTarget2(bool isInit) {
  if (!isInit) AudioPlayManager::PlaySFX2D("target_reach");
  // An icon in flight still counts as remaining. With 2 collectables on the board and 1 flying the
  // counter shows 3, and the win waits until both terms are 0.
  const int remaining = GetTarget2Count() + iTargetMoveNum;
  UpTargetNum(remaining);
  Pulse(*this);
  if (remaining <= 0) GameWin();
}

void GameScene::RefreshTarget3(bool isInit) {
  if (!isInit) AudioPlayManager::PlaySFX2D("target_reach");
  const int remaining = GetTarget3Count() + iTargetMoveNum;
  UpTargetNum(remaining);
  Pulse(*this);
  if (remaining <= 0) GameWin();
}

void GameScene::RefreshCountTarget(int kind, bool isInit) {
  if (!isInit) AudioPlayManager::PlaySFX2D("target_reach");
  // Hits less flights gives the icons that have arrived. With a goal of 10, ten hits and 3 icons
  // still flying, landed is 7: the counter shows 3 and there is no win until the last of them
  // arrives.
  const int landed = iTargetNum - iTargetMoveNum;
  UpTargetNum(iTargetMaxCount - landed);
  Pulse(*this);
  if (landed >= iTargetMaxCount) {
    GameWin();
    return;
  }
  // Kind 4 alone asks for a new piece: the goal is still open but no target piece is left on the
  // board, so one is requested from the board through iCreateTarget4Num.
  if (kind == 4 && GetTarget4Count() <= 0)
    if (GameManage* board = GameManage::Instance()) board->iCreateTarget4Num = 1;
}

void GameScene::RefreshTarget4(bool isInit) { RefreshCountTarget(4, isInit); }
void GameScene::RefreshTarget5(bool isInit) { RefreshCountTarget(5, isInit); }
void GameScene::RefreshTarget6(bool isInit) { RefreshCountTarget(6, isInit); }
void GameScene::RefreshTarget7(bool isInit) { RefreshCountTarget(7, isInit); }
void GameScene::RefreshTarget8(bool isInit) { RefreshCountTarget(8, isInit); }
void GameScene::RefreshTarget11(bool isInit) { RefreshCountTarget(11, isInit); }

// --- board scans ---

int GameScene::GetTarget1Count() {
  GameManage* board = GameManage::Instance();
  iTargetCount = board ? CountCells([board](int r, int c) { return board->GetDown(r, c) != nullptr; }) : 0;
  return iTargetCount;
}

// Like the other scans, this stores its result in iTargetCount as well as returning it, so the
// field holds the result of whichever scan ran last. With no board the result is 0.
int GameScene::GetTarget2Count() {
  GameManage* board = GameManage::Instance();
  iTargetCount = board ? CountCells([board](int r, int c) { return board->GetCollect(r, c) != nullptr; }) : 0;
  return iTargetCount;
}

int GameScene::GetTarget3Count() {
  GameManage* board = GameManage::Instance();
  iTargetCount = board ? CountCells([board](int r, int c) {
    const Candy* piece = board->GetCandy(r, c);
    return piece && piece->key == "J";
  })
                       : 0;
  return iTargetCount;
}

int GameScene::GetTarget4Count() {
  GameManage* board = GameManage::Instance();
  iTargetCount = board ? CountCells([board](int r, int c) {
    const Candy* piece = board->GetCandy(r, c);
    return piece && piece->key == board->sCreateTargetKey;
  })
                       : 0;
  return iTargetCount;
}

bool GameScene::GetTarget1Win() { return GetTarget1Count() == CandyManage::Instance().iCandyNum; }
bool GameScene::GetTarget2Win() { return GetTarget2Count() <= 0; }
bool GameScene::GetTarget3Win() { return GetTarget3Count() <= 0; }
// iTargetNum rises at the hit, so this test and its siblings below turn true while the last icons
// are still flying. RefreshCountTarget, which ends the level, waits for the landings.
bool GameScene::GetTarget4Win() const { return iTargetNum >= iTargetMaxCount; }
bool GameScene::GetTarget5Win() const { return iTargetNum >= iTargetMaxCount; }
bool GameScene::GetTarget6Win() const { return iTargetNum >= iTargetMaxCount; }
bool GameScene::GetTarget7Win() const { return iTargetNum >= iTargetMaxCount; }
bool GameScene::GetTarget8Win() const { return iTargetNum >= iTargetMaxCount; }
bool GameScene::GetTarget11Win() const { return iTargetNum >= iTargetMaxCount; }

// Answers from the board or the hit counter, without waiting for icons in flight and without
// calling GameWin. A level type that has no case here reports no win.
bool GameScene::GetGameWinByChange() {
  switch (LevelType()) {
    case 1:
      return GetTarget1Win();
    case 2:
      return GetTarget2Win();
    case 3:
      return GetTarget3Win();
    case 4:
      return GetTarget4Win();
    case 5:
      return GetTarget5Win();
    case 6:
      return GetTarget6Win();
    case 7:
      return GetTarget7Win();
    case 8:
      return GetTarget8Win();
    case 11:
      return GetTarget11Win();
    default:
      return false;
  }
}

// iTargetNum already holds the icons in flight: they are not subtracted again.
int GameScene::GetTarget7Num() const { return iTargetMaxCount - iTargetNum; }

// --- counting at the hit ---

void GameScene::CountTarget() {
  if (GameManage* board = GameManage::Instance()) board->bCheckCreateTarget = true;
  // Both counters rise together, so their difference, the landed count, does not move until the
  // icon arrives.
  ++iTargetNum;
  ++iTargetMoveNum;
  // Set by the hit that meets the goal, not by its landing: with a goal of 10 the tenth hit sets
  // the lock while its own icon has yet to fly.
  if (iTargetNum >= iTargetMaxCount) CandyChange::bLockChange() = true;
}

// Leaves iTargetNum alone, since this kind is counted by scan and only the flight needs tracking.
// A position type other than 0 starts the icon at -90 degrees, and the later turns are added to
// that angle.
void GameScene::RemoveTarget2(int row, int /*col*/, CollectObj& obj, std::shared_ptr<engine::Sprite> picture,
                              engine::Vec3 boardPosition) {
  if (LevelType() != 2) return;
  ++iTargetMoveNum;
  // The position is the collectable's place under its layer's parent, taken before it went back to its pool.
  engine::Vec3 from = boardPosition;
  if (GameManage* board = GameManage::Instance())
    if (engine::GameObject* parent = board->CollectObjParent.get()) from = parent->transform().TransformPoint(from);
  const float angle = obj.GetPosType(false) != 0 ? -90.f : 0.f;
  FlyTarget(2, from, row, std::move(picture), "", {1, 0.1f, 1}, angle);
}

void GameScene::RemoveTarget3(int row, int /*col*/, CandyObj& candy) {
  if (LevelType() != 3) return;
  ++iTargetMoveNum;
  const std::string icon = PieceIcon(candy.key);
  FlyTarget(3, candy.transform().position(), row, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

// Collects a target piece whose row number is less than iDownCollectIndex. With an index of 3,
// rows 0 to 2 qualify, and both effects play on row 2 in the piece's column. The counting is done
// here and not through CountTarget, so this kind does not set the change lock.
void GameScene::CheckRemoveTarget4(CandyObj& candy) {
  const LevelManage& level = LevelManage::Instance();
  if (level.iLevelType != 4 || candy.key != target.key || candy.row >= level.iDownCollectIndex) return;
  if (GameManage* board = GameManage::Instance()) board->bCheckCreateTarget = true;
  const int row = level.iDownCollectIndex - 1;
  const int col = candy.col;
  if (EffectManage* fx = EffectManage::Instance()) fx->PlayJamLianyi(row, col);
  // Raised now although the icon leaves 0.7 s later. Until it lands the landed count is unchanged,
  // so the wait cannot bring the win early.
  ++iTargetMoveNum;
  ++iTargetNum;
  // Position and key are copied before the removal starts, so that the delayed callback works from
  // values and does not need the piece itself.
  const engine::Vec3 at = candy.transform().position();
  const GameObjKey key = candy.objKey;
  if (engine::SpriteRenderer* sprite = candy.candySprite.get())
    engine::TweenScale(sprite->transform(), engine::Vec3{0, 0, 0}, 0.01);
  candy.SetState(CandyState::WaitRemove, false);
  candy.WaitRemove(true, candy.candyType, 0.5f, false);
  Timer::DelayCallBack(0.7f, TimerCallBack(*this, [this, row, col, key, at] {
                         if (EffectManage* fx = EffectManage::Instance()) fx->PlayJamBaodian(row, col);
                         FlyTarget4(key, at);
                       }));
}

void GameScene::FlyTarget4(GameObjKey key, engine::Vec3 position) {
  const std::string icon =
      CandyObj::kSpriteFolder + DataGameObj::Instance().GetContentByKeyAndType(key, GameObjType::s_ResName2);
  // The row is only a filler, since the motion of kind 4 has no row term.
  FlyTarget(4, position, 0, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

// Hits beyond the goal still count and fly here; the counter text is hidden by then, because
// UpTargetNum hides a number at or below 0.
void GameScene::CheckRemoveTarget5(CandyObj& candy) {
  if (LevelType() != 5 || candy.key != target.key) return;
  CountTarget();
  engine::LogMessage(" 收集  ");
  const std::string icon = PieceIcon(candy.key);
  FlyTarget(5, candy.transform().position(), candy.row, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

void GameScene::RemoveTarget6(engine::GameObject& strawberry) {
  if (LevelType() != 6) return;
  CountTarget();
  engine::LogMessage(" 收集  ");
  // Read before the object is destroyed, because the flight starts from where it stood.
  const engine::Vec3 from = strawberry.transform().position();
  strawberry.engine().Destroy(strawberry);
  const std::string icon = PieceIcon("CM");
  FlyTarget(6, from, 0, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

// The piece's key is not compared with the target, so it is the caller who decides which pieces
// count.
void GameScene::CheckRemoveTarget7(CandyObj& candy) {
  // Only a fish-box level counts fish.
  if (LevelType() != 7) return;
  CountTarget();
  const std::string icon = PieceIcon(candy.key);
  FlyTarget(7, candy.transform().position(), candy.row, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

void GameScene::CheckRemoveTarget8(CandyObj& candy) {
  // Once enough pieces are hit, further ones neither count nor fly, so iTargetNum stops exactly at
  // the goal.
  if (LevelType() != 8 || iTargetNum >= iTargetMaxCount) return;
  CountTarget();
  const std::string icon = PieceIcon(candy.key);
  FlyTarget(8, candy.transform().position(), candy.row, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

void GameScene::CheckRemoveTarget11(CandyObj& candy) {
  if (LevelType() != 11 || iTargetNum >= iTargetMaxCount) return;
  CountTarget();
  // Taken from the target's key and not from the piece's, so that the flying icon matches the
  // sprite InitTarget11 put on the counter. Both lower the case of the key.
  const std::string icon = CandyObj::kSpriteFolder + Lower(target.key);
  FlyTarget(11, candy.transform().position(), candy.row, ResourceManager::Load<engine::Sprite>(icon), icon, {}, 0);
}

// --- the fly ---

void GameScene::FlyTarget(int kind, engine::Vec3 from, int row, std::shared_ptr<engine::Sprite> sprite,
                          std::string spritePath, engine::Vec3 startScale, float angle) {
  // Callers have raised iTargetMoveNum by now, and this return schedules no landing to lower it. A
  // new kind therefore needs its row in MotionOf before anything flies it.
  const Motion* m = MotionOf(kind);
  if (!m) return;
  targetIcons.push_back(spritePath);
  if (m->sound) AudioPlayManager::PlaySFX2D(m->sound, m->nowPlay);
  engine::GameObject* parent = TargetMoveParent.get();
  engine::Image* counter = targetIcon.get();
  engine::GameObject* made = nullptr;
  try {
    made = &GameObjectManager::CreateGameObject(kTargetObj, parent);
  } catch (const std::exception& e) {
    // Without its icon the count still lands.
    engine::LogError(std::string("GameScene::FlyTarget(): ") + e.what());
  }
  from.y += m->raise;

  // The board is seen through the main camera and the HUD is a screen overlay, whose world units are screen
  // pixels: the icon starts at the piece's screen point, and the distance is measured in world units.
  engine::Camera* camera = engine::Camera::Main(engine());
  engine::Vec3 start = from;
  float unitsPerPixel = 1;
  const engine::Canvas* canvas = made ? made->GetComponent<engine::Canvas>() : nullptr;
  if (camera && canvas && canvas->rootCanvas().isScreenSpaceOverlay()) {
    const engine::Vec3 screen = camera->WorldToScreenPoint(from);
    start = {screen.x, screen.y, 0};
    unitsPerPixel = camera->UnitsPerPixel();
  }
  // This point only sets the length of the flight. The tween below heads for anchored position 0
  // under the parent, wherever the counter's icon stands.
  const engine::Vec3 end =
      counter ? counter->transform().position() : (parent ? parent->transform().position() : start);
  const float dx = end.x - start.x, dy = end.y - start.y;
  // For example, 500 pixels at 0.01 units per pixel are 5 units, which take 0.5 s at k = 10. The
  // row term for row 3 then adds 5 * 0.02 = 0.1 s, making 0.6 s.
  double d = std::sqrt(dx * dx + dy * dy) * unitsPerPixel / m->k;
  if (m->rowTerm) d += (8 - row) * 0.02;
  const double D = m->delay;

  // Runs when the flight is over. It keeps handles and its own copy of the effect name, because
  // the scene or the icon may be gone by that time.
  auto land = [self = engine::Handle<GameScene>(this), kind,
               effect = std::string(m->effect)](engine::Handle<engine::GameObject> icon) {
    GameScene* scene = self.get();
    if (!scene) return;
    // Lowered before the refresh, which reads it. The other way round, the last icon would still
    // count as flying and its landing would not win the level.
    --scene->iTargetMoveNum;
    if (engine::GameObject* obj = icon.get()) obj->engine().Destroy(*obj);
    switch (kind) {
      case 2:
        scene->RefreshTarget2(false);
        break;
      case 3:
        scene->RefreshTarget3(false);
        break;
      default:
        scene->RefreshCountTarget(kind, false);
    }
    if (EffectManage* fx = EffectManage::Instance()) fx->PlayUICollect(effect);
  };

  if (!made) {
    // With no icon there are no tweens to wait for, so a timer takes their place. It leaves out
    // the landing steps, and the count drops at D + d.
    Timer::DelayCallBack(static_cast<float>(D + d), TimerCallBack(*this, [land] { land({}); }));
    return;
  }
  engine::GameObject& icon = *made;
  engine::Transform& trs = icon.transform();
  trs.SetPosition(start);
  trs.SetLocalScale(startScale);
  trs.SetLocalRotationZ(angle);
  if (engine::Image* image = icon.GetComponent<engine::Image>()) {
    image->SetSprite(std::move(sprite));
    image->SetNativeSize();
  }
  if (kind == 4) {
    try {
      // A child of the icon, so it travels along. If it cannot be made, the icon flies without it.
      engine::GameObject& trail = GameObjectManager::CreateGameObject(kJamTrail, &icon);
      trail.transform().SetLocalPosition({});
      trail.transform().SetLocalScale(engine::Vec3::One());
    } catch (const std::exception& e) {
      engine::LogError(std::string("GameScene::FlyTarget(): ") + e.what());
    }
  }

  engine::TweenSequence pop = engine::MakeTweenSequence();
  for (const Step& s : m->pop) pop.Append(engine::TweenScale(trs, s.value, s.seconds).SetEase(engine::Ease::OutQuad));
  // Turns are relative to the starting angle: a collectable that starts at -90 swings to -75, -105
  // and -80 and ends at -100.
  engine::TweenSequence turn = engine::MakeTweenSequence();
  for (const Step& s : m->rotations)
    turn.Append(engine::TweenLocalRotationZ(trs, angle + s.value, s.seconds).SetEase(engine::Ease::OutQuad));

  // Later and longer flights draw above earlier and shorter ones. At clock time 12.3 with d = 0.6
  // the sum is 72.3, cut to 72, which gives order 172. The base of 100 keeps icons above the
  // target panel, whose canvas has order 21.
  int order = static_cast<int>(engine().clock().time() + 100 * d) + 100;
  if (order < 0) order = 100;
  if (auto* own = icon.GetComponent<engine::Canvas>()) {
    own->overrideSorting = true;
    own->sortingOrder = order;
  }

  if (engine::UIRect* rect = icon.GetComponent<engine::UIRect>())
    engine::TweenAnchoredPosition(*rect, engine::Vec2{0, 0}, d).SetDelay(D).SetEase(m->moveEase);
  engine::TweenScale(trs, m->scale, d).SetDelay(D).SetEase(engine::Ease::OutQuad);
  for (size_t i = 0; i < m->landing.size(); ++i) {
    const Landing& l = m->landing[i];
    // Timed from the launch, not from the previous tween. For kind 2 with d = 0.5 the steps start
    // at 1.1 s and 1.3 s, and the landing runs at 1.45 s.
    engine::Tween t = engine::TweenScale(trs, l.scale, l.seconds).SetDelay(D + d + l.at).SetEase(engine::Ease::OutQuad);
    if (i + 1 == m->landing.size()) t.OnComplete([land, h = engine::Handle<engine::GameObject>(&icon)] { land(h); });
  }
}

void GameScene::RegisterTargetTemplates(engine::Assets& assets) {
  assets.RegisterTemplate(kTargetObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("TargetObj", parent);
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetSizeDelta({80, 80});
    // The icon crosses the HUD in flight and must not take the taps meant for what lies under it.
    obj.AddComponent<engine::Image>().raycastTarget = false;
    // FlyTarget uses this canvas twice: to learn whether the root is a screen overlay, and to give
    // each icon its own sorting order.
    obj.AddComponent<engine::Canvas>();
    return obj;
  });
  // Covers the counter sprites that the set-up of kinds 1 to 8 loads by path. Kind 11 shows piece
  // art instead and needs no entry here.
  for (int kind = 1; kind <= 8; ++kind) {
    const std::string path = "Target/target_" + std::to_string(kind);
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = 100;
    tex->height = 100;
    assets.RegisterSprite(path, engine::Sprite::Create(std::move(tex), {0, 0, 100, 100}, {0.5f, 0.5f}));
  }
}
