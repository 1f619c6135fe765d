#pragma once
// Scene objects and components.
//
// Every GameObject is owned by the Engine; every Component by its GameObject. Code that keeps a reference
// across frames keeps a Handle<T>, which tests false once its target is destroyed and never becomes valid
// again. Using a dead handle throws DeadHandleError.
//
// Component life cycle:
//   OnCreate    - inside AddComponent when the object is active in the hierarchy; otherwise when the object
//                 first becomes active (so an inactive template's components are created when the instance is
//                 first shown). Instantiating a template runs them once its builder has finished (the fields
//                 it sets are in place), in creation order, for the components then active in the hierarchy.
//   OnEnable / OnDisable - when the component becomes active-and-enabled or stops being so.
//   OnStart     - once, at the first-frame step of the first frame after creation in which it is active and
//                 enabled, before its first OnUpdate.
//   OnUpdate, OnLateUpdate, OnFixedUpdate - every frame while active and enabled. The engine visits only the
//                 components whose class overrides the call (known when AddComponent<T> adds it).
//   OnAppPause, OnAppFocus, OnAppQuit - broadcast by the engine.
//   OnDestroy   - when the component or its object is destroyed (after OnDisable), if it was created.
//   OnGui, OnEditorDraw - exist, never called by this engine.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Engine;
class GameObject;
class Component;

struct DeadHandleError : std::logic_error {
  using std::logic_error::logic_error;
};

// Base of everything a handle can point at: carries the life token.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  bool IsAlive() const { return static_cast<bool>(life_); }
  const std::weak_ptr<void>& LifeToken() const { return weak_; }

 protected:
  void Kill() { life_.reset(); }

 private:
  std::shared_ptr<char> life_;
  std::weak_ptr<void> weak_ = life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Object*>(p)->LifeToken();
  }
  Handle(T& p) : Handle(&p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& o) : ptr_(o.ptr_), token_(o.token_) {}

  explicit operator bool() const { return ptr_ && !token_.expired(); }
  bool IsAlive() const { return static_cast<bool>(*this); }

  // The target, or nullptr when gone.
  T* get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  // Equality by identity of the target (a dead handle stays equal to itself).
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return static_cast<const void*>(ptr_) == static_cast<const void*>(o.ptr_) && !token_.owner_before(o.token_) &&
           !o.token_.owner_before(token_);
  }
  bool operator==(std::nullptr_t) const { return !*this; }

  template <class U>
  Handle<U> Cast() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  template <class U>
  friend class Handle;
  T& Checked() const {
    if (!*this) throw DeadHandleError("use of a destroyed or empty object handle");
    return *ptr_;
  }
  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};

template <class T>
Handle(T*) -> Handle<T>;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPos_; }
  void SetLocalPosition(Vec3 p) { localPos_ = p; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  // Rotation about z in degrees.
  float localRotationZ() const { return localRotZ_; }
  void SetLocalRotationZ(float deg) { localRotZ_ = deg; }

  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  float rotationZ() const;  // world
  void SetRotationZ(float deg);
  Vec3 lossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  // keepWorld: keep the world position, rotation and scale (the engine's default); otherwise keep the local
  // values. A null parent makes the object a root.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A direct child by name, or a descendant by path "a/b/c". Inactive children are found too.
  Transform* Find(std::string_view nameOrPath) const;
  Transform* root();
  bool IsChildOf(const Transform& other) const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool sweepQueued_ = false;  // dead children to drop at the end of the engine's kill batch
  Vec3 localPos_{};
  Vec3 localScale_{1, 1, 1};
  float localRotZ_ = 0;
};

class GameObject final : public Object {
  // Read by every per-frame call: next to the life token, in the object's first cache line.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every parent

 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  std::string tag;
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  // Kept by SetActive and SetParent: no walk up the parents.
  bool activeInHierarchy() const { return activeInHierarchy_ && IsAlive(); }
  void SetActive(bool on);

  // Kept across scene loads: the flag of the object's root covers its whole subtree.
  void SetKeptAcrossScenes(bool on = true);
  bool IsKeptAcrossScenes() const;

  // Whether Destroy has been requested (the object is still alive until the end of the frame).
  bool IsDestroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Gets the component or adds one.
  template <class T>
  T& GetOrAddComponent();

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Removes one component and keeps the object (immediately).
  void RemoveComponent(Component& c);

  // Text form for messages: "<name> (GameObject)".
  std::string ToString() const;

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  Component& Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);
  void RefreshActiveInHierarchy();
  void RemoveDeadComponents();
  bool SubtreeHasCanvasLink() const;

  // GetComponent<T>'s last answers by type (null included), dropped whenever the list of live components
  // changes: UI layout and the board ask the same objects for the same types many times a frame.
  struct Found {
    const void* type = nullptr;
    void* hit = nullptr;
  };
  static constexpr size_t kFound = 4;
  void ForgetFound() const {
    for (Found& f : found_) f = {};
  }

  Engine& engine_;
  std::string name_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  mutable Found found_[kFound];
  mutable uint8_t foundNext_ = 0;
  bool kept_ = false;
  bool destroyPending_ = false;
  bool dying_ = false;
};

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  Engine& engine() const { return owner_->engine(); }
  const std::string& name() const { return owner_->name(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
  bool created() const { return created_; }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }

  // Text form for messages: "<object name> (<Type>)".
  std::string ToString() const;

  // Life-cycle calls; see the top of this file.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppQuit() {}
  virtual void OnDestroy() {}
  virtual void OnGui() {}
  virtual void OnEditorDraw() {}

  // Whether the engine calls OnUpdate/OnLateUpdate/OnFixedUpdate at all; read once, when the component is added.
  virtual bool WantsUpdate() const { return true; }

  // A copy for Engine::Instantiate(const GameObject&); components that return null are not copied.
  virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }

 protected:
  // For canvases and canvas scalers: adding, removing, enabling or disabling one moves the engine's
  // hierarchy version (which canvas lies above which is cached against it).
  void MarkCanvasLink() { canvasLink_ = true; }

 private:
  friend class GameObject;
  friend class Engine;
  static constexpr uint8_t kAllPerFrameCalls = 7;  // bit i: phase list i (fixed, update, late)
  // The flags the frame loop reads come first, with the owner, in one cache line.
  GameObject* owner_ = nullptr;
  uint8_t perFrameCalls_ = kAllPerFrameCalls;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable sent and not yet matched by OnDisable
  bool dead_ = false;
  bool createQueued_ = false;  // waiting for a template's builder to finish
  bool canvasLink_ = false;
  size_t phaseIndex_[3] = {0, 0, 0};
  size_t engineIndex_ = 0;
};

// --- templates ---

namespace detail {
// Whether T (or a class between it and Component) declares the per-frame call. A declaration the engine
// cannot see (a private override) counts as one.
using PerFrameCall = void (Component::*)();
template <class T>
constexpr bool OverridesFixedUpdate() {
  if constexpr (requires { &T::OnFixedUpdate; })
    return !std::is_same_v<decltype(&T::OnFixedUpdate), PerFrameCall>;
  else
    return true;
}
template <class T>
constexpr bool OverridesUpdate() {
  if constexpr (requires { &T::OnUpdate; })
    return !std::is_same_v<decltype(&T::OnUpdate), PerFrameCall>;
  else
    return true;
}
template <class T>
constexpr bool OverridesLateUpdate() {
  if constexpr (requires { &T::OnLateUpdate; })
    return !std::is_same_v<decltype(&T::OnLateUpdate), PerFrameCall>;
  else
    return true;
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  c->perFrameCalls_ =
      static_cast<uint8_t>((detail::OverridesFixedUpdate<T>() ? 1 : 0) | (detail::OverridesUpdate<T>() ? 2 : 0) |
                           (detail::OverridesLateUpdate<T>() ? 4 : 0));
  Attach(std::move(c));
  return ref;
}

namespace detail {
// One address per type: the key of GameObject's lookup cache.
template <class T>
struct TypeKey {
  static constexpr char key = 0;
};
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  const void* type = &detail::TypeKey<T>::key;
  for (const Found& f : found_)
    if (f.type == type) return static_cast<T*>(f.hit);
  T* hit = nullptr;
  for (auto& c : components_)
    if (!c->dead_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        hit = t;
        break;
      }
  found_[foundNext_] = {type, const_cast<void*>(static_cast<const void*>(hit))};
  foundNext_ = static_cast<uint8_t>((foundNext_ + 1) % kFound);
  return hit;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->dead_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T& GameObject::GetOrAddComponent() {
  if (auto* t = GetComponent<T>()) return *t;
  return AddComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.children()) {
    auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

}  // namespace engine
