/*
 * Keeps goals in a map sorted by priority number and turns an arrow on the followed object toward
 * the lowest one. AddQueue stores a goal; Dequeue copies the first entry into _parameter and
 * _currentKey but leaves it in the map until Switch turns that number off and moves on to the
 * next. LateUpdate works from _parameter alone, and a goal that can no longer be located empties
 * the whole queue. A _currentKey of -1 means there is no current goal.
 */
#include "game/tutorial/arrow_indicator.h"

#include <algorithm>

#include "game/core/actor_control.h"

namespace junk {

// Returns a reference to the slot pointer itself, so Register can write through it.
PointerArrow*& ArrowIndicator::Registered() {
  PointerArrows& arrows = engine().Get<PointerArrows>();
  return slot == Slot::Main ? arrows.main : arrows.renovation;
}

void ArrowIndicator::Register() {
  // A main arrow made before the slot was set leaves the main slot to the one it names.
  PointerArrows& arrows = engine().Get<PointerArrows>();
  if (slot == Slot::Renovation && arrows.main == this) arrows.main = nullptr;
  Registered() = this;
  ShowMesh(false);
  // The arrow stands on whatever the player steers: the walker, or the assist car.
  if (!actorChanged_.Connected())
    actorChanged_ = engine().Get<ActorControl>().ActorChanged.Subscribe([this](IGameActor*) {
      SetToFollow(engine().Get<ActorControl>().GetActorTr());
    });
  // Asleep until it has a goal.
  if (_currentKey < 0) setEnabled(false);
}

void ArrowIndicator::OnDestroy() {
  // Find, not Get: nothing is created while the engine tears down.
  PointerArrows* arrows = engine().Find<PointerArrows>();
  if (!arrows) return;
  PointerArrow*& registered = slot == Slot::Main ? arrows->main : arrows->renovation;
  // Another arrow may have taken the slot since; its registration must stay.
  if (registered == this) registered = nullptr;
}

bool ArrowIndicator::MeshShown() const {
  const SpriteRenderer* r = _meshRenderer.Get();
  return r && r->enabled();
}

void ArrowIndicator::ShowMesh(bool show) {
  SpriteRenderer* r = _meshRenderer.Get();
  if (r && r->enabled() != show) r->setEnabled(show);
}

// A number already queued keeps its first goal, since try_emplace does not overwrite. While goal 5
// is shown, a new 2 takes over at once and a 7 waits.
void ArrowIndicator::AddQueue(int preor, const ArrowGoal& goal, Color color) {
  _pointToQueue.try_emplace(preor, ArrowIndicatorParameter{color, goal});
  if (!enabled() || preor < _currentKey) Dequeue();
}

void ArrowIndicator::Dequeue() {
  if (_pointToQueue.empty()) return;
  const auto& [key, param] = *_pointToQueue.begin();
  _parameter = param;
  _currentKey = key;
  Switch(true, -1);
}

void ArrowIndicator::Switch(bool enable, int preor) {
  if (enable) {
    setEnabled(true);
    ShowMesh(true);
    return;
  }
  // Only the goal being shown can be switched off; any other number is ignored.
  if (preor != _currentKey) return;
  setEnabled(false);
  ShowMesh(false);
  _pointToQueue.erase(preor);
  _currentKey = -1;
  Dequeue();
}

void ArrowIndicator::ResetQueue() {
  ShowMesh(false);
  _pointToQueue.clear();
  _currentKey = -1;
  _parameter = {};
  setEnabled(false);
}

void ArrowIndicator::SetToFollow(Transform* newFollow) { origin = newFollow ? &newFollow->gameObject() : nullptr; }

std::optional<Vec3> ArrowIndicator::Goal() const {
  if (_currentKey < 0 || !enabled()) return std::nullopt;
  return _parameter.point.Where();
}

void ArrowIndicator::LateUpdate() {
  if (!origin)
    if (Transform* actor = engine().Get<ActorControl>().GetActorTr()) SetToFollow(actor);
  GameObject* from = origin.Get();
  if (!from) return;
  transform().setPosition(from->transform().position());
  const std::optional<Vec3> goal = _parameter.point.Where();
  if (!goal) {
    ResetQueue();
    return;
  }
  GameObject* arrow = _arrowTransform.Get();
  if (!arrow) return;
  Vec3 offset = *goal - transform().position();
  // Height is dropped, so the arrow turns only about the vertical axis and distance is measured
  // along the ground.
  offset.y = 0;
  const float d = glm::length(offset);
  if (d > 1e-4f) arrow->transform().setRotation(LookRotation(offset / d));

  // Stays zero below the near distance, which makes the arrow shrink away there.
  Vec3 wanted(0);
  if (d >= _distanceRange.x) {
    const float span = _distanceRange.y - _distanceRange.x;
    const float t = span > 0 ? std::clamp(std::min(_distanceRange.y, d) / span, 0.f, 1.f) : 1.f;
    const float s = _scaleRange.y + (_scaleRange.x - _scaleRange.y) * t;
    wanted = Vec3(s, s * 0.5f, s);
  }
  // Moves the scale a fraction of the way each frame: 1/60 s gives 0.25. The cap at 1 keeps a long
  // frame from overshooting.
  const float k = std::min(1.f, engine().clock().deltaTime * 15.f);
  const Vec3 scale = arrow->transform().localScale();
  arrow->transform().setLocalScale(scale + (wanted - scale) * k);
  // Only the sprite is hidden; the component stays enabled, so the arrow can grow back as the
  // actor moves away.
  ShowMesh(arrow->transform().localScale().x > 0.2f);
}

}  // namespace junk
