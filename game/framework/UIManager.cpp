/*
 * Finds or creates one UI root and keeps it in per-engine state; the accessor repeats the search
 * when the handle is empty.
 */
#include "game/framework/UIManager.h"

#include "engine/Engine.h"
#include "game/framework/EngineLocal.h"
#include "game/framework/GameObjectManager.h"

namespace {

struct UIManagerState {
  engine::Handle<engine::GameObject> s_UIManagerGo;
  bool isInit = false;
};

UIManagerState& State() { return EngineLocal<UIManagerState>(); }

}  // namespace

void UIManager::Init() {
  UIManagerState& s = State();
  if (s.isInit) return;
  engine::GameObject* root = engine::Current().FindAny("UIManager");
  if (!root) root = &GameObjectManager::CreateGameObject("UI/UIManager", nullptr);
  s.s_UIManagerGo = root;
  root->SetKeptAcrossScenes();
  s.isInit = true;
}

engine::GameObject* UIManager::UIManagerGo() {
  if (!State().s_UIManagerGo) {
    // With isInit still true, Init would return early and a lost root would never be replaced.
    State().isInit = false;
    Init();
  }
  return State().s_UIManagerGo.get();
}
