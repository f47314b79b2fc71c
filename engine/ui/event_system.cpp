// Hit testing and pointer event delivery.
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input/input.h"

namespace junk {

namespace {

bool IsHandlerOf(const Component* c) { return c && !c->IsDestroying() && c->isActiveAndEnabled(); }

/// The nearest object from `go` upward with an enabled handler of kind I.
template <typename I>
GameObject* FindHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
    for (const auto& c : g->components())
      if (IsHandlerOf(c.get()) && dynamic_cast<I*>(c.get())) return g;
  return nullptr;
}

/// Calls every enabled handler of kind I on `target` (not its parents).
template <typename I, typename F>
void Execute(GameObject* target, F&& call) {
  if (!target) return;
  // Collect first: a handler may add, remove or disable components.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (IsHandlerOf(c.get()) && dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
  for (auto& h : handlers)
    if (Component* c = h.Get(); IsHandlerOf(c)) call(*dynamic_cast<I*>(c));
}

template <typename I, typename F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
  GameObject* target = FindHandler<I>(go);
  Execute<I>(target, call);
  return target;
}

GameObject* ParentOf(GameObject* g) { return g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr; }

bool IsSelfOrAncestor(GameObject* maybeAncestor, GameObject* of) {
  for (GameObject* g = of; g; g = ParentOf(g))
    if (g == maybeAncestor) return true;
  return false;
}

}  // namespace

EventSystem& EventSystem::Current() { return Engine::Current().Get<EventSystem>(); }

EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  Pointer p;
  p.id = id;
  pointers_.push_back(p);
  return pointers_.back();
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  for (const auto& p : pointers_)
    if (p.id == pointerId) return p.hit.Valid();
  return false;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
  for (const auto& p : pointers_)
    if (p.id == pointerId) return p.press.Get();
  return nullptr;
}

GameObject* EventSystem::HitTest(Vec2 screen) const {
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    const auto& pl = *it;
    if (!pl.graphic || pl.graphic->IsDestroying()) continue;
    Vec2 local = Vec2(glm::inverse(pl.toCanvas) * Vec3(screen / pl.scaleFactor, 1));
    if (pl.rect.Contains(local)) return &pl.graphic->gameObject();
  }
  return nullptr;
}

void EventSystem::CollectTargets() {
  placed_.clear();
  ui_detail::CollectGraphics(engine(), placed_, true);
  placedFresh_ = true;
}

GameObject* EventSystem::Raycast(Vec2 screen) {
  CollectTargets();
  return HitTest(screen);
}

PointerEventData EventSystem::DataFor(const Pointer& p, Vec2 pos) const {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = pos;
  e.pressPosition = p.pressPos;
  e.pointerEnter = p.enter.Get();
  e.pointerPress = p.press.Get();
  e.rawPointerPress = p.rawPress.Get();
  e.pointerDrag = p.drag.Get();
  e.hit = p.hit.Get();
  e.dragging = p.dragging;
  e.eligibleForClick = p.eligibleForClick;
  e.useDragThreshold = p.useDragThreshold;
  return e;
}

void EventSystem::MoveEnter(Pointer& p, GameObject* target) {
  GameObject* old = p.enter.Get();
  if (old == target) return;
  GameObject* common = nullptr;
  if (old && target)
    for (GameObject* g = target; g; g = ParentOf(g))
      if (IsSelfOrAncestor(g, old)) {
        common = g;
        break;
      }
  p.enter = target;
  // Exits go to the objects the pointer left, enters to those it arrived on; the shared
  // parents hear neither.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g = old; g && g != common; g = ParentOf(g)) exits.emplace_back(g);
  for (GameObject* g = target; g && g != common; g = ParentOf(g)) enters.emplace_back(g);
  for (auto& g : exits) {
    PointerEventData e = DataFor(p, p.lastPos);
    Execute<IPointerExitHandler>(g.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  }
  for (auto& g : enters) {
    PointerEventData e = DataFor(p, p.lastPos);
    Execute<IPointerEnterHandler>(g.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  }
}

void EventSystem::Process(Pointer& p, Vec2 pos, bool pressed, bool held, bool released, bool canceled, bool hover) {
  Vec2 delta = p.known ? pos - p.lastPos : Vec2(0, 0);
  // A pointer that neither moved nor changed its buttons keeps last frame's hit: the interface
  // is listed only in frames where some pointer has something to report.
  const bool pending = !p.known || delta != Vec2(0, 0) || pressed || released || canceled;
  p.seen = p.known = true;
  p.lastPos = pos;
  GameObject* hit = p.hit.Get();
  if (pending) {
    if (!placedFresh_) CollectTargets();
    hit = HitTest(pos);
    p.hit = hit;
  }
  if (!sendPointerEvents) return;

  if (hover && pending) MoveEnter(p, hit);

  if (pressed) {
    if (!hover) MoveEnter(p, hit);  // a finger arrives where it touches
    p.pressPos = pos;
    p.eligibleForClick = true;
    p.dragging = false;
    p.useDragThreshold = true;
    PointerEventData e = DataFor(p, pos);
    GameObject* down = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (!down) down = FindHandler<IPointerClickHandler>(hit);
    p.press = down;
    p.rawPress = hit;
    p.drag = FindHandler<IDragHandler>(hit);
    if (GameObject* d = p.drag.Get()) {
      PointerEventData de = DataFor(p, pos);
      Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) {
        h.OnInitializePotentialDrag(de);
      });
      p.useDragThreshold = de.useDragThreshold;
    }
    return;
  }

  if (held && !released && !canceled) {
    GameObject* d = p.drag.Get();
    if (d && !p.dragging && (!p.useDragThreshold || glm::length(pos - p.pressPos) >= dragThreshold)) {
      p.dragging = true;
      PointerEventData e = DataFor(p, pos);
      e.delta = delta;
      Execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      // A drag that belongs to another object than the press takes the pointer away from it.
      if (GameObject* pr = p.press.Get(); pr && pr != d) {
        PointerEventData ue = DataFor(p, pos);
        Execute<IPointerUpHandler>(pr, [&](IPointerUpHandler& h) { h.OnPointerUp(ue); });
        p.press = nullptr;
        p.eligibleForClick = false;
      }
    }
    d = p.drag.Get();
    if (d && p.dragging && delta != Vec2(0, 0)) {
      PointerEventData e = DataFor(p, pos);
      e.delta = delta;
      Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
    }
    return;
  }

  if (released || canceled) {
    PointerEventData e = DataFor(p, pos);
    e.delta = delta;
    GameObject* pr = p.press.Get();
    Execute<IPointerUpHandler>(pr, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (released && pr && p.eligibleForClick && FindHandler<IPointerClickHandler>(p.hit.Get()) == pr)
      Execute<IPointerClickHandler>(pr, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (GameObject* d = p.drag.Get(); d && p.dragging)
      Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    p.press = p.rawPress = p.drag = nullptr;
    p.dragging = p.eligibleForClick = false;
    if (!hover) MoveEnter(p, nullptr);  // a lifted finger is nowhere
  }
}

void EventSystem::BeginFrame() {
  Input& in = engine().Get<Input>();
  // Listed on the first hit test of the frame (Process), not before: most frames need none.
  placed_.clear();
  placedFresh_ = false;

  for (auto& p : pointers_) p.seen = false;
  // A phone has no mouse: a cursor that never moved must not hover the bottom-left corner.
  if (in.mousePresent())
    Process(PointerFor(Input::kMouseFingerId), in.mousePosition(), in.mouseButtonDown(0), in.mouseButton(0),
            in.mouseButtonUp(0), false, true);
  for (const Touch& t : in.touches()) {
    if (t.simulated) continue;  // the mouse is handled as itself above
    bool ended = t.phase == TouchPhase::Ended, canceled = t.phase == TouchPhase::Canceled;
    Process(PointerFor(t.fingerId), t.position, t.phase == TouchPhase::Began, !ended && !canceled, ended, canceled,
            false);
  }
  // Fingers gone from Input (after their Ended frame) are forgotten.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.seen && p.id != Input::kMouseFingerId; });
}

}  // namespace junk
