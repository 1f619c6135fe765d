#pragma once
// The floor of every board cell (hole, pass-through, start-candy and target-drop answers, portal mouths) and
// the per-cell mask objects, with their pool hooks; the board frame (the underframe picture that floors and masks the
// board, and the border pieces laid around it).

#include <string>

#include "engine/Object.h"
#include "game/framework/pool/PoolObject.h"
#include "game/gamedata/tables/DataGameFloor.h"

class Floor : public engine::Component {
 public:
  std::string key;
  int row = 0;
  int col = 0;
  bool initFallTarget4 = false;
  bool isFallTarget4 = false;

  // Stores the cell, registers the floor in the board's floor grid and sets up its look.
  void Init(const std::string& key, int row, int col);

  virtual void InitFloorObj() {}
  virtual void ShowChuanSongMen() {}
  virtual bool IsNull() { return false; }
  virtual bool IsInitCreate() { return key != "K"; }
  virtual bool isCanBeFall() { return false; }
  // Whether the level lets the refill drop the target piece into this cell; read once per level.
  virtual bool isCanyFallTarget4();

  bool WantsUpdate() const override { return false; }
};

class FloorObj : public Floor {
 public:
  engine::Handle<engine::GameObject> chuansongmen;

  void InitFloorObj() override;
  void ShowChuanSongMen() override;
  bool IsNull() override;
  bool isCanBeFall() override;

 private:
  bool Flag(GameFloorType column) const;
  // The table's answers for `flagsKey_` (the table never changes once loaded): the move loops ask every cell
  // each frame.
  mutable std::string flagsKey_;
  mutable unsigned flagsKnown_ = 0, flags_ = 0;
};

class FloorMask : public engine::Component {
 public:
  std::string key;
  // Stores the key, registers the object's pool component in the board's mask grid, hides a hole's mask.
  virtual void Init(const std::string& key, int row, int col);
  virtual bool IsNull() { return false; }
  bool WantsUpdate() const override { return false; }
};

class FloorMaskObj : public FloorMask {
 public:
  GameFloorKey floorKey = GameFloorKey::X;
  void Init(const std::string& key, int row, int col) override;
  bool IsNull() override;
};

// A floor returned to the pool sheds its portal mouth and flashes, so a reused floor starts bare.
class FloorPool : public PoolObject {
 public:
  void OnRecycle() override;
  bool WantsUpdate() const override { return false; }
};

class MaskPool : public PoolObject {
 public:
  bool WantsUpdate() const override { return false; }
};

enum class CornerType { Interior = 0, Line = 1, OutSide = 2 };
// Also the index into the border sprite arrays.
enum class CornerDirectionType { Left = 0, Top = 1, Right = 2, Bot = 3 };
// Which half of a cell's side an edge piece covers: A the left or lower half, B the right or upper half.
enum class CornerABType { A = 0, B = 1 };

// One border piece of the board's outline.
class Corner : public engine::Component {
 public:
  // Puts the piece on the cell, shifted to its corner or half side, with the sprite of its kind and direction.
  void InitCorner(int row, int col, CornerType type, CornerDirectionType direction, CornerABType ab);
  bool WantsUpdate() const override { return false; }
};

class CornerObj : public Corner {};

class CornerPool : public PoolObject {
 public:
  bool WantsUpdate() const override { return false; }
};

class FloorManage : public Singleton<FloorManage> {
 public:
  static constexpr const char* kFloorObj = "GameScene/GameObj/FloorObj";
  static constexpr const char* kMaskObj = "GameScene/GameObj/MaskObj";
  static constexpr const char* kGuidMaskObj = "GameScene/GameObj/GuidMaskObj";
  static constexpr const char* kCornerObj = "GameScene/GameObj/CornerObj";
  static constexpr const char* kUnderframeTile = "GameScene/GameObj/Element/Cell/game_underframe_1";

  engine::Handle<PoolObject> ObjTmp;
  engine::Handle<PoolObject> ObjTmp1;

  // Every cell, rows from 0, gets its mask and floor object from field 0 of its floor code; then the board-wide
  // underframe ("CreateMask", "CreateFloor") and the border pieces.
  void InitFloor();
  // Border pieces around every cell that is not void, by the pattern of its eight neighbours.
  void CornerInit();
  // True when the cell at column x, row y is outside the board or a hole.
  static bool CheckSubNull(int x, int y);
  void CornerInstantiate(int row, int col, CornerType type, CornerDirectionType direction, CornerABType ab);
  void FloorInstantiate(int row, int col, const std::string& key);
  void GuidInstantiate(int row, int col);

  // True outside the board, without a floor, or on a hole.
  static bool isNullGrid(int row, int col);
  // False without a floor; otherwise whether the floor lets a candy start there.
  static bool isCreateCandy(int row, int col);
};

// The floor, mask and portal-mouth templates (each only when not registered already).
void RegisterFloorTemplates(engine::Assets& assets);
