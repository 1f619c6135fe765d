#pragma once
// The cell layers over and under the pieces: covers (jelly, boxes, net), under-layers (ice, jam) and the
// collectables that lie under the under-layers; and the collection-zone marker. Every obstacle carries its table
// key: a hit turns it into the key of its next level or removes it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"
#include "game/framework/core/Singleton.h"
#include "game/framework/pool/PoolObject.h"
#include "game/gamedata/tables/DataGameCollect.h"
#include "game/gamedata/tables/DataGameDown.h"
#include "game/gamedata/tables/DataGameTop.h"

// --- covers ---

// A cover over a piece; the base answers are those of a cover without a table row.
class Top : public engine::Component {
 public:
  std::string key;
  int row = 0;
  int col = 0;
  // Set by a hit from beside; cleared by a peel and by the removal pass.
  bool isLock = false;
  engine::Handle<engine::SpriteRenderer> sprite;

  // Stores the cell, registers the cover in the board's Top grid and sets up its look.
  void Init(const std::string& key, int row, int col);
  // Clears the cell and returns the cover to its pool.
  void RemoveEnd();

  virtual void InitRes() {}
  // A direct hit.
  virtual void Remove() {}
  // A hit from beside.
  virtual void RemoveByGround(bool /*removeBySkill*/) {}
  virtual bool RemoveByGroundSkill() { return true; }
  // Whether the piece under the cover may take part in a match.
  virtual bool isDownMatch() { return true; }
  virtual bool SelectByC() { return false; }
  virtual bool isRemoveByGround() { return true; }
  virtual bool NextLevel() { return true; }
  virtual int GetTopType() { return 0; }
  bool WantsUpdate() const override { return false; }
};

class TopObj : public Top {
 public:
  static constexpr const char* kResFolder = "GameScene/GameObj/Element/Top/";
  GameTopKey topKey = GameTopKey::A1;

  void InitRes() override;
  void Remove() override;
  void RemoveByGround(bool removeBySkill) override;
  bool RemoveByGroundSkill() override;
  bool isDownMatch() override;
  bool SelectByC() override;
  bool isRemoveByGround() override;
  bool NextLevel() override;
  int GetTopType() override;

 private:
  const std::string& Cell(GameTopType column) const;
  bool Flag(GameTopType column) const { return Cell(column) == "1"; }
  // Effect, sound, then a peel or the end of the cover (which frees a held piece).
  void Remove2();
};

class TopPool : public PoolObject {
 public:
  bool WantsUpdate() const override { return false; }
};

class TopManage : public Singleton<TopManage> {
 public:
  static constexpr const char* kTopObj = "GameScene/GameObj/TopObj";

  engine::Handle<PoolObject> ObjTmp;
  std::vector<Top*> toplist1;

  // Every cell gets the cover named by field 0 of its top code; a key that is no cover row fails the build.
  void InitTop();
  void TopInstantiate(int row, int col, const std::string& key);
  // Direct hit on the cell's cover, if any.
  static void CheckRemove(int row, int col);
  // Hit from beside on the cell's cover, if any.
  static void CheckRemoveByGround(int row, int col, bool removeBySkill);
  // True without a cover; otherwise whether the cover lets its piece match.
  static bool CheckObjMatch(int row, int col);
  // The covers above, below, right and left of the cell, in toplist1 (valid until the next call).
  std::vector<Top*>& GetTopRound(int row, int col);
};

// --- under-layers ---

// A layer under a piece; the base answers are those of a layer without a table row.
class Down : public engine::Component {
 public:
  std::string key;
  int row = 0;
  int col = 0;
  engine::Handle<engine::SpriteRenderer> sprite;

  void Init(const std::string& key, int row, int col);
  // Clears the cell, destroys the object (under-layers are never reused) and re-checks the collectables.
  void RemoveEnd();

  virtual void InitRes() {}
  virtual void Remove() {}
  virtual bool isRemoveByObj() { return true; }
  // Whether the cell spreads jam to the cells of pieces removed with its own.
  virtual bool isAffectByObj() { return true; }
  virtual bool NextLevel() { return true; }
  bool WantsUpdate() const override { return false; }
};

class DownObj : public Down {
 public:
  static constexpr const char* kResFolder = "GameScene/GameObj/Element/Down/";
  GameDownKey downKey = GameDownKey::ICE1;

  void InitRes() override;
  void Remove() override;
  bool isRemoveByObj() override;
  bool isAffectByObj() override;
  bool NextLevel() override;

 private:
  const std::string& Cell(GameDownType column) const;
  engine::Handle<engine::GameObject> anim;
};

class DownPool : public PoolObject {
 public:
  bool WantsUpdate() const override { return false; }
};

class DownManage : public Singleton<DownManage> {
 public:
  static constexpr const char* kDownObj = "GameScene/GameObj/DownObj";

  engine::Handle<PoolObject> ObjTmp;

  // Every cell gets the under-layer named by field 0 of its down code; a key that is no row fails the build.
  void InitDown();
  void DownInstantiate(int row, int col, const std::string& key);
  // The removal of the piece above: hits the cell's under-layer when that layer takes such hits.
  static void CheckRemove(int row, int col);
  // Jam spread: a cell without an under-layer gets jam and the level recounts its jam target.
  void AffectD(int row, int col);
};

// The marker of the collection zone at the bottom of the board; it draws what its template draws.
class DownCollect : public engine::Component {
 public:
  int index = 0;
  void Init(int i) {
    index = i;
    InitRes();
  }
  virtual void InitRes() {}
  bool WantsUpdate() const override { return false; }
};

class DownCollectObj : public DownCollect {
 public:
  void InitRes() override {}
};

// --- collectables ---

// A picture under the under-layers of a block of cells, collected once none of them has an under-layer.
class Collect : public engine::Component {
 public:
  std::string key;
  int row = 0;  // the anchor: the top-left cell of the block
  int col = 0;
  engine::Handle<engine::SpriteRenderer> sprite;
  bool isRemove = false;

  void Init(const std::string& key, int row, int col, bool setCollect);
  // Clears the anchor cell and returns the piece to its pool.
  void RemoveEnd();

  virtual void InitRes(bool /*setCollect*/) {}
  virtual void Remove() {}
  virtual void CheckRemove() {}
  bool WantsUpdate() const override { return false; }
};

class CollectObj : public Collect {
 public:
  static constexpr const char* kResFolder = "GameScene/GameObj/Element/Collect/";
  GameCollectKey collectKey = GameCollectKey::I1;
  // The cells that must be free of under-layers, (row, col).
  std::vector<std::pair<int, int>> checkList;
  int iNum = 0;
  int iDirection = 0;
  engine::Handle<engine::GameObject> collectShadow;

  void InitRes(bool setCollect) override;
  void Remove() override;
  void CheckRemove() override;
  // 0 when placed by the level; otherwise 1 for a second-orientation 2-cell piece, 2 for a 6-cell one (the key
  // becomes the first orientation's).
  int GetPosType(bool setCollect);
  // The picture's offset from the anchor cell's centre.
  engine::Vec3 GetPos(int type) const;
  void CheckList();
  // The pool deactivates a returned piece: its shadow goes with it.
  void OnDisable() override;

 private:
  const std::string& Cell(GameCollectType column) const;
};

class CollectPool : public PoolObject {
 public:
  bool WantsUpdate() const override { return false; }
};

class CollectManage : public Singleton<CollectManage> {
 public:
  static constexpr const char* kCollectObj = "GameScene/GameObj/CollectObj";

  engine::Handle<PoolObject> ObjTmp;

  // Every cell's collect code, at its anchor; a key that is no row fails the build.
  void InitCollect();
  Collect* CollectInstantiate(int row, int col, const std::string& key, bool setCollect);
  // Re-checks every piece on the board (run each time an under-layer goes).
  static void CheckRemove();
};

// The cover, under-layer, collectable and collection-zone templates (each only when not registered already).
void RegisterLayerTemplates(engine::Assets& assets);
