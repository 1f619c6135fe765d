#pragma once
// The factory and pool of scene objects. Objects whose template carries a PoolObject are parked for reuse
// instead of being destroyed. A pool's key is the last segment of the template's path, which is also the
// object's name. The pool belongs to the current engine.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Types.h"
#include "game/framework/pool/PoolObject.h"

class GameObjectManager {
 public:
  // Where an object parked with SetActive false waits.
  static constexpr engine::Vec3 s_OutOfRange{9000, 9000, 9000};

  // An instance of the template at path, named exactly like it, under parent (keeping its world position)
  // or at the scene root. Not pooled. Throws std::runtime_error when there is no template.
  static engine::GameObject& CreateGameObject(std::string_view path, engine::GameObject* parent = nullptr);
  static engine::GameObject& CreateGameObject(const std::shared_ptr<engine::TemplateAsset>& prefab,
                                              engine::GameObject* parent = nullptr);

  // The oldest parked object of the path's pool, or a new one; OnFetch runs before it is returned.
  static PoolObject& GetPoolObject(std::string_view path, engine::GameObject* parent = nullptr);
  // A new pooled object (OnCreate runs when it is instantiated), active, under parent.
  static PoolObject& CreatePoolObject(std::string_view path, engine::GameObject* parent = nullptr);
  // Parks the object under the "ObjectPool" holder. Throws std::runtime_error when it is parked already.
  static void DestroyPoolObject(PoolObject& obj);
  // Parks the object after `time` seconds of game time (a timer), unless it was destroyed or recycled
  // meanwhile.
  static void DestroyPoolObject(PoolObject& obj, float time);
  // Creates a pooled object and parks it at once.
  static void PutPoolObject(std::string_view path);
  // Whether at least one object is parked under key.
  static bool IsExist_New(std::string_view key);
  // Destroys every parked object (OnObjectDestroy first) and empties the pool.
  static void CleanPool_New();
  static void CleanPoolByName_New(std::string_view key);
  // Loads the template asynchronously, then calls callback with CreatePoolObject(path, parent).
  static void CreatePoolObjectAsync(std::string path, std::function<void(PoolObject&)> callback,
                                    engine::GameObject* parent = nullptr);

  // The holder of parked objects, kept across scene changes; made on first use.
  static engine::Transform& PoolParent();

  // Parked objects under key (tests and diagnostics).
  static int ParkedCount(std::string_view key);
};
