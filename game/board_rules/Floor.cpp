#include "game/board_rules/Floor.h"

#include "engine/Engine.h"
#include "engine/Render.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/pool/GameObjectManager.h"

namespace {

constexpr const char* kMouthIn = "FXPre/Chuansongmen/fx_chuansongmen_in";
constexpr const char* kMouthOut = "FXPre/Chuansongmen/fx_chuansongmen_out";
constexpr const char* kMouthInLight = "FXPre/Chuansongmen/fx_chuansongmen_in_light";
constexpr const char* kMouthOutLight = "FXPre/Chuansongmen/fx_chuansongmen_out_light";

engine::GameObject& Mouth(engine::Transform& parent, const char* path) {
  engine::GameObject& fx = GameObjectManager::CreateGameObject(path, &parent.gameObject());
  fx.transform().SetParent(&parent, false);
  fx.transform().SetLocalPosition({0, 0, 0});
  return fx;
}

}  // namespace

// --- Floor ---

void Floor::Init(const std::string& k, int r, int c) {
  key = k;
  row = r;
  col = c;
  // A pooled floor may have answered for another cell of another level.
  initFallTarget4 = false;
  isFallTarget4 = false;
  if (GameManage* board = GameManage::Instance()) board->SetFloor(row, col, this);
  InitFloorObj();
}

bool Floor::isCanyFallTarget4() {
  if (!initFallTarget4) {
    initFallTarget4 = true;
    const auto& floor = LevelManage::Instance().floor;
    isFallTarget4 =
        row >= 0 && static_cast<size_t>(row) < floor.size() && col >= 0 &&
        static_cast<size_t>(col) < floor[static_cast<size_t>(row)].size() &&
        LevelManage::GetFloorKeyByFunction(floor[static_cast<size_t>(row)][static_cast<size_t>(col)]) == "1";
  }
  return isFallTarget4;
}

// --- FloorObj ---

void FloorObj::InitFloorObj() {
  GameManage* board = GameManage::Instance();
  const std::string code = board ? board->GetChuanSong(row, col) : std::string();
  const std::string end = LevelManage::Field(code, 0);
  if (end == "A") {
    chuansongmen = &Mouth(transform(), kMouthIn);
  } else if (end == "B") {
    chuansongmen = &Mouth(transform(), kMouthOut);
  } else {
    gameObject().SetActive(false);
  }
}

void FloorObj::ShowChuanSongMen() {
  GameManage* board = GameManage::Instance();
  const std::string end = LevelManage::Field(board ? board->GetChuanSong(row, col) : std::string(), 0);
  const char* path = end == "A" ? kMouthInLight : end == "B" ? kMouthOutLight : nullptr;
  if (!path) return;
  engine().Destroy(Mouth(transform(), path), 0.8);
}

bool FloorObj::Flag(GameFloorType column) const {
  return DataGameFloor::Instance().GetContentByKeyAndType(key, column) == "Y";
}

bool FloorObj::IsNull() { return Flag(GameFloorType::isnull); }
bool FloorObj::isCanBeFall() { return Flag(GameFloorType::ismovedown); }

// --- masks ---

void FloorMask::Init(const std::string& k, int row, int col) {
  key = k;
  if (GameManage* board = GameManage::Instance()) board->SetMask(row, col, GetComponent<PoolObject>());
  if (IsNull()) gameObject().SetActive(false);
}

void FloorMaskObj::Init(const std::string& k, int row, int col) {
  floorKey = ParseTableEnum<GameFloorKey>(k);
  FloorMask::Init(k, row, col);
}

bool FloorMaskObj::IsNull() {
  return DataGameFloor::Instance().GetContentByKeyAndType(floorKey, GameFloorType::isnull) == "Y";
}

void FloorPool::OnRecycle() { engine().DestroyChildren(gameObject()); }

// --- FloorManage ---

void FloorManage::InitFloor() {
  const DataManage& size = DataManage::Instance();
  const auto& codes = LevelManage::Instance().floor;
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c)
      FloorInstantiate(r, c, LevelManage::GetFloorKeyByID(codes[static_cast<size_t>(r)][static_cast<size_t>(c)]));
}

void FloorManage::FloorInstantiate(int row, int col, const std::string& key) {
  GameManage& board = *GameManage::Instance();
  const engine::Vec3 at = GameManage::GetPositionByRowCol(row, col);

  PoolObject& mask = GameObjectManager::GetPoolObject(kMaskObj);
  ObjTmp = &mask;
  mask.transform().SetParent(board.MaskObjParent ? &board.MaskObjParent->transform() : nullptr, false);
  mask.transform().SetLocalPosition(at);
  if (auto* m = mask.GetComponent<FloorMask>()) m->Init(key, row, col);
  // The board is masked by one board-sized mask; the cell masks only stay registered.
  mask.gameObject().SetActive(false);

  PoolObject& floor = GameObjectManager::GetPoolObject(kFloorObj);
  ObjTmp = &floor;
  floor.transform().SetParent(board.FloorObjParent ? &board.FloorObjParent->transform() : nullptr, false);
  floor.transform().SetLocalPosition(at);
  if (auto* f = floor.GetComponent<Floor>()) f->Init(key, row, col);
}

void FloorManage::GuidInstantiate(int row, int col) {
  GameManage& board = *GameManage::Instance();
  PoolObject& guide = GameObjectManager::GetPoolObject(kGuidMaskObj);
  ObjTmp = &guide;
  guide.transform().SetParent(board.GuideObjParent ? &board.GuideObjParent->transform() : nullptr, false);
  guide.transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col));
}

bool FloorManage::isNullGrid(int row, int col) {
  GameManage* board = GameManage::Instance();
  Floor* floor = board ? board->GetFloor(row, col) : nullptr;
  return !floor || floor->IsNull();
}

bool FloorManage::isCreateCandy(int row, int col) {
  GameManage* board = GameManage::Instance();
  Floor* floor = board ? board->GetFloor(row, col) : nullptr;
  return floor && floor->IsInitCreate();
}

// --- templates ---

void RegisterFloorTemplates(engine::Assets& assets) {
  auto once = [&assets](const char* path, engine::TemplateBuilder builder) {
    if (!assets.HasTemplate(path)) assets.RegisterTemplate(path, std::move(builder));
  };
  once(FloorManage::kFloorObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("FloorObj", parent);
    obj.AddComponent<engine::SpriteRenderer>();
    obj.AddComponent<FloorPool>();
    obj.AddComponent<FloorObj>();
    return obj;
  });
  once(FloorManage::kMaskObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("MaskObj", parent);
    obj.AddComponent<engine::SpriteMask>();
    obj.AddComponent<MaskPool>();
    obj.AddComponent<FloorMaskObj>();
    return obj;
  });
  once(FloorManage::kGuidMaskObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("GuidMaskObj", parent);
    obj.AddComponent<engine::SpriteMask>();
    obj.AddComponent<PoolObject>();
    return obj;
  });
  for (const char* path : {kMouthIn, kMouthOut, kMouthInLight, kMouthOutLight}) {
    once(path, [path](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
      const std::string_view p(path);
      engine::GameObject& obj = eng.CreateObject(std::string(p.substr(p.rfind('/') + 1)), parent);
      obj.AddComponent<engine::ParticleEffect>();
      return obj;
    });
  }
}
