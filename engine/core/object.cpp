/*
 * Keeps poses, active state and component callbacks consistent across a tree of scene objects. A
 * pose setter stores the local value and runs MarkDirty, which flags the subtree and queues
 * watched transforms on the engine's moved lists; the world matrix is rebuilt only when
 * localToWorldMatrix is next read. SetActive, and SetParent once its links are in place, end in
 * RefreshActive, which hands components to the engine and then descends to the children. Callbacks
 * may change the tree during that walk, so it uses indices and copies. Layer names sit in one
 * shared table that masks are built from.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace junk {

// Transform ---------------------------------------------------------------------------------
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    // Roots: the order among the scene's roots.
    auto roots = owner_.scene() ? owner_.scene()->GetRootGameObjects() : std::vector<GameObject*>{};
    auto it = std::find(roots.begin(), roots.end(), &owner_);
    // An object that is not among the roots, or has no scene, reports 0, the same as the first
    // root.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the erase, so the index counts positions without this transform. With three
  // siblings SetAsLastSibling passes 3, the list is down to 2, and the insert lands at the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform itself, so t.IsChildOf(t) is true; SetParent relies on that to
// refuse making a transform its own parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Walks down one name per pass: "Arm/Hand" looks for "Arm" here, then "Hand" below it. The first
// live match is taken without backtracking, so if two children are called "Arm" and only the
// second has a "Hand", the result is nullptr. An empty path returns this transform, and a trailing
// slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part && !c->owner_.IsDestroying()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
  // SetParent erases each child from children_, which would invalidate a loop over the member
  // itself.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

// Edits only the list; the child's parent_ still points here until SetParent overwrites it.
void Transform::RemoveChild(Transform* c) {
  auto it = std::find(children_.begin(), children_.end(), c);
  if (it != children_.end()) children_.erase(it);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("SetParent: '", newParent->owner_.name(), "' is inside '", owner_.name(), "'; refused");
    return;
  }
  // The world pose must be read while the old parent is still linked. position() also refreshes
  // the cached matrix and so clears dirty_, which lets the MarkDirty call below bump the version
  // instead of stopping early.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPos_ = parent_->InverseTransformPoint(wp);
      localRot_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      Vec3 ps = parent_->lossyScale();
      // Divides the parent's scale out per axis: world scale 2 under a parent of scale 4 gives
      // local 0.5. An axis where the parent's scale is 0 keeps the world value, avoiding a
      // division by zero.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  // The whole subtree, inactive objects included, follows the new parent's scene. Detaching to no
  // parent leaves the scene as it was.
  if (parent_ && parent_->owner_.scene() != owner_.scene()) {
    Scene* s = parent_->owner_.scene();
    owner_.ForEachInTree(true, [s](const GameObject& g) {
      const_cast<GameObject&>(g).scene_ = s;
      return true;
    });
  }
  // Runs last because it can trigger component callbacks, which should find the links, pose and
  // scene already updated.
  owner_.RefreshActive(parent_ ? parent_->owner_.activeInHierarchy() : true);
}

void Transform::MarkDirty() {
  // A dirty node's descendants are always dirty too, so there is nothing more to do. Watched
  // ones among them were queued when they became dirty (and Engine::TakeMovedWatched leaves the
  // ones it hands over clean), so the walk may stop here; the check below is a cheap guard.
  // (Per channel: a watched node that is dirty sits on that channel's list.)
  if (dirty_) {
    QueueForWatchers();
    return;
  }
  dirty_ = true;
  ++version_;
  QueueForWatchers();
  for (Transform* c : children_) c->MarkDirty();
}

// Callers check that the slot is negative first; that keeps a transform on a channel's list at
// most once. The recorded slot lets the GameObject destructor find the entry without a search.
void Transform::QueueMoved(int channel) {
  auto& list = owner_.engine_.movedWatched_[channel];
  movedSlot_[channel] = static_cast<int32_t>(list.size());
  list.push_back(this);
}

// Dropping the last watcher does not take an already queued transform off the list; it only
// prevents later queueing.
void Transform::SetWatched(bool watched, int channel) {
  if (channel < 0 || channel >= kWatchChannels) return;
  if (!watched) {
    if (watchers_[channel] > 0) --watchers_[channel];
    return;
  }
  ++watchers_[channel];
  // Queued at once, so the new watcher starts from the current pose and layer (and a dirty node
  // is never left off the list: the walk in MarkDirty stops at dirty nodes).
  if (movedSlot_[channel] < 0) QueueMoved(channel);
}

void Transform::setLocalPosition(const Vec3& p) {
  localPos_ = p;
  dirty_ = false;  // force the version bump and the walk below
  MarkDirty();
}
// Stores q as given, so callers that compose rotations normalize first to keep rounding errors
// from building up.
void Transform::setLocalRotation(const Quat& q) {
  localRot_ = q;
  dirty_ = false;
  MarkDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

// Scale applies first, then rotation, then translation, then the parent's matrix. The recursion
// cleans the ancestors too, so a clean node never sits below a dirty one, which is the rule
// MarkDirty's early stop depends on.
const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.f), localPos_) * glm::mat4_cast(localRot_) * glm::scale(Mat4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Multiplied up the parent chain from the quaternions rather than taken from the world matrix,
// whose axes also carry scale.
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRot_ : localRot_; }

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const Vec3& p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

// A local delta is rotated but not scaled: (0, 0, 1) on an object with a yaw of 90 moves it one
// world unit along +X, whatever its scale.
void Transform::Translate(const Vec3& delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
  Quat q = Euler(e);
  // The side of the multiplication picks the frame: q on the left turns about the world axes, q on
  // the right about the object's own.
  if (worldSpace)
    setRotation(glm::normalize(q * rotation()));
  else
    setLocalRotation(glm::normalize(localRot_ * q));
}

// Swings the position about the point and turns the object by the same angle. From (0, 0, 1), 90
// degrees about +Y through the origin leads to (1, 0, 0). The axis may have any length except
// zero.
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
  setPosition(point + q * (position() - point));
  setRotation(glm::normalize(q * rotation()));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays unchanged.
  if (glm::length(d) < 1e-6f) return;
  setRotation(LookRotation(d, up));
}

// Component ----------------------------------------------------------------------------------
Component::~Component() = default;

// These accessors go through owner_, which Attach sets after construction, so a component's
// constructor must not call them.
Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The new flag is kept even when nothing is delivered now; activation is left for when the
  // object becomes active.
  if (!owner_ || destroying_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (e) {
    engine().Activate(this);
  } else if (enabledCalled_) {
    // Cleared before OnDisable runs, so a callback that calls setEnabled again does not meet a
    // stale flag.
    enabledCalled_ = false;
    engine().Unlist(this);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Only the object's state counts here: a disabled component on an active object can still start
  // routines.
  if (!owner_ || !owner_->activeInHierarchy() || destroying_) {
    Log::Warn("StartRoutine: '", owner_ ? owner_->name() : std::string("?"), "' is inactive; routine not started");
    return {};
  }
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { engine().routines().StopAll(this); }

// GameObject ---------------------------------------------------------------------------------
GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

// Erasing the entry instead would shift the ones behind it and break the slots they have recorded.
GameObject::~GameObject() {
  // Still on a moved list: leave a hole the consumer skips.
  for (int ch = 0; ch < Transform::kWatchChannels; ++ch)
    if (transform_.movedSlot_[ch] >= 0) engine_.movedWatched_[ch][transform_.movedSlot_[ch]] = nullptr;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

void GameObject::setLayer(int l) {
  if (layer_ == l) return;
  layer_ = l;
  transform_.QueueForWatchers();
}

void GameObject::SetLayerRecursively(int l) {
  ForEachInTree(true, [l](const GameObject& g) {
    const_cast<GameObject&>(g).setLayer(l);
    return true;
  });
}

// Under an inactive parent this changes only activeSelf_; RefreshActive finds the same combined
// state and sends nothing.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (destroying_) return;
  // Index loops: a callback may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (now)
      engine_.Activate(c);
    else
      engine_.Deactivate(c);
    if (activeInHierarchy_ != now) return;  // a callback flipped us again; it handled the rest
  }
  // Copied because callbacks in the children may re-parent objects and alter children_ during the
  // loop.
  auto kids = transform_.children_;
  for (Transform* c : kids) c->gameObject().RefreshActive(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner and the list entry come before Register and Activate, since callbacks may use both.
  // On an inactive object the component is only registered and waits for RefreshActive.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  engine_.Register(raw);
  if (activeInHierarchy_ && !destroying_) engine_.Activate(raw);
}

// The state is checked right before each call, so a component disabled by an earlier callback is
// skipped. Indexing with a fresh size() keeps the loop valid if a callback adds components.
template <typename Fn>
static void SendTo(GameObject& g, Fn&& fn) {
  auto& comps = g.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled()) fn(*c);
  }
}

void GameObject::SendTriggerEnter(Collider& other) { SendTo(*this, [&](Component& c) { c.OnTriggerEnter(other); }); }
void GameObject::SendTriggerExit(Collider& other) { SendTo(*this, [&](Component& c) { c.OnTriggerExit(other); }); }
void GameObject::SendCollisionEnter(const Collision& col) {
  SendTo(*this, [&](Component& c) { c.OnCollisionEnter(col); });
}
void GameObject::SendCollisionExit(const Collision& col) {
  SendTo(*this, [&](Component& c) { c.OnCollisionExit(col); });
}

// Layers -------------------------------------------------------------------------------------
namespace Layers {
namespace {
std::map<int, std::string>& Table() {
  static std::map<int, std::string> t{{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
  return t;
}
}  // namespace

void Define(int index, std::string name) {
  // The limit matches the 32 bits of the masks GetMask returns.
  if (index < 0 || index > 31) return;
  Table()[index] = std::move(name);
}
int NameToLayer(std::string_view name) {
  // The map iterates by ascending index, so if two layers share a name the lower index wins.
  for (auto& [i, n] : Table())
    if (n == name) return i;
  return -1;
}
std::string LayerToName(int index) {
  auto it = Table().find(index);
  return it == Table().end() ? std::string() : it->second;
}
// With the initial table, "Default" and "UI" give bits 0 and 5, a mask of 33. Names are looked up
// at call time, so Define must come first.
uint32_t GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}
}  // namespace Layers

}  // namespace junk
