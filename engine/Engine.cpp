#include "engine/Engine.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <utility>

#include "engine/Render.h"

namespace engine {

namespace detail {
// Per thread: engines on different threads (a bot, a level generator) each see their own.
constinit thread_local Engine* t_current = nullptr;
}  // namespace detail

namespace {
using detail::t_current;

// A thread that made no engine (a worker that logs) sees the engine made last, on any thread, still alive.
struct LiveEngines {
  std::mutex mutex;
  std::vector<Engine*> list;  // construction order
};
LiveEngines& Live() {
  static LiveEngines live;
  return live;
}

Engine* LastLiveEngine() {
  LiveEngines& live = Live();
  std::lock_guard lock(live.mutex);
  return live.list.empty() ? nullptr : live.list.back();
}

enum PerFrame { kFixedUpdate, kUpdate, kLateUpdate };
}  // namespace

namespace detail {
Engine& CurrentOfOtherThread() {
  Engine* e = LastLiveEngine();
  if (!e) throw std::logic_error("no engine is running");
  return *e;
}

bool HasOtherThreadEngine() { return LastLiveEngine() != nullptr; }
}  // namespace detail

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  static std::atomic<uint64_t> nextId{1};
  id_ = nextId++;
  if (options_.randomSeed) random_.Seed(*options_.randomSeed);
  if (options_.manualWallClock) {
    clock_.SetUtcTicks(options_.manualWallClockStart);
    clock_.SetTimeZoneOffsetSeconds(options_.timeZoneOffsetSeconds);
  } else {
    clock_.SetTimeZoneOffsetSeconds(SystemTimeZoneOffsetSeconds());
  }
  app_.productName = options_.productName;
  managerListAsset_ = options_.managerListAsset;
  std::filesystem::path persistent = options_.persistentDataPath.empty()
                                         ? DefaultPersistentPath(options_.dataFolderName)
                                         : std::filesystem::path(options_.persistentDataPath);
  std::filesystem::path cache =
      options_.cachePath.empty() ? persistent / options_.cacheFolderName : std::filesystem::path(options_.cachePath);
  std::error_code ec;
  if (!options_.memoryStorage) {
    std::filesystem::create_directories(persistent, ec);
    std::filesystem::create_directories(cache, ec);
  }
  previous_ = std::exchange(t_current, this);
  {
    std::lock_guard lock(Live().mutex);
    Live().list.push_back(this);
  }
  std::filesystem::path overlay = options_.assetOverlayRoot;
  if (overlay.empty() && options_.assetRoot.empty()) overlay = DefaultAssetOverlayRoot();
  assets_ = std::make_unique<Assets>(
      *this, options_.assetRoot.empty() ? DefaultAssetRoot() : std::filesystem::path(options_.assetRoot),
      std::move(overlay), options_.imageCache);
  storage_ = options_.memoryStorage ? std::make_unique<Storage>(persistent, cache, Storage::InMemory{})
                                    : std::make_unique<Storage>(persistent, cache);
  settings_ = std::make_unique<SettingsStore>(persistent / "settings.json", *storage_, clock_);
  for (const std::string& layer : options_.sortingLayers) System<SortingLayers>().Define(layer);
}

Engine::~Engine() {
  Shutdown();
  systemsClosing_ = true;
  callSystems_.clear();
  systems_.clear();
  std::lock_guard lock(Live().mutex);
  std::erase(Live().list, this);
  // The one made before on this thread, unless it went first.
  if (t_current == this)
    t_current = std::find(Live().list.begin(), Live().list.end(), previous_) != Live().list.end() ? previous_ : nullptr;
}

// --- objects ---

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& obj = *objects_.back();
  if (parent) obj.transform().SetParent(parent, false);
  return obj;
}

// An empty name keeps the builder's.
GameObject& Engine::Build(const TemplateBuilder& builder, Transform* parent, std::string_view name) {
  // As a saved object is loaded whole before its components wake: the created calls run once the builder
  // (and any template it instantiates) has set every field.
  ++deferCreates_;
  GameObject* made = nullptr;
  try {
    made = &builder(*this, parent);
  } catch (...) {
    --deferCreates_;
    RunDeferredCreates();
    throw;
  }
  if (!name.empty()) made->SetName(std::string(name));
  if (parent && made->transform().parent() != parent) made->transform().SetParent(parent, false);
  --deferCreates_;
  RunDeferredCreates();
  return *made;
}

GameObject* Engine::Instantiate(std::string_view templatePath, Transform* parent) {
  const TemplateBuilder* builder = assets_->FindTemplate(templatePath);
  if (!builder) return nullptr;
  const size_t slash = templatePath.rfind('/');
  return &Build(*builder, parent, slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1));
}

GameObject& Engine::Instantiate(const TemplateAsset& asset, Transform* parent) {
  return Build(asset.builder, parent, asset.name);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& copy = CreateObject(original.name());
  copy.activeSelf_ = false;  // components are attached inactive, then the flag is copied
  copy.RefreshActiveInHierarchy();
  copy.tag = original.tag;
  copy.layer = original.layer;
  const Transform& t = original.transform();
  // Taken before the copy is parented: a copy placed under its own original must not copy itself.
  const std::vector<Transform*> kids = t.children();
  if (parent) copy.transform().SetParent(parent, false);
  copy.transform().SetLocalPosition(t.localPosition());
  copy.transform().SetLocalScale(t.localScale());
  copy.transform().SetLocalRotationZ(t.localRotationZ());
  for (auto& c : original.components_) {
    if (c->dead_) continue;
    if (auto clone = c->CloneComponent()) {
      clone->enabled_ = c->enabled_;
      StartsMayWake();
      clone->perFrameCalls_ = c->perFrameCalls_;
      copy.Attach(std::move(clone));
    }
  }
  for (Transform* child : kids)
    if (child->gameObject().IsAlive()) Instantiate(child->gameObject(), &copy.transform());
  copy.SetActive(original.activeSelf());
  return copy;
}

void Engine::Destroy(GameObject& obj, double delaySeconds) {
  if (!obj.IsAlive()) return;
  if (delaySeconds <= 0) obj.destroyPending_ = true;
  timedDestroys_.push_back({Handle<GameObject>(obj), delaySeconds <= 0 ? -1.0 : clock_.time() + delaySeconds});
}

void Engine::Destroy(Component& c) {
  if (c.IsAlive()) componentDestroys_.push_back(Handle<Component>(c));
}

void Engine::DestroyImmediate(GameObject& obj) { Kill(obj); }

void Engine::DestroyChildren(GameObject& obj) {
  std::vector<Transform*> kids = obj.transform().children();
  KillBatch([&] {
    for (Transform* k : kids) Kill(k->gameObject());
  });
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->IsAlive() && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Engine::FindAny(std::string_view name) const {
  for (auto& o : objects_)
    if (o->IsAlive() && o->name() == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

size_t Engine::LiveObjectCount() const {
  size_t n = 0;
  for (auto& o : objects_) n += o->IsAlive();
  return n;
}

void Engine::RegisterComponent(Component& c) {
  c.engineIndex_ = components_.size();
  components_.push_back(&c);
  ++liveComponents_;
  if (!c.WantsUpdate()) c.perFrameCalls_ = 0;
  for (int p = 0; p < 3; ++p)
    if (c.perFrameCalls_ & (1u << p)) {
      c.phaseIndex_[p] = phaseLists_[p].size();
      phaseLists_[p].push_back(&c);
    }
}

void Engine::CreateComponentNow(Component& c) {
  if (c.created_ || c.dead_) return;
  if (deferCreates_ > 0) {
    if (!c.createQueued_) {
      c.createQueued_ = true;
      deferredCreates_.emplace_back(c);
    }
    return;
  }
  c.created_ = true;
  pendingStart_.push_back(&c);
  Guard(&c, "OnCreate", [&] { c.OnCreate(); });
  if (!c.dead_ && c.enabled_ && c.owner_->activeInHierarchy() && !c.enabledNotified_) {
    c.enabledNotified_ = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Engine::RunDeferredCreates() {
  if (deferCreates_ > 0 || deferredCreates_.empty()) return;
  // A created call may instantiate again; its own list runs inside this one, in place.
  auto list = std::move(deferredCreates_);
  deferredCreates_.clear();
  for (auto& h : list) {
    Component* c = h.get();
    if (!c) continue;
    c->createQueued_ = false;
    // One deactivated meanwhile is created when it is next shown, as any inactive component.
    if (!c->dead_ && c->owner_->activeInHierarchy()) CreateComponentNow(*c);
  }
}

void Engine::NotifyActiveChanged(GameObject& root, bool nowActive) {
  // Walk the subtree whose effective state changed; children inactive by themselves do not change.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->IsAlive()) continue;
    // Copy: a call may add components.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (c->dead_) continue;
      if (nowActive != o->activeInHierarchy()) break;  // a call flipped the state again
      if (nowActive) {
        if (!c->created_)
          CreateComponentNow(*c);
        else if (c->enabled_ && !c->enabledNotified_) {
          c->enabledNotified_ = true;
          Guard(c, "OnEnable", [&] { c->OnEnable(); });
        }
      } else if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
    for (Transform* child : o->transform().children())
      if (child->gameObject().activeSelf()) stack.push_back(&child->gameObject());
  }
  for (size_t i = 0; i < callSystems_.size(); ++i) callSystems_[i]->OnObjectActiveChanged(root, nowActive);
}

void Engine::KillComponent(Component& c) {
  if (c.dead_) return;
  if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    Guard(&c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.created_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
  // Created and never started: its entry waits in pendingStart_.
  if (c.created_ && !c.started_) ++deadPendingStarts_;
  c.dead_ = true;
  if (c.owner_) c.owner_->ForgetFound();
  c.Kill();
  if (c.engineIndex_ < components_.size() && components_[c.engineIndex_] == &c) components_[c.engineIndex_] = nullptr;
  for (int p = 0; p < 3; ++p) {
    auto& list = phaseLists_[p];
    if (c.phaseIndex_[p] < list.size() && list[c.phaseIndex_[p]] == &c) {
      list[c.phaseIndex_[p]] = nullptr;
      ++phaseHoles_[p];
    }
  }
  --liveComponents_;
  somethingDied_ = true;
  if (c.canvasLink_) HierarchyChanged();
  if (c.owner_ && c.owner_->IsAlive() && !c.owner_->dying_) {
    // Keep the memory until the end of the frame: the component may be running right now.
    auto& list = c.owner_->components_;
    for (auto& up : list)
      if (up.get() == &c) {
        deadComponents_.push_back(std::move(up));
        break;
      }
    std::erase_if(list, [](const std::unique_ptr<Component>& p) { return !p; });
  }
}

void Engine::Kill(GameObject& obj) {
  if (obj.dying_ || !obj.IsAlive()) return;
  obj.dying_ = true;
  somethingDied_ = true;
  HierarchyChanged();
  for (size_t i = 0; i < callSystems_.size(); ++i) callSystems_[i]->OnObjectDestroyed(obj);
  std::vector<Component*> comps;
  for (auto& c : obj.components_) comps.push_back(c.get());
  for (Component* c : comps) KillComponent(*c);
  std::vector<Transform*> kids = obj.transform().children();
  for (Transform* k : kids) Kill(k->gameObject());
  // The children leave the list in one pass: they skip the erase below while their parent is dying.
  std::erase_if(obj.transform().children_, [](const Transform* t) { return !t->owner_.IsAlive(); });
  if (Transform* p = obj.transform().parent(); p && !p->owner_.dying_) {
    if (killBatch_ == 0) {
      std::erase(p->children_, &obj.transform());
    } else if (!p->sweepQueued_) {  // siblings destroyed together leave at the end of the batch, in one pass
      p->sweepQueued_ = true;
      sweepParents_.emplace_back(p->owner_);
    }
  }
  obj.transform().parent_ = nullptr;
  obj.Kill();
}

template <class F>
void Engine::KillBatch(F&& kills) {
  ++killBatch_;
  try {
    kills();
  } catch (...) {
    --killBatch_;
    SweepParents();
    throw;
  }
  --killBatch_;
  SweepParents();
}

void Engine::SweepParents() {
  if (killBatch_ > 0) return;
  auto parents = std::move(sweepParents_);
  sweepParents_.clear();
  for (auto& h : parents) {
    GameObject* p = h.get();
    if (!p) continue;  // destroyed itself since; its list went with it
    p->transform_.sweepQueued_ = false;
    std::erase_if(p->transform_.children_, [](const Transform* t) { return !t->owner_.IsAlive(); });
  }
}

void Engine::ProcessDestroys() {
  if (!componentDestroys_.empty()) {
    auto list = std::move(componentDestroys_);
    componentDestroys_.clear();
    for (auto& h : list)
      if (Component* c = h.get()) KillComponent(*c);
  }
  if (!timedDestroys_.empty()) {
    std::vector<TimedDestroy> keep;
    auto list = std::move(timedDestroys_);
    timedDestroys_.clear();
    KillBatch([&] {
      for (auto& d : list) {
        GameObject* o = d.obj.get();
        if (!o) continue;
        if (d.at <= clock_.time())
          Kill(*o);
        else
          keep.push_back(d);
      }
    });
    for (auto& d : timedDestroys_) keep.push_back(d);  // added by OnDestroy calls
    timedDestroys_ = std::move(keep);
  }
}

void Engine::DropDeadPendingStarts() {
  if (deadPendingStarts_ == 0) return;
  deadPendingStarts_ = 0;
  size_t w = 0, parked = 0;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    if (i == parkedStarts_) parked = w;
    if (!pendingStart_[i]->dead_) pendingStart_[w++] = pendingStart_[i];
  }
  if (parkedStarts_ >= pendingStart_.size()) parked = w;
  pendingStart_.resize(w);
  parkedStarts_ = parked;
}

void Engine::FreeDead() {
  if (!somethingDied_) return;
  somethingDied_ = false;
  // A component destroyed before its first frame (its object was inactive) still waits for OnStart here.
  DropDeadPendingStarts();
  deadComponents_.clear();
  // Objects are freed together so that no destructor sees a freed parent or child.
  std::vector<std::unique_ptr<GameObject>> dead;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (objects_[r]->IsAlive())
      objects_[w++] = std::move(objects_[r]);
    else
      dead.push_back(std::move(objects_[r]));
  }
  objects_.resize(w);
  dead.clear();
  // Compact the component list when more than half of it is holes.
  if (components_.size() > 64 && liveComponents_ * 2 < components_.size()) {
    size_t cw = 0;
    for (Component* c : components_)
      if (c) {
        c->engineIndex_ = cw;
        components_[cw++] = c;
      }
    components_.resize(cw);
  }
  CompactPhaseLists();
}

void Engine::CompactPhaseLists() {
  for (int p = 0; p < 3; ++p) {
    auto& list = phaseLists_[p];
    if (phaseHoles_[p] * 2 <= list.size()) continue;
    size_t w = 0;
    for (Component* c : list)
      if (c) {
        c->phaseIndex_[p] = w;
        list[w++] = c;
      }
    list.resize(w);
    phaseHoles_[p] = 0;
  }
}

// --- scenes ---

void Engine::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::LoadSceneImmediate(const std::string& name) { DoSceneLoad(name); }

void Engine::DoSceneLoad(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    logger_.Write(LogKind::Error, "Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  for (size_t i = 0; i < callSystems_.size(); ++i) callSystems_[i]->OnSceneUnload();
  for (GameObject* root : RootObjects())
    if (!root->kept_) Kill(*root);
  // Pending-start entries of killed components are dropped by FreeDead; free now so memory does not pile up.
  DropDeadPendingStarts();
  if (!inFrame_) FreeDead();
  activeScene_ = name;
  SceneBuilder builder = it->second;
  builder(*this);
  for (auto& l : sceneListeners_) l(name);
}

// --- start-up ---

void Engine::AddLoadHook(std::string name, LoadHook hook) { hooks_.emplace_back(std::move(name), std::move(hook)); }

void Engine::Boot(const std::string& firstScene) {
  if (booted_) return;
  booted_ = true;
  if (auto list = assets_->LoadText(managerListAsset_)) {
    std::istringstream in(list->text);
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      if (GameObject* obj = Instantiate(line))
        obj->SetKeptAcrossScenes();
      else
        logger_.Write(LogKind::Error, "manager template not found: " + line);
    }
  }
  DoSceneLoad(firstScene);
  auto hooks = hooks_;
  if (hookSeed_) std::shuffle(hooks.begin(), hooks.end(), std::mt19937(*hookSeed_));
  for (auto& [name, hook] : hooks) {
    try {
      hook();
    } catch (const std::exception& e) {
      logger_.Write(LogKind::Exception, "load hook " + name + ": " + e.what());
    }
  }
}

// --- frames ---

void Engine::RunPhase(FramePhase p) {
  for (size_t i = 0; i < callSystems_.size(); ++i) {
    EngineSystem* sys = callSystems_[i];
    try {
      sys->OnPhase(p);
    } catch (const std::exception& e) {
      logger_.Write(LogKind::Exception, std::string("engine system: ") + e.what());
    }
  }
}

void Engine::Step(double unscaledDelta) {
  inFrame_ = true;
  clock_.BeginFrame(unscaledDelta);
  logger_.DrainMainThreadQueue();
  assets_->TickAsync();
  RunPhase(FramePhase::Messages);
  RunPhase(FramePhase::Input);

  // First-frame calls of components created before this frame, in list order; those still inactive or disabled
  // keep their places.
  const size_t parked = wakeEpoch_ == parkedEpoch_ ? std::min(parkedStarts_, pendingStart_.size()) : 0;
  if (parked < pendingStart_.size()) {
    std::vector<Component*> starting(pendingStart_.begin() + static_cast<ptrdiff_t>(parked), pendingStart_.end());
    pendingStart_.resize(parked);
    parkedEpoch_ = wakeEpoch_;
    // Entries from the first one a first-frame call adds on are new to the next pass.
    size_t firstAdded = SIZE_MAX;
    for (Component* c : starting) {
      if (c->dead_ || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        pendingStart_.push_back(c);
        continue;
      }
      c->started_ = true;
      const size_t before = pendingStart_.size();
      Guard(c, "OnStart", [&] { c->OnStart(); });
      if (firstAdded == SIZE_MAX && pendingStart_.size() > before) firstAdded = before;
    }
    parkedStarts_ = std::min(firstAdded, pendingStart_.size());
  }

  RunPerFrame(kFixedUpdate, "OnFixedUpdate", [](Component& c) { c.OnFixedUpdate(); });
  RunPerFrame(kUpdate, "OnUpdate", [](Component& c) { c.OnUpdate(); });
  RunPhase(FramePhase::Sequences);
  RunPhase(FramePhase::Tweens);
  RunPhase(FramePhase::Animation);
  RunPerFrame(kLateUpdate, "OnLateUpdate", [](Component& c) { c.OnLateUpdate(); });
  RunPhase(FramePhase::LateSystems);

  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    DoSceneLoad(name);
  }
  ProcessDestroys();
  FreeDead();
  RunPhase(FramePhase::Draw);
  inFrame_ = false;
}

template <class F>
void Engine::RunPerFrame(int phase, const char* what, F&& call) {
  // Indexes, not iterators: a call may add components (they start next frame, so they are not called now).
  const auto& list = phaseLists_[phase];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->isActiveAndEnabled()) Guard(c, what, [&] { call(*c); });
  }
}

void Engine::RunSeconds(double seconds, double unscaledDelta) {
  const double end = clock_.unscaledTime() + seconds - 1e-9;
  while (clock_.unscaledTime() < end && !app_.quitRequested) Step(unscaledDelta);
}

template <class F>
static void ForEachCreated(std::vector<Component*>& list, F&& f) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->created() && c->isActiveAndEnabled()) f(c);
  }
}

// Calls made between frames count as inside one: what they destroy (a component may load a scene at once)
// is freed after the walk, never while the caller runs or the component list is being walked.
template <class F>
static void AsInFrame(bool& inFrame, F&& f) {
  const bool was = inFrame;
  inFrame = true;
  f();
  inFrame = was;
}

void Engine::SendAppPause(bool paused) {
  AsInFrame(inFrame_, [&] {
    ForEachCreated(components_, [&](Component* c) { Guard(c, "OnAppPause", [&] { c->OnAppPause(paused); }); });
  });
  if (paused) settings_->SaveUnsaved();  // the app may be killed while paused
  if (!inFrame_) FreeDead();
}

void Engine::SendAppFocus(bool focused) {
  AsInFrame(inFrame_, [&] {
    ForEachCreated(components_, [&](Component* c) { Guard(c, "OnAppFocus", [&] { c->OnAppFocus(focused); }); });
  });
  if (!inFrame_) FreeDead();
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  AsInFrame(inFrame_, [&] {
    ForEachCreated(components_, [&](Component* c) { Guard(c, "OnAppQuit", [&] { c->OnAppQuit(); }); });
  });
  settings_->SaveUnsaved();
  for (auto& o : objects_)
    if (o->IsAlive() && !o->transform().parent()) Kill(*o);
  for (auto& o : objects_)
    if (o->IsAlive()) Kill(*o);
  FreeDead();
}

void Engine::OpenUrl(const std::string& url) {
  app_.openedUrls.push_back(url);
  if (!app_.openUrlsInBrowser) return;
  if (!(url.starts_with("http://") || url.starts_with("https://"))) return;
  // No shell: the URL is one argument of the opener.
  std::string u = url;
  char prog[] = "xdg-open";
  char* argv[] = {prog, u.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    waitpid(pid, &status, WNOHANG);
  }
}

}  // namespace engine
