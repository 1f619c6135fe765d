/*
 * Turns the level's floor codes into board cells, one board-wide picture and the border pieces
 * around it. InitFloor walks the cells: FloorInstantiate takes a mask and a floor from the pool
 * for each, their Init methods register them in GameManage's grids, and FillBlock draws the same
 * cell into the picture. CornerInit comes last, because it finds the holes through the registered
 * floors. From then on a floor answers questions about its own cell, and the static queries of
 * FloorManage reach it through GameManage.
 */
#include "game/board_rules/Floor.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResManage.h"
#include "game/framework/pool/ResourceManager.h"

namespace {

constexpr int kUnderframeCell = 76;  // pixels a cell in the underframe
constexpr const char* kMouthIn = "FXPre/Chuansongmen/fx_chuansongmen_in";
constexpr const char* kMouthOut = "FXPre/Chuansongmen/fx_chuansongmen_out";
constexpr const char* kMouthInLight = "FXPre/Chuansongmen/fx_chuansongmen_in_light";
constexpr const char* kMouthOutLight = "FXPre/Chuansongmen/fx_chuansongmen_out_light";

// The effect is parented to the floor and then zeroed, so it sits on the floor's own origin. Being
// a child also lets FloorPool::OnRecycle clear it away with the floor's other children.
engine::GameObject& Mouth(engine::Transform& parent, const char* path) {
  engine::GameObject& fx = GameObjectManager::CreateGameObject(path, &parent.gameObject());
  fx.transform().SetParent(&parent, false);
  fx.transform().SetLocalPosition({0, 0, 0});
  return fx;
}

// The tile (clear pixels for a hole) into block (c, r) of the picture, clipped to it, a row at a time.
void FillBlock(engine::Texture& picture, const engine::Texture& tile, int c, int r, bool hole) {
  // With a 684-pixel-wide picture and an 80-pixel tile, column 8 starts at 640 and keeps n = 44
  // pixels. A block that starts past the right edge gives n <= 0 and is skipped.
  const int x0 = c * tile.width;
  const int n = std::min(tile.width, picture.width - x0);
  if (n <= 0 || picture.pixels.empty()) return;
  const bool clear = hole || tile.pixels.empty();
  std::vector<engine::Color>& pixels = picture.pixels.Write();
  for (int j = 0; j < tile.height; ++j) {
    const int y = r * tile.height + j;
    if (y >= picture.height) break;
    // Pixels lie row after row: with a width of 684, x0 = 152 and y = 3 the copy starts at index 3
    // * 684 + 152 = 2204.
    const auto out = pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width + x0;
    if (clear)
      std::fill_n(out, n, engine::Color::Clear());
    else
      std::copy_n(tile.pixels.begin() + static_cast<ptrdiff_t>(j) * tile.width, n, out);
  }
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
  // Comes after row and col are set, because FloorObj asks the board for the portal code of
  // exactly this cell.
  InitFloorObj();
}

// The answer is looked up on the first call and kept until the next Init. The flag is set before
// the lookup, so a cell that the level's floor codes do not reach settles too, as false.
bool Floor::isCanyFallTarget4() {
  if (!initFallTarget4) {
    initFallTarget4 = true;
    const auto& floor = LevelManage::Instance().floor;
    // The sign is tested before each cast, since -1 would turn into a huge size_t. The column is
    // compared with the length of its own line, so lines of uneven length work.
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
    // Only portal cells keep their floor object active. The visible floor is the board-wide
    // picture from InitFloor, and a switched-off floor still answers through the board's grid.
    gameObject().SetActive(false);
  }
}

// The flash is a separate object laid over the standing mouth. It is handed to Destroy with a
// delay of 0.8 as soon as it is made, so no handle is kept and chuansongmen stays as it is.
void FloorObj::ShowChuanSongMen() {
  GameManage* board = GameManage::Instance();
  const std::string end = LevelManage::Field(board ? board->GetChuanSong(row, col) : std::string(), 0);
  const char* path = end == "A" ? kMouthInLight : end == "B" ? kMouthOutLight : nullptr;
  if (!path) return;
  engine().Destroy(Mouth(transform(), path), 0.8);
}

namespace {
// Floor keys are a few characters: compared in line rather than through a library call, several million
// times a level.
bool SameKey(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  // Equal lengths are settled first, so the loop can index both strings with the same i.
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
}  // namespace

// Answers a yes/no column from two bit sets and asks the table only the first time a column is
// needed for the current key. flagsKnown_ marks the columns already asked and flags_ holds their
// answers, so a known no is not mistaken for an unasked column. For a column of value 3 the bit is
// 8: the first call sets it in flagsKnown_, and in flags_ too if the table says "Y".
bool FloorObj::Flag(GameFloorType column) const {
  // Comparing keys here, rather than resetting in Init, also covers a change made directly to the
  // public key field. All cached answers are dropped together.
  if (!SameKey(flagsKey_, key)) {
    flagsKey_ = key;
    flagsKnown_ = flags_ = 0;
  }
  // The column's value is used as a shift count, so it has to stay below the number of bits in an
  // unsigned.
  const unsigned bit = 1u << static_cast<unsigned>(column);
  if (!(flagsKnown_ & bit)) {
    const bool yes = DataGameFloor::Instance().GetContentByKeyAndType(key, column) == "Y";
    flagsKnown_ |= bit;
    if (yes) flags_ |= bit;
  }
  return (flags_ & bit) != 0;
}

bool FloorObj::IsNull() { return Flag(GameFloorType::isnull); }
bool FloorObj::isCanBeFall() { return Flag(GameFloorType::ismovedown); }

// --- masks ---

void FloorMask::Init(const std::string& k, int row, int col) {
  key = k;
  // The grid takes the pool component and not the mask itself, so the object needs a PoolObject
  // beside it; the mask template adds MaskPool for that.
  if (GameManage* board = GameManage::Instance()) board->SetMask(row, col, GetComponent<PoolObject>());
  if (IsNull()) gameObject().SetActive(false);
}

void FloorMaskObj::Init(const std::string& k, int row, int col) {
  // Has to come before the base Init, which calls the virtual IsNull. That reads floorKey and
  // would otherwise judge the cell by the key of the mask's previous use.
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
  auto tile = ResourceManager::Load<engine::Texture>(kUnderframeTile);
  // Checked before any object is placed, so a bad tile leaves no half-built board. FillBlock steps
  // by the tile's size, so a zero width or height would draw nothing.
  if (!tile || !tile->readable || tile->width <= 0 || tile->height <= 0)
    throw std::runtime_error(std::string("FloorManage::InitFloor(): the underframe tile ") + kUnderframeTile +
                             " is missing or has no readable pixels");
  auto underframe = std::make_shared<engine::Texture>();
  underframe->name = "underframe";
  underframe->Resize(size.GribWidth * kUnderframeCell, size.GribHeight * kUnderframeCell);
  for (int r = 0; r < size.GribHeight; ++r) {
    for (int c = 0; c < size.GribWidth; ++c) {
      // The codes are indexed directly, so the level's floor grid has to cover the full GribHeight
      // by GribWidth.
      const std::string key = LevelManage::GetFloorKeyByID(codes[static_cast<size_t>(r)][static_cast<size_t>(c)]);
      FloorInstantiate(r, c, key);
      const bool hole = DataGameFloor::Instance().GetContentByKeyAndType(key, GameFloorType::isnull) == "Y";
      // The block stride is the tile's own size: a 76-pixel tile fills the blocks exactly.
      FillBlock(*underframe, *tile, c, r, hole);
    }
  }
  underframe->Apply();

  GameManage& board = *GameManage::Instance();
  const engine::Vec3 first = GameManage::GetPositionByRowCol(0, 0);
  // The sprite below has its pivot in the middle of its bottom edge. So x = 0 centres it, and half
  // a cell below row 0 puts its lower edge along the lower edge of that row.
  const engine::Vec3 at{0, first.y - GameManage::kCellSize / 2, first.z};
  auto picture = engine::Sprite::Create(
      underframe, engine::Rect{0, 0, static_cast<float>(underframe->width), static_cast<float>(underframe->height)},
      {0.5f, 0}, 100);

  // Comes from the same pool path as the cell masks but skips FloorMask::Init, so it is not
  // entered in the mask grid and is not switched off.
  PoolObject& mask = GameObjectManager::GetPoolObject(kMaskObj);
  ObjTmp = &mask;
  mask.transform().SetParent(board.MaskObjParent ? &board.MaskObjParent->transform() : nullptr, false);
  mask.gameObject().SetName("CreateMask");
  mask.transform().SetLocalPosition(at);
  mask.gameObject().GetOrAddComponent<engine::SpriteMask>().sprite = picture;

  // Skips Init as well: it belongs to no cell and must not take the place of a registered floor.
  PoolObject& floor = GameObjectManager::GetPoolObject(kFloorObj);
  ObjTmp = &floor;
  floor.transform().SetParent(board.FloorObjParent ? &board.FloorObjParent->transform() : nullptr, false);
  floor.gameObject().SetName("CreateFloor");
  floor.transform().SetLocalPosition(at);
  floor.gameObject().GetOrAddComponent<engine::SpriteRenderer>().sprite = picture;

  CornerInit();
}

// Each cell that is not void lays its own part of the outline. A cell with left, up and up-left
// void takes an OutSide piece at that corner; one in the middle of the top row, with up, up-left
// and up-right void, takes two Line halves along its top. A lone cell surrounded by void gets four
// OutSide pieces and no Line.
void FloorManage::CornerInit() {
  const DataManage& size = DataManage::Instance();
  using T = CornerType;
  using D = CornerDirectionType;
  using AB = CornerABType;
  for (int x = 0; x < size.GribWidth; ++x) {
    for (int y = 0; y < size.GribHeight; ++y) {
      if (CheckSubNull(x, y)) continue;
      // dx counts columns and dy rows, with y + 1 meaning up. CornerInstantiate takes the row
      // first, hence the swapped arguments in put.
      auto v = [x, y](int dx, int dy) { return CheckSubNull(x + dx, y + dy); };
      const bool L = v(-1, 0), R = v(1, 0), U = v(0, 1), Dn = v(0, -1);
      const bool UL = v(-1, 1), UR = v(1, 1), DL = v(-1, -1), DR = v(1, -1);
      auto put = [&](bool when, T type, D dir, AB ab) {
        if (when) CornerInstantiate(y, x, type, dir, ab);
      };
      put(L && U && UL, T::OutSide, D::Left, AB::A);
      put(R && U && UR, T::OutSide, D::Top, AB::A);
      put(L && Dn && DL, T::OutSide, D::Bot, AB::A);
      put(R && Dn && DR, T::OutSide, D::Right, AB::A);
      // Each Line rule draws half a side, and only where the neighbour along that side is floor
      // and the diagonal beyond is void, so the outline runs on straight. Where it turns, an
      // OutSide or Interior piece sits at the corner instead.
      put(!R && U && UR, T::Line, D::Top, AB::B);
      put(!L && UL && U, T::Line, D::Top, AB::A);
      put(!R && Dn && DR, T::Line, D::Bot, AB::B);
      put(!L && DL && Dn, T::Line, D::Bot, AB::A);
      put(!U && L && UL, T::Line, D::Left, AB::B);
      put(!Dn && DL && L, T::Line, D::Left, AB::A);
      put(!U && R && UR, T::Line, D::Right, AB::B);
      put(!Dn && DR && R, T::Line, D::Right, AB::A);
      // Inner corners are tested only from cells whose left or right side is void. In an L-shaped
      // notch that holds for one of the three floor cells around the corner, so the piece is laid
      // once and not three times.
      put(R && !DR, T::Interior, D::Top, AB::A);
      put(L && !DL, T::Interior, D::Left, AB::A);
      put(R && !UR, T::Interior, D::Right, AB::A);
      put(L && !UL, T::Interior, D::Bot, AB::A);
    }
  }
}

// Inside the board a missing floor counts as not void here, while isNullGrid counts it as null.
// The column comes first and is swapped for GetFloor.
bool FloorManage::CheckSubNull(int x, int y) {
  const DataManage& size = DataManage::Instance();
  if (x < 0 || y < 0 || x > size.GribWidth - 1 || y > size.GribHeight - 1) return true;
  GameManage* board = GameManage::Instance();
  Floor* floor = board ? board->GetFloor(y, x) : nullptr;
  return floor && floor->IsNull();
}

void FloorManage::CornerInstantiate(int row, int col, CornerType type, CornerDirectionType direction, CornerABType ab) {
  GameManage& board = *GameManage::Instance();
  PoolObject& obj = GameObjectManager::GetPoolObject(kCornerObj);
  ObjTmp1 = &obj;
  // The parent is set before InitCorner, whose local position counts from it.
  obj.transform().SetParent(board.CornerObjParent ? &board.CornerObjParent->transform() : nullptr, false);
  if (auto* corner = obj.GetComponent<Corner>()) corner->InitCorner(row, col, type, direction, ab);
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

// The guide mask is only placed, not registered in a grid, so ObjTmp is the one reference kept
// here, and the next floor or mask overwrites it.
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

// --- Corner ---

void Corner::InitCorner(int row, int col, CornerType type, CornerDirectionType direction, CornerABType ab) {
  const ResManage* res = ResManage::Instance();
  // Without a ResManage the piece still lands in place, with S as half a cell, but gets no sprite.
  const float S = res ? res->CornerSzie : GameManage::kCellSize / 2;
  const ResManage::Sprites* sprites = nullptr;
  engine::Vec3 offset{0, 0, 0};
  const bool isB = ab == CornerABType::B;
  switch (type) {
    case CornerType::OutSide:
      if (res) sprites = &res->OutSidelCorner;
      // The direction picks a sprite and is no compass point: OutSide Left is the upper left
      // corner, while Interior Left is the lower left. These offsets must agree with the
      // conditions in CornerInit.
      switch (direction) {
        case CornerDirectionType::Left:
          offset = {-S, S, 0};
          break;
        case CornerDirectionType::Top:
          offset = {S, S, 0};
          break;
        case CornerDirectionType::Bot:
          offset = {-S, -S, 0};
          break;
        case CornerDirectionType::Right:
          offset = {S, -S, 0};
          break;
      }
      break;
    case CornerType::Line:
      if (res) sprites = &res->LineCorner;
      // Only edges use ab. A half piece is centred S / 2 from the middle of its side: with S =
      // 0.4, Top with B lands at (0.2, 0.4) and Top with A at (-0.2, 0.4).
      if (ab != CornerABType::A && ab != CornerABType::B) break;
      switch (direction) {
        case CornerDirectionType::Top:
          offset = {isB ? S / 2 : -S / 2, S, 0};
          break;
        case CornerDirectionType::Bot:
          offset = {isB ? S / 2 : -S / 2, -S, 0};
          break;
        case CornerDirectionType::Left:
          offset = {-S, isB ? S / 2 : -S / 2, 0};
          break;
        case CornerDirectionType::Right:
          offset = {S, isB ? S / 2 : -S / 2, 0};
          break;
      }
      break;
    case CornerType::Interior:
      if (res) sprites = &res->InteriorCorner;
      switch (direction) {
        case CornerDirectionType::Top:
          offset = {S, -S, 0};
          break;
        case CornerDirectionType::Left:
          offset = {-S, -S, 0};
          break;
        case CornerDirectionType::Right:
          offset = {S, S, 0};
          break;
        case CornerDirectionType::Bot:
          offset = {-S, S, 0};
          break;
      }
      break;
  }
  transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col) + offset);
  const auto index = static_cast<size_t>(direction);
  // The sprite is set even when none is found, so a reused piece does not go on showing its
  // earlier picture.
  if (auto* renderer = GetComponent<engine::SpriteRenderer>())
    renderer->sprite = sprites && index < sprites->size() ? (*sprites)[index] : nullptr;
}

// --- templates ---

void RegisterFloorTemplates(engine::Assets& assets) {
  auto once = [&assets](const char* path, engine::TemplateBuilder builder) {
    if (!assets.HasTemplate(path)) assets.RegisterTemplate(path, std::move(builder));
  };
  // FloorInstantiate asks for a Floor and works through its virtual methods, so the concrete class
  // of a cell is chosen here.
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
  once(FloorManage::kCornerObj, [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = eng.CreateObject("CornerObj", parent);
    obj.AddComponent<engine::SpriteRenderer>();
    obj.AddComponent<CornerPool>();
    obj.AddComponent<CornerObj>();
    return obj;
  });
  for (const char* path : {kMouthIn, kMouthOut, kMouthInLight, kMouthOutLight}) {
    once(path, [path](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
      // The object is named after the part behind the last slash, such as fx_chuansongmen_in. The
      // path is captured by value because the builder can run after the loop has ended.
      const std::string_view p(path);
      engine::GameObject& obj = eng.CreateObject(std::string(p.substr(p.rfind('/') + 1)), parent);
      obj.AddComponent<engine::ParticleEffect>();
      return obj;
    });
  }
}
