#pragma once
// The cell layers over and under the pieces (covers, ice and jam, collectables), the collection-zone
// marker and the drop manager: the calls the board core makes into them. The layers place nothing yet.

#include <string>

#include "engine/Object.h"
#include "game/framework/core/Singleton.h"

// A cover over a piece.
class Top : public engine::Component {
 public:
  std::string key;
  int row = 0;
  int col = 0;
  // Whether the piece under the cover may take part in a match.
  virtual bool isDownMatch() { return false; }
  virtual bool isRemoveByGround() { return true; }
  virtual int GetTopType() { return 0; }
  bool WantsUpdate() const override { return false; }
};

// A layer under a piece (ice, jam).
class Down : public engine::Component {
 public:
  std::string key;
  virtual bool isAffectByObj() { return false; }
  virtual bool isRemoveByObj() { return false; }
  bool WantsUpdate() const override { return false; }
};

// One cell of a collectable that covers several cells.
class Collect : public engine::Component {
 public:
  std::string key;
  bool WantsUpdate() const override { return false; }
};

class TopManage : public Singleton<TopManage> {
 public:
  void InitTop() {}
  // True without a cover; otherwise whether the cover lets its piece match.
  static bool CheckObjMatch(int row, int col);
};

class DownManage : public Singleton<DownManage> {
 public:
  void InitDown() {}
};

class CollectManage : public Singleton<CollectManage> {
 public:
  void InitCollect() {}
};

// The marker of the collection zone at the bottom of the board; it has no look of its own.
class DownCollect : public engine::Component {
 public:
  int index = 0;
  void Init(int i) { index = i; }
  bool WantsUpdate() const override { return false; }
};

class DropManage : public Singleton<DropManage> {
 public:
  // Drops the per-level lists (none are kept yet).
  void ExitGame() {}
  // Walks the column up from row: false at the first piece that cannot drop or floor that lets nothing
  // fall; true past the top row.
  static bool FindUp(int row, int col);
};

// The collection-zone template (only when not registered already).
void RegisterLayerTemplates(engine::Assets& assets);
