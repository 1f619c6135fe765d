/*
 * Keeps a single registered component: the first one created registers itself, and any later one
 * destroys the object it sits on.
 */
#include "game/framework/pool/ResManage.h"

#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

ResManage* ResManage::Instance() { return StaticInstance<ResManage>::Get(); }

void ResManage::OnCreate() {
  ResManage* current = Instance();
  if (!current) {
    gameObject().SetKeptAcrossScenes();
    StaticInstance<ResManage>::Set(this);
  } else if (current != this) {
    engine().Destroy(gameObject());
  }
}
