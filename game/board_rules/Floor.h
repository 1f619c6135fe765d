#pragma once
// The floor of every board cell (hole, pass-through, start-candy and target-drop answers, portal mouths) and
// the per-cell mask objects, with their pool hooks.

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

class FloorManage : public Singleton<FloorManage> {
 public:
  static constexpr const char* kFloorObj = "GameScene/GameObj/FloorObj";
  static constexpr const char* kMaskObj = "GameScene/GameObj/MaskObj";
  static constexpr const char* kGuidMaskObj = "GameScene/GameObj/GuidMaskObj";

  engine::Handle<PoolObject> ObjTmp;
  engine::Handle<PoolObject> ObjTmp1;

  // Every cell, rows from 0, gets its mask and floor object from field 0 of its floor code.
  void InitFloor();
  void FloorInstantiate(int row, int col, const std::string& key);
  void GuidInstantiate(int row, int col);

  // True outside the board, without a floor, or on a hole.
  static bool isNullGrid(int row, int col);
  // False without a floor; otherwise whether the floor lets a candy start there.
  static bool isCreateCandy(int row, int col);
};

// The floor, mask and portal-mouth templates (each only when not registered already).
void RegisterFloorTemplates(engine::Assets& assets);
