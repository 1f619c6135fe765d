/*
 * Places and removes the tutorial's highlight cells. GuidInstantiate takes a cell from the pool
 * and records it in the board's guide slot; DelGuidObj walks those slots to return the cells. The
 * board's grid is the record the cleanup relies on, so a cell must be stored there to be found
 * again. The template registered here has to be in place before the pool can build a cell from it.
 */
#include "game/level/GuideManage.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "game/board/GameManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/tables/DataManage.h"

void GuideManage::GuidInstantiate(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board || GameManage::OutOfBounds(row, col)) return;
  PoolObject& cell = GameObjectManager::GetPoolObject(GuideMaskPool::kTemplate);
  engine::GameObject* parent = board->GuideObjParent.get();
  // The parent is set first because the position that follows is local to it.
  cell.transform().SetParent(parent ? &parent->transform() : nullptr, false);
  cell.transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col));
  ObjTmp = &cell;
  board->SetGuid(row, col, &cell);
}

void GuideManage::DelGuidObj() {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  const DataManage& size = DataManage::Instance();
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c)
      if (PoolObject* cell = board->GetGuid(r, c)) {
        GameObjectManager::DestroyPoolObject(*cell);
        // The slot is emptied once its cell is back in the pool, so a second sweep does not return
        // the same object again.
        board->SetGuid(r, c, nullptr);
      }
}

void RegisterGuideMaskTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(GuideMaskPool::kTemplate,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = eng.CreateObject("GuidMaskObj", parent);
                            // GetPoolObject hands out a PoolObject, so the template needs this
                            // component.
                            obj.AddComponent<GuideMaskPool>();
                            engine::SpriteRenderer& sprite = obj.AddComponent<engine::SpriteRenderer>();
                            sprite.sortingOrder = 30;
                            return obj;
                          });
}
