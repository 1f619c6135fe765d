/*
 * Makes a UI item from a template in three steps: load the template by name, create an instance
 * through the object manager, then name it and optionally attach it to a parent.
 */
#include "game/framework/ui/UITools.h"

#include "engine/Log.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"

engine::GameObject* UITools::CreateUiItem(const std::string& name, engine::GameObject* parent) {
  auto prefab = ResourceManager::Load<engine::TemplateAsset>(name);
  if (!prefab) {
    engine::LogError("CreateItem error dont find :" + name);
    return nullptr;
  }
  engine::GameObject& obj = GameObjectManager::CreateGameObject(prefab);
  obj.SetName(name);
  if (parent) {
    obj.transform().SetParent(&parent->transform());
    // Set after the parenting, so the item ends with local scale 1 whatever scale it had before.
    // Without a parent the scale stays as created.
    obj.transform().SetLocalScale({1, 1, 1});
  }
  return &obj;
}
