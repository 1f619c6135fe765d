#pragma once
// The engine context: owns every scene object, the services (clock, random, log, assets, storage, settings
// store) and the frame loop. One Engine is "current" on each thread (the one most recently constructed there
// and still alive); game code reaches it through engine::Current() (engine/Current.h).
//
// Frame order (Engine::Step):
//   1. Messages    - engine messages posted to named objects, log lines of other threads
//   2. Input       - scripted or window input becomes this frame's pointer/key state
//   3. First frame - OnStart of components created before this frame
//   4. Update      - OnFixedUpdate, then OnUpdate of started components, in creation order (only components
//                    whose class overrides the call are visited)
//   5. Sequences   - timed sequences resume (after the per-frame calls, so after the game's timer tick)
//   6. Tweens, animation
//   7. LateUpdate  - OnLateUpdate of started components
//   8. Scene load  - a scene load asked for during the frame takes effect here
//   9. Destroys    - deferred and timed destroys
//  10. Draw        - the front end, if any
// Systems (timed sequences, tweens, input, ...) plug into the phases through EngineSystem.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/Current.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Storage.h"
#include "engine/TypeName.h"

namespace engine {

enum class FramePhase { Messages, Input, Sequences, Tweens, Animation, LateSystems, Draw };

// A service that runs in frame phases. Systems are created on first use of Engine::System<T>() and live as
// long as the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnPhase(FramePhase /*phase*/) {}
  // Called for each object being destroyed (before its components are freed).
  virtual void OnObjectDestroyed(GameObject& /*obj*/) {}
  // Called before a scene load destroys the scene's objects.
  virtual void OnSceneUnload() {}
  // Called after `root` (and the subtree under it) became active or inactive in the hierarchy.
  virtual void OnObjectActiveChanged(GameObject& /*root*/, bool /*nowActive*/) {}

 protected:
  // For a system that only holds state and overrides none of the calls above: the engine leaves it out of
  // the frame phases and the object and scene notices (the game's engine-locals are a hundred such systems).
  void MarkStateOnly() { stateOnly_ = true; }

 private:
  friend class Engine;
  bool stateOnly_ = false;
};

struct EngineOptions {
  // The game's identity; the engine carries none of its own.
  std::string productName;
  std::string dataFolderName = "app";      // the private folder's name under $XDG_DATA_HOME (or ~/.local/share)
  std::string cacheFolderName = "cache";   // the cache folder's name inside the private folder
  std::string managerListAsset;            // the manager-creator list (see Boot); empty: none
  std::vector<std::string> sortingLayers;  // layers above "Default", lowest first
  std::string assetRoot;                   // empty: $MATCH3_ASSETS, else the source tree's assets/
  // The second root, read after assetRoot (the generated art and sounds). Empty: with the default asset root,
  // $MATCH3_ASSET_OVERLAY, else the build tree's overlay; with a given asset root, none.
  std::string assetOverlayRoot;
  std::string persistentDataPath;  // empty: $XDG_DATA_HOME/<dataFolderName> (or ~/.local/share/...)
  std::string cachePath;           // empty: <persistent>/<cacheFolderName>
  bool memoryStorage = false;      // the private folders live in memory (Storage::InMemory): no disk touched
  std::optional<uint32_t> randomSeed;
  bool manualWallClock = false;  // true: the wall clock starts at manualWallClockStart and moves with frames
  int64_t manualWallClockStart = 1767268800LL * kTicksPerSecond;  // 2026-01-01 12:00:00 UTC
  int timeZoneOffsetSeconds = 0;  // used with manualWallClock; otherwise the system's offset
  // Decoded pictures shared with other engines of the process (engine/ImageCache.h); none: each engine decodes.
  std::shared_ptr<ImageCache> imageCache;
};

using SceneBuilder = std::function<void(Engine&)>;
using LoadHook = std::function<void()>;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- services ---
  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  Logger& logger() { return logger_; }
  Assets& assets() { return *assets_; }
  Storage& storage() { return *storage_; }
  SettingsStore& settings() { return *settings_; }
  Application& app() { return app_; }
  // Unique in the process and never reused (an address may be).
  uint64_t id() const { return id_; }

  template <class T>
  T& System();

  // --- objects ---
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Instantiates a registered template ("UI/ShopWindow/ShopWindow"); the instance is named as the template's
  // last path segment and keeps the template's active flag. Null when no such template.
  GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
  // Instantiates a loaded template, named as the asset (the builder's name when the asset has none). Either
  // way the created calls of the template's components run once the builder has finished (engine/Object.h).
  GameObject& Instantiate(const TemplateAsset& asset, Transform* parent = nullptr);
  // Copies a live object with its subtree (components that support cloning are copied).
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

  // Destroyed at the end of the frame, or after delaySeconds of game time.
  void Destroy(GameObject& obj, double delaySeconds = 0);
  void Destroy(Component& c);
  void DestroyImmediate(GameObject& obj);
  void DestroyChildren(GameObject& obj);

  // First live object of exactly that name that is active in the hierarchy (FindAny also finds inactive).
  GameObject* Find(std::string_view name) const;
  GameObject* FindAny(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  int CountObjectsOfType(bool includeInactive = false) const {
    return static_cast<int>(FindObjectsOfType<T>(includeInactive).size());
  }
  // Root objects in creation order (live only).
  std::vector<GameObject*> RootObjects() const;
  size_t LiveObjectCount() const;

  // --- scenes ---
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Asks for a scene load; it takes effect at the scene-load step of the current frame (or of the next frame
  // when asked for between frames). A second request in the same frame replaces the first.
  void LoadScene(std::string name);
  // Loads now (used at start-up and by tests between frames).
  void LoadSceneImmediate(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  // Called with the scene name after each load.
  void AddSceneLoadedListener(std::function<void(const std::string&)> cb) { sceneListeners_.push_back(std::move(cb)); }

  // --- start-up ---
  // The manager-creator list (EngineOptions::managerListAsset): a text asset with one template path per line;
  // each is instantiated and kept across scenes before the first scene loads.
  void SetManagerListAsset(std::string path) { managerListAsset_ = std::move(path); }
  void AddLoadHook(std::string name, LoadHook hook);
  // nullopt: registration order; otherwise a shuffle with this seed.
  void SetLoadHookOrderSeed(std::optional<uint32_t> seed) { hookSeed_ = seed; }
  // Manager list, first scene, load-time hooks.
  void Boot(const std::string& firstScene);
  bool booted() const { return booted_; }

  // --- frames ---
  void Step(double unscaledDelta = 1.0 / 60.0);
  void Run(int frames, double unscaledDelta = 1.0 / 60.0) {
    for (int i = 0; i < frames && !app_.quitRequested; ++i) Step(unscaledDelta);
  }
  // Runs frames until at least `seconds` of real time have passed.
  void RunSeconds(double seconds, double unscaledDelta = 1.0 / 60.0);
  bool inFrame() const { return inFrame_; }

  void SendAppPause(bool paused);
  void SendAppFocus(bool focused);
  // Calls OnAppQuit, then destroys every object.
  void Shutdown();

  void OpenUrl(const std::string& url);
  void Quit() { app_.quitRequested = true; }

  // --- internal, used by GameObject/Component ---
  void RegisterComponent(Component& c);
  void NotifyActiveChanged(GameObject& root, bool nowActive);
  uint64_t frameIndex() const { return clock_.frameCount(); }
  // Changes with every object destroyed, parent change of a subtree that holds a canvas or canvas scaler, and
  // canvas or canvas scaler added, removed, enabled or disabled: caches of what lies above a canvas (its parent
  // canvas, root and scale) compare it. Other changes leave it alone: pieces are pooled, reparented, enabled
  // and disabled every busy frame, and each bump would send every canvas up its parents again.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void HierarchyChanged() { ++hierarchyVersion_; }
  // A component may have become active and enabled (an object became active in the hierarchy, a component was
  // enabled): the first-frame calls look again at every component still waiting for its first frame.
  void StartsMayWake() { ++wakeEpoch_; }

  // Catches and logs an exception of one call; `what` names the call site.
  template <class F>
  void Guard(const Component* c, const char* what, F&& f);

 private:
  friend class GameObject;
  friend class Component;
  void Kill(GameObject& obj);  // OnDisable/OnDestroy, token reset, detach; memory freed later
  void KillComponent(Component& c);
  void CreateComponentNow(Component& c);
  GameObject& Build(const TemplateBuilder& builder, Transform* parent, std::string_view name);
  void RunDeferredCreates();
  void ProcessDestroys();
  void FreeDead();
  void DropDeadPendingStarts();
  void CompactPhaseLists();
  // Kills inside `kills` leave live parents' child lists at its end, one pass per parent.
  template <class F>
  void KillBatch(F&& kills);
  void SweepParents();
  template <class F>
  void RunPerFrame(int phase, const char* what, F&& call);
  void RunPhase(FramePhase p);
  void DoSceneLoad(const std::string& name);

  EngineOptions options_;
  uint64_t id_;
  Engine* previous_ = nullptr;
  Clock clock_;
  Random random_;
  Logger logger_;
  Application app_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<SettingsStore> settings_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Component*> components_;  // creation order; null for destroyed
  // Per per-frame call (fixed, update, late): the components whose class overrides it, creation order, null
  // for destroyed.
  std::vector<Component*> phaseLists_[3];
  size_t phaseHoles_[3] = {0, 0, 0};
  std::vector<Component*> pendingStart_;
  // The first pendingStart_ entries that the last first-frame pass found inactive or disabled, in order. While no
  // component may have woken since (wakeEpoch_ as it was then), the next pass leaves them where they are: each
  // would be kept in its place again. It spares the pass a walk over every pooled, hidden component.
  size_t parkedStarts_ = 0;
  uint64_t wakeEpoch_ = 0;
  uint64_t parkedEpoch_ = 0;
  // Components killed while waiting for their first frame, since their entries were last dropped.
  size_t deadPendingStarts_ = 0;
  size_t liveComponents_ = 0;
  bool somethingDied_ = false;  // since the last FreeDead
  uint64_t hierarchyVersion_ = 0;
  // While a template's builder runs, created calls wait here and run, in creation order, once it is done.
  int killBatch_ = 0;
  std::vector<Handle<GameObject>> sweepParents_;
  int deferCreates_ = 0;
  std::vector<Handle<Component>> deferredCreates_;
  struct TimedDestroy {
    Handle<GameObject> obj;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Handle<Component>> componentDestroys_;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::optional<std::string> pendingScene_;
  std::vector<std::function<void(const std::string&)>> sceneListeners_;

  std::string managerListAsset_;
  std::vector<std::pair<std::string, LoadHook>> hooks_;
  std::optional<uint32_t> hookSeed_;
  bool booted_ = false;
  bool inFrame_ = false;
  bool shutDown_ = false;

  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  std::vector<EngineSystem*> callSystems_;  // those of systems_ not marked state-only, in the same order
  bool systemsClosing_ = false;             // the systems are being destroyed: System() searches the list
};

// --- templates ---

template <class T>
T& Engine::System() {
  // The system this thread found last, with its engine's id (never reused): the list (every engine-local slot
  // is a system) is searched, type names compared, once per engine and type. Systems live until teardown.
  struct Cache {
    uint64_t engine = 0;
    T* sys = nullptr;
  };
  static thread_local Cache cache;
  if (cache.engine == id_ && !systemsClosing_) return *cache.sys;
  for (auto& [type, sys] : systems_)
    if (type == std::type_index(typeid(T))) {
      if (!systemsClosing_) cache = {id_, static_cast<T*>(sys.get())};
      return static_cast<T&>(*sys);
    }
  auto sys = std::make_unique<T>(*this);
  T& ref = *sys;
  systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
  if (!static_cast<const EngineSystem&>(ref).stateOnly_) callSystems_.push_back(&ref);
  if (!systemsClosing_) cache = {id_, &ref};
  return ref;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (!c || c->dead_) continue;
    if (!includeInactive && !c->isActiveAndEnabled()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!c || c->dead_) continue;
    if (!includeInactive && !c->isActiveAndEnabled()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class F>
void Engine::Guard(const Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    logger_.Write(LogKind::Exception,
                  std::string(what) + (c ? " of " + c->ToString() : std::string()) + ": " + e.what());
  } catch (...) {
    logger_.Write(LogKind::Exception, std::string(what) + ": unknown exception");
  }
}

}  // namespace engine
