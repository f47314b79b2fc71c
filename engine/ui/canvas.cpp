// Canvas scaling, rectangle layout, canvas groups and the draw list.
#include "engine/ui/canvas.h"

#include "engine/core/active_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/input/input.h"

namespace junk {

namespace {

Vec2 ScreenOf(const Engine& e) {
  if (const Input* in = e.Find<Input>())
    return {static_cast<float>(in->screen().width), static_cast<float>(in->screen().height)};
  ScreenInfo d;
  return {static_cast<float>(d.width), static_cast<float>(d.height)};
}

Vec2 Apply(const glm::mat3& m, Vec2 p) { return Vec2(m * Vec3(p, 1)); }

// What a component is to the layout and the walk over the canvases, found once per component
// type: both ask it of every component under every canvas in every frame, and each failed
// dynamic_cast searches the class tree.
struct UIKinds {
  bool rect = false, group = false, graphic = false, canvas = false;
};

// The first look at a type (or one the small table lost): out of line, so the table's hit stays
// a few instructions.
[[gnu::noinline]] const UIKinds& LearnKinds(const Component& c, const std::type_info* type) {
  thread_local std::unordered_map<const std::type_info*, UIKinds> known;
  auto it = known.find(type);
  if (it == known.end()) {
    UIKinds k;
    k.rect = dynamic_cast<const RectTransform*>(&c) != nullptr;
    k.group = dynamic_cast<const CanvasGroup*>(&c) != nullptr;
    k.graphic = dynamic_cast<const Graphic*>(&c) != nullptr;
    k.canvas = dynamic_cast<const Canvas*>(&c) != nullptr;
    it = known.emplace(type, k).first;
  }
  return it->second;  // the map's nodes stay put as it grows
}

struct RecentKinds {
  const std::type_info* type = nullptr;
  const UIKinds* kinds = nullptr;
};
// A few types make up nearly every component of a canvas: a small table in front of the map
// answers them without hashing (and, being constant-initialised, without a guard).
thread_local std::array<RecentKinds, 16> recentKinds;

inline const UIKinds& KindsOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  RecentKinds& slot = recentKinds[(reinterpret_cast<uintptr_t>(type) >> 3) & 15];
  if (slot.type != type) slot = {type, &LearnKinds(c, type)};
  return *slot.kinds;
}

const RectTransform* RectOf(const GameObject& go) {
  for (const auto& c : go.components())
    if (KindsOf(*c).rect && !c->IsDestroying()) return static_cast<const RectTransform*>(c.get());
  return nullptr;
}

// GetComponent<Canvas>, asked of every object up the hierarchy by each layout.
const Canvas* CanvasOn(const GameObject& go) {
  for (const auto& c : go.components())
    if (KindsOf(*c).canvas && !c->IsDestroying()) return static_cast<const Canvas*>(c.get());
  return nullptr;
}

// The rotation of a transform about Z, in radians (UI objects only turn in the screen plane).
float ZAngle(const Quat& q) {
  Vec3 x = q * Vec3(1, 0, 0);
  return std::atan2(x.y, x.x);
}

// One step down the hierarchy: a child's matrix and rectangle from its parent's.
void LayoutChild(const glm::mat3& parentM, const UIRect& parentR, const GameObject& go, glm::mat3& m, UIRect& r) {
  const RectTransform* rt = RectOf(go);
  if (!rt) {  // a plain object: takes its parent's rectangle
    m = parentM;
    r = parentR;
    return;
  }
  Vec2 aMin = parentR.min() + rt->anchorMin * parentR.size();
  Vec2 aMax = parentR.min() + rt->anchorMax * parentR.size();
  Vec2 size = (aMax - aMin) + rt->sizeDelta;
  Vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
  r = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};

  const Transform& t = go.transform();
  // Most interface objects never turn: the angle of an unturned one is 0 exactly.
  const Quat& q = t.localRotation();
  float c = 1, s = 0;
  if (q.x != 0 || q.y != 0 || q.z != 0) {
    const float a = ZAngle(q);
    c = std::cos(a);
    s = std::sin(a);
  }
  Vec2 sc(t.localScale().x, t.localScale().y);
  // Column-major: translate * rotate * scale.
  glm::mat3 local(c * sc.x, s * sc.x, 0, -s * sc.y, c * sc.y, 0, pivotPos.x, pivotPos.y, 1);
  m = parentM * local;
}

const Canvas* RootCanvasOf(const GameObject& go) {
  const Canvas* found = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (const Canvas* c = CanvasOn(t->gameObject())) found = c;
  return found;
}

// Matrix and rectangle of `go`, walking up to its root canvas.
void Layout(const GameObject& go, glm::mat3& m, UIRect& r) {
  const Canvas* c = CanvasOn(go);
  const Transform* parent = go.transform().parent();
  if (c && c->isRootCanvas()) {
    m = glm::mat3(1.f);
    Vec2 size = c->size();
    r = {0, 0, size.x, size.y};
    return;
  }
  if (!parent) {  // not under a canvas: laid out inside an empty rectangle at the origin
    LayoutChild(glm::mat3(1.f), UIRect{}, go, m, r);
    return;
  }
  glm::mat3 pm;
  UIRect pr;
  Layout(parent->gameObject(), pm, pr);
  LayoutChild(pm, pr, go, m, r);
}

std::array<Vec2, 4> Corners(const glm::mat3& m, const UIRect& r) {
  return {Apply(m, r.min()), Apply(m, {r.x + r.width, r.y}), Apply(m, r.max()), Apply(m, {r.x, r.y + r.height})};
}

UIRect Bounds(const std::array<Vec2, 4>& c) {
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// Canvas -------------------------------------------------------------------------------------------
float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.f;
  float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
  return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

Vec2 Canvas::screenSize() const { return ScreenOf(engine()); }
float Canvas::scaleFactor() const { return ScaleFor(screenSize(), referenceResolution, matchWidthOrHeight); }
Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (CanvasOn(t->gameObject())) return false;
  return true;
}

void Canvas::OnEnable() { ActiveSet<Canvas>::Add(this); }
void Canvas::OnDisable() { ActiveSet<Canvas>::Remove(this); }

// RectTransform ------------------------------------------------------------------------------------
Canvas* RectTransform::canvas() const { return const_cast<Canvas*>(RootCanvasOf(gameObject())); }

UIRect RectTransform::rect() const {
  glm::mat3 m;
  UIRect r;
  Layout(gameObject(), m, r);
  return r;
}

glm::mat3 RectTransform::localToCanvas() const {
  glm::mat3 m;
  UIRect r;
  Layout(gameObject(), m, r);
  return m;
}

std::array<Vec2, 4> RectTransform::canvasCorners() const {
  glm::mat3 m;
  UIRect r;
  Layout(gameObject(), m, r);
  return Corners(m, r);
}

UIRect RectTransform::canvasRect() const { return Bounds(canvasCorners()); }

std::array<Vec2, 4> RectTransform::screenCorners() const {
  auto c = canvasCorners();
  const Canvas* cv = canvas();
  float s = cv ? cv->scaleFactor() : 1.f;
  for (Vec2& p : c) p *= s;
  return c;
}

UIRect RectTransform::screenRect() const { return Bounds(screenCorners()); }

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  const Canvas* cv = canvas();
  float s = cv ? cv->scaleFactor() : 1.f;
  return Apply(glm::inverse(localToCanvas()), screen / s);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

Vec2 RectTransform::canvasPosition() const { return Apply(localToCanvas(), {0, 0}); }

void RectTransform::setCanvasPosition(Vec2 canvasPos) {
  const Transform* parent = transform().parent();
  if (!parent) {
    anchoredPosition += canvasPos - canvasPosition();
    return;
  }
  // The move in the parent's own space is what anchoredPosition measures.
  glm::mat3 pm;
  UIRect pr;
  Layout(parent->gameObject(), pm, pr);
  glm::mat3 inv = glm::inverse(pm);
  anchoredPosition += Apply(inv, canvasPos) - Apply(inv, canvasPosition());
}

// CanvasGroup --------------------------------------------------------------------------------------
UIGroupState CanvasGroup::Resolve(const GameObject& go) {
  UIGroupState s;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (c->IsDestroying() || !KindsOf(*c).group) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->enabled()) continue;
      s.alpha *= Clamp01(g->alpha);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      if (g->ignoreParentGroups) return s;
    }
  }
  return s;
}

// Collection and the draw list ------------------------------------------------------------------------
namespace ui_detail {

namespace {
// Runs for every object of every active canvas each time a frame's graphics are listed, so it
// allocates nothing and looks at each component once per kind.
void Walk(const GameObject& go, const glm::mat3& m, const UIRect& r, UIGroupState group, float scale, int order,
          bool raycastOnly, std::vector<Placed>& out) {
  if (!go.activeInHierarchy()) return;
  const auto& components = go.components();
  bool hasGraphic = false;
  for (const auto& c : components) {
    if (c->IsDestroying()) continue;
    const UIKinds& kinds = KindsOf(*c);
    hasGraphic = hasGraphic || kinds.graphic;
    if (!kinds.group) continue;
    const auto* g = static_cast<const CanvasGroup*>(c.get());
    if (!g->enabled()) continue;
    if (g->ignoreParentGroups) group = {};
    group.alpha *= Clamp01(g->alpha);
    group.interactable = group.interactable && g->interactable;
    group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
  }
  if (hasGraphic && (!raycastOnly || group.blocksRaycasts))
    for (const auto& c : components) {
      if (c->IsDestroying() || !KindsOf(*c).graphic) continue;
      auto* gr = static_cast<Graphic*>(c.get());
      if (gr->enabled() && (!raycastOnly || gr->raycastTarget)) out.push_back({gr, m, r, group, scale, order});
    }
  for (const Transform* child : go.transform().children()) {
    const GameObject& cg = child->gameObject();
    if (!cg.activeInHierarchy()) continue;
    glm::mat3 cm;
    UIRect cr;
    LayoutChild(m, r, cg, cm, cr);
    Walk(cg, cm, cr, group, scale, order, raycastOnly, out);
  }
}
}  // namespace

void CollectGraphics(Engine& engine, std::vector<Placed>& out, bool raycastOnly) {
  // Only the enabled canvases are walked: the rest of the scene is never looked at.
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.Get<ActiveSet<Canvas>>().items())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // One screen for every canvas of the walk (as size() and scaleFactor() would each look it up).
  const Vec2 screen = ScreenOf(engine);
  for (Canvas* c : roots) {
    const float scale = Canvas::ScaleFor(screen, c->referenceResolution, c->matchWidthOrHeight);
    const Vec2 size = screen / scale;
    Walk(c->gameObject(), glm::mat3(1.f), {0, 0, size.x, size.y}, {}, scale, c->sortingOrder, raycastOnly, out);
  }
}

}  // namespace ui_detail

std::vector<UIDrawItem> BuildUIDrawList(Engine& engine) {
  std::vector<ui_detail::Placed> placed;
  ui_detail::CollectGraphics(engine, placed);
  std::vector<UIDrawItem> out;
  out.reserve(placed.size());
  for (const auto& p : placed) {
    UIDrawItem item;
    item.graphic = p.graphic;
    item.image = dynamic_cast<const Image*>(p.graphic);
    item.text = dynamic_cast<const Text*>(p.graphic);
    Color c = p.graphic->color, t = p.graphic->tint;
    item.color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * p.group.alpha};
    if (item.color.a <= 0) continue;
    item.corners = Corners(p.toCanvas, p.rect);
    for (Vec2& v : item.corners) v *= p.scaleFactor;
    item.screenRect = Bounds(item.corners);
    Vec2 xAxis(p.toCanvas[0]);
    item.rotationDegrees = std::atan2(xAxis.y, xAxis.x) * kRad2Deg;
    item.pixelScale = p.scaleFactor * glm::length(xAxis);
    item.canvasSortingOrder = p.sortingOrder;
    out.push_back(item);
  }
  return out;
}

}  // namespace junk
