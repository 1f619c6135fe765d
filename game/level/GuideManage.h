#pragma once
// The tutorial's highlight cells on the board: pooled objects kept in the board's guide grid, one slot a cell.

#include "engine/Object.h"
#include "game/framework/core/Singleton.h"
#include "game/framework/pool/PoolObject.h"

namespace engine {
class Assets;
}

// The component of a highlight cell; its pool hooks have nothing to reset.
class GuideMaskPool : public PoolObject {
 public:
  static constexpr const char* kTemplate = "GameScene/GameObj/GuidMaskObj";
  void OnCreate() override {}
  void OnFetch() override {}
  void OnRecycle() override {}
  void OnObjectDestroy() override {}
  bool WantsUpdate() const override { return false; }
};

class GuideManage : public Singleton<GuideManage> {
 public:
  engine::Handle<PoolObject> ObjTmp;  // the highlight cell last taken from the pool

  // A highlight cell on (row, col), under the board's GuideObjParent, stored in the cell's guide slot.
  void GuidInstantiate(int row, int col);
  // Every highlight cell back to its pool, every guide slot emptied.
  void DelGuidObj();
};

// The highlight cell's template.
void RegisterGuideMaskTemplate(engine::Assets& assets);
