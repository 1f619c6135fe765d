/*
 * Creates scene objects from templates and recycles those that carry a PoolObject. A fetch takes
 * the oldest live handle from the deque keyed by the path's last segment, and falls back to
 * creating an object. Parking picks the deque by the object's own name, so an object renamed while
 * in use is parked under another key. Fetching and parking change the deque entry and parked_
 * together, which keeps an object from being listed twice. The deques hold handles because a
 * parked object can be destroyed from outside the pool, so lookups have to skip dead entries.
 */
#include "game/framework/pool/GameObjectManager.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <map>
#include <stdexcept>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/ResourceManager.h"

namespace {

struct PoolState {
  // A key can remain with an empty deque after its last object was fetched, so finding the key
  // does not prove that an object is parked.
  std::map<std::string, std::deque<engine::Handle<PoolObject>>, std::less<>> s_objectPool_new;
  engine::Handle<engine::GameObject> s_poolParent;
};

PoolState& State() { return EngineLocal<PoolState>(); }

// "Prefabs/Gem" gives "Gem", and a path without a slash is used whole. Paths that differ only in
// their folders therefore share one pool.
std::string LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Removes every occurrence, so "Gem(Clone)(Clone)" becomes "Gem" and parks under the same key as
// "Gem".
std::string WithoutClone(std::string name) {
  static constexpr std::string_view kClone = "(Clone)";
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) name.erase(at, kClone.size());
  return name;
}

// The name set here later serves as the pool key, so the template's name must equal the last
// segment of its path for a parked object to be found again.
engine::GameObject& Instantiate(const engine::TemplateAsset& prefab) {
  engine::GameObject& obj = engine::Current().Instantiate(prefab);
  obj.SetName(prefab.name);
  return obj;
}

void PutUnder(engine::GameObject& obj, engine::GameObject* parent) {
  obj.transform().SetParent(parent ? &parent->transform() : nullptr, true);
}

// The hook and the destruction are guarded separately: a std::exception from OnObjectDestroy is
// logged and the object is still destroyed, and the caller's loop goes on to the next one.
void DestroyParked(PoolObject& obj) {
  try {
    obj.OnObjectDestroy();
  } catch (const std::exception& e) {
    engine::LogMessage(e.what());
  }
  try {
    engine::Current().Destroy(obj.gameObject());
  } catch (const std::exception& e) {
    engine::LogMessage(e.what());
  }
}

}  // namespace

engine::GameObject& GameObjectManager::CreateGameObject(std::string_view path, engine::GameObject* parent) {
  auto prefab = ResourceManager::Load<engine::TemplateAsset>(path);
  if (!prefab) throw std::runtime_error("CreateGameObject error dont find :" + std::string(path));
  return CreateGameObject(prefab, parent);
}

engine::GameObject& GameObjectManager::CreateGameObject(const std::shared_ptr<engine::TemplateAsset>& prefab,
                                                        engine::GameObject* parent) {
  if (!prefab) throw std::runtime_error("CreateGameObject error : l_prefab  is null");
  engine::GameObject& obj = Instantiate(*prefab);
  if (parent) PutUnder(obj, parent);
  return obj;
}

// Activation and parenting come before OnFetch, so the hook already sees the object in its place
// in the scene. The position is not reset here: an object parked by moving it away stays out there
// until OnFetch or the caller places it.
PoolObject& GameObjectManager::GetPoolObject(std::string_view path, engine::GameObject* parent) {
  PoolState& s = State();
  const std::string key = LastSegment(path);
  PoolObject* obj = nullptr;
  if (auto it = s.s_objectPool_new.find(key); it != s.s_objectPool_new.end()) {
    auto& list = it->second;
    // Oldest first; an entry whose object was destroyed while parked is dropped.
    while (!list.empty() && !obj) {
      obj = list.front().get();
      list.pop_front();
    }
    // Without this the object's next parking would throw as a repeat.
    if (obj) obj->parked_ = false;
  }
  if (obj) {
    if (obj->SetActive) obj->gameObject().SetActive(true);
    // Runs even for a null parent, because a reused object must leave the "ObjectPool" holder and
    // go to the scene root.
    PutUnder(obj->gameObject(), parent);
  } else {
    obj = &CreatePoolObject(path, parent);
  }
  obj->OnFetch();
  return *obj;
}

// Does not call OnFetch; GetPoolObject does that for new and reused objects alike.
PoolObject& GameObjectManager::CreatePoolObject(std::string_view path, engine::GameObject* parent) {
  auto prefab = ResourceManager::Load<engine::TemplateAsset>(path);
  if (!prefab) throw std::runtime_error("CreatPoolObject error dont find : ->" + std::string(path) + "<-");
  engine::GameObject& obj = Instantiate(*prefab);
  PoolObject* pooled = obj.GetComponent<PoolObject>();
  if (!pooled) {
    // Not left behind in the scene: nobody holds it.
    engine::Current().DestroyImmediate(obj);
    throw std::runtime_error("CreatPoolObject error : ->" + std::string(path) + "<- not is PoolObject !");
  }
  if (parent) PutUnder(obj, parent);
  obj.SetActive(true);
  return *pooled;
}

// The repeat check comes before the object is listed, since a second entry would hand one object
// to two callers. The flag and the count change before OnRecycle, so the hook sees an object that
// is already parked, and parking it again from there throws.
void GameObjectManager::DestroyPoolObject(PoolObject& obj) {
  PoolState& s = State();
  const std::string key = WithoutClone(obj.gameObject().name());
  auto& list = s.s_objectPool_new[key];
  if (obj.parked_) throw std::runtime_error("DestroyPoolObject:-> Repeat Destroy GameObject !" + obj.ToString());
  list.push_back(engine::Handle<PoolObject>(obj));
  obj.parked_ = true;
  ++obj.recycleCount_;
  if (obj.SetActive)
    obj.gameObject().SetActive(false);
  else
    obj.transform().SetPosition(s_OutOfRange);
  obj.OnRecycle();
  obj.gameObject().SetName(key);
  obj.transform().SetParent(&PoolParent(), true);
}

// The callback holds a handle, not a reference, because the object may be gone when the timer
// fires.
void GameObjectManager::DestroyPoolObject(PoolObject& obj, float time) {
  engine::Handle<PoolObject> handle(obj);
  Timer::DelayCallBack(time, TimerCallBack(obj, [handle] {
                         if (PoolObject* o = handle.get()) DestroyPoolObject(*o);
                       }));
}

// Fills the pool in advance. The object gets OnRecycle without an earlier OnFetch, and its
// recycleCount is already 1 at its first fetch.
void GameObjectManager::PutPoolObject(std::string_view path) { DestroyPoolObject(CreatePoolObject(path, nullptr)); }

bool GameObjectManager::IsExist_New(std::string_view key) {
  if (key.empty()) {
    engine::LogError("IsExist_New error : objectName is null!");
    return false;
  }
  PoolState& s = State();
  auto it = s.s_objectPool_new.find(key);
  return it != s.s_objectPool_new.end() &&
         std::any_of(it->second.begin(), it->second.end(), [](const auto& h) { return static_cast<bool>(h); });
}

// The map is moved out before any hook runs, so an OnObjectDestroy that parks or fetches objects
// works on the fresh map and cannot invalidate this loop.
void GameObjectManager::CleanPool_New() {
  PoolState& s = State();
  auto pools = std::move(s.s_objectPool_new);
  s.s_objectPool_new.clear();
  for (auto& [key, list] : pools)
    for (auto& h : list)
      if (PoolObject* o = h.get()) DestroyParked(*o);
}

void GameObjectManager::CleanPoolByName_New(std::string_view key) {
  PoolState& s = State();
  auto it = s.s_objectPool_new.find(key);
  if (it == s.s_objectPool_new.end()) return;
  auto list = std::move(it->second);
  s.s_objectPool_new.erase(it);
  for (auto& h : list)
    if (PoolObject* o = h.get()) DestroyParked(*o);
}

// Progress calls are ignored. On the done call the object is created by path through the
// synchronous load, so a missing template ends as a logged error and callback is not called. An
// exception from callback is logged the same way.
void GameObjectManager::CreatePoolObjectAsync(std::string path, std::function<void(PoolObject&)> callback,
                                              engine::GameObject* parent) {
  // A parent destroyed before the load ends leaves the new object at the scene root, as no parent would.
  engine::Handle<engine::GameObject> parentHandle(parent);
  ResourceManager::LoadAsync(path, [path, callback = std::move(callback), parentHandle](
                                       const LoadState& state, std::shared_ptr<engine::Asset>) {
    if (!state.isDone) return;
    try {
      PoolObject& obj = CreatePoolObject(path, parentHandle.get());
      if (callback) callback(obj);
    } catch (const std::exception& e) {
      engine::LogError(std::string("CreatePoolObjectAsync Exception: ") + e.what());
    }
  });
}

engine::Transform& GameObjectManager::PoolParent() {
  PoolState& s = State();
  if (!s.s_poolParent) {
    engine::GameObject& holder = engine::Current().CreateObject("ObjectPool");
    holder.SetKeptAcrossScenes();
    s.s_poolParent = holder;
  }
  return s.s_poolParent->transform();
}

int GameObjectManager::ParkedCount(std::string_view key) {
  PoolState& s = State();
  auto it = s.s_objectPool_new.find(key);
  if (it == s.s_objectPool_new.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const auto& h) { return bool(h); }));
}
