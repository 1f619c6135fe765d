/*
 * Implements the object tree and what follows from it: world placement, active state and component
 * membership. Transforms store local values and work out world values by walking up the parents,
 * whereas the active state is cached in each object and refreshed down the subtree. SetActive and
 * SetParent note the old state, refresh the flags and then let the engine announce a change.
 * Adding or removing components also drops the object's cached lookups, which hold raw pointers.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/TypeName.h"

namespace engine {

namespace {

// Turns counter-clockwise in the xy plane and keeps z: (1, 0) by 90 degrees gives (0, 1), up to
// rounding. A zero angle returns the point unchanged, with no rounding.
Vec3 RotateZ(Vec3 p, float deg) {
  if (deg == 0) return p;
  const double r = deg * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c), p.z};
}

// A zero scale has no inverse; the coordinate becomes 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

// --- Transform ---

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotation, then translation: with scale 2, rotation 90 and position (3, 0), local
  // (1, 0) becomes (2, 0), (0, 2) and finally (3, 2) in the parent's space.
  Vec3 p = localPos_ + RotateZ(local.Scaled(localScale_), localRotZ_);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in reverse order, outermost parent first: (3, 2) from that example goes
  // to (0, 2), (2, 0) and back to (1, 0).
  Vec3 q = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 r = RotateZ(q - localPos_, -localRotZ_);
  return {SafeDiv(r.x, localScale_.x), SafeDiv(r.y, localScale_.y), SafeDiv(r.z, localScale_.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPos_) : localPos_; }

void Transform::SetPosition(Vec3 world) { localPos_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

float Transform::rotationZ() const { return localRotZ_ + (parent_ ? parent_->rotationZ() : 0.0f); }

void Transform::SetRotationZ(float deg) { localRotZ_ = deg - (parent_ ? parent_->rotationZ() : 0.0f); }

// Multiplies the scales axis by axis and ignores rotation, so it is approximate when a rotated
// object sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? localScale_.Scaled(parent_->lossyScale()) : localScale_; }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // A cycle would make the walks up and down the tree endless, so it is refused before anything
  // changes.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) throw std::logic_error("SetParent: an object cannot be parented under itself");
  const bool wasActive = owner_.activeInHierarchy();
  // World values are computed through the parent, so they must be read before parent_ changes.
  const Vec3 worldPos = position();
  const float worldRot = rotationZ();
  const Vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  owner_.RefreshActiveInHierarchy();
  // Only a canvas inside the moved subtree gets other ancestors; pooled pieces move without any.
  if (owner_.SubtreeHasCanvasLink()) owner_.engine().HierarchyChanged();
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotationZ(worldRot);
    // The new local scale is the old world scale divided by the parent's: 6 under a parent of
    // scale 2 becomes 3. An axis on which the parent's scale is 0 gets 0.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
  }
  // Comes last, so that handlers see the object in its final place.
  owner_.PropagateActive(wasActive);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  // The index counts positions without this child: moving A to 2 in A, B, C leaves B, C and then
  // gives B, C, A. Out-of-range values go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first live child with the name is taken for good: if it lacks the rest of the path, a
    // later sibling of the same name is not tried.
    for (Transform* c : cur->children_)
      if (c->owner_.IsAlive() && c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // Still at the start means the path was empty, which finds nothing.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

// --- GameObject ---

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on || !IsAlive()) return;
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  RefreshActiveInHierarchy();
  PropagateActive(was);
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_.parent_;
  const bool now = activeSelf_ && (!p || p->owner_.activeInHierarchy_);
  // Each flag depends on the object's own switch and its parent's flag, so an unchanged flag here
  // leaves the subtree unchanged.
  if (now == activeInHierarchy_) return;  // the subtree below already agrees
  activeInHierarchy_ = now;
  if (now) engine_.StartsMayWake();
  for (Transform* c : transform_.children_) c->owner_.RefreshActiveInHierarchy();
}

void GameObject::PropagateActive(bool wasActive) {
  const bool now = activeInHierarchy();
  // Moving between two active parents leaves the state as it was and announces nothing.
  if (now != wasActive) engine_.NotifyActiveChanged(*this, now);
}

void GameObject::SetKeptAcrossScenes(bool on) {
  // The flag lives on the root: keeping a child keeps its whole tree, as the engine does.
  transform_.root()->owner_.kept_ = on;
}

bool GameObject::IsKeptAcrossScenes() const {
  const Transform* t = &transform_;
  while (t->parent_) t = t->parent_;
  return t->owner_.kept_;
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
  if (!IsAlive()) throw DeadHandleError("AddComponent on a destroyed object");
  Component& ref = *c;
  ref.owner_ = this;
  components_.push_back(std::move(c));
  // A cached null for this type would otherwise hide the new component from GetComponent.
  ForgetFound();
  engine_.RegisterComponent(ref);
  if (ref.canvasLink_) engine_.HierarchyChanged();
  if (activeInHierarchy()) engine_.CreateComponentNow(ref);
  return ref;
}

void GameObject::RemoveComponent(Component& c) {
  if (&c.gameObject() != this || c.dead_) return;
  engine_.KillComponent(c);
}

bool GameObject::SubtreeHasCanvasLink() const {
  for (const auto& c : components_)
    if (c->canvasLink_) return true;
  for (const Transform* child : transform_.children_)
    if (child->owner_.SubtreeHasCanvasLink()) return true;
  return false;
}

void GameObject::RemoveDeadComponents() {
  // Cleared before the components are freed, as a cached pointer could refer to one of them.
  ForgetFound();
  std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
}

std::string GameObject::ToString() const { return name_ + " (GameObject)"; }

// --- Component ---

void Component::SetEnabled(bool on) {
  if (enabled_ == on || dead_) return;
  enabled_ = on;
  if (on) engine().StartsMayWake();
  if (canvasLink_) engine().HierarchyChanged();
  // Before creation the flag alone changes, with no callback.
  if (!created_) return;
  if (on && owner_->activeInHierarchy() && !enabledNotified_) {
    // Set before the call, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    enabledNotified_ = true;
    engine().Guard(this, "OnEnable", [&] { OnEnable(); });
  } else if (!on && enabledNotified_) {
    enabledNotified_ = false;
    engine().Guard(this, "OnDisable", [&] { OnDisable(); });
  }
}

std::string Component::ToString() const {
  // A component not yet attached has no owner and prints "?" as its name.
  return (owner_ ? owner_->name() : std::string("?")) + " (" + DemangledName(typeid(*this)) + ")";
}

}  // namespace engine
