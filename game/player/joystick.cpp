// The floating joystick's pointer handling and per-frame output.
#include "game/player/joystick.h"

#include "engine/input/input.h"

namespace junk {

namespace {
constexpr Vec3 kReleased{1, 1, 1};  // where both points rest while no finger is down

/// Canvas units of a screen pixel for a UI object (the panel's canvas scale).
Vec2 ScreenToCanvas(const RectTransform& rt, Vec2 screen) {
  Canvas* c = rt.canvas();
  float s = c ? c->scaleFactor() : 1.f;
  return s > 0 ? screen / s : screen;
}
}  // namespace

float Joystick_02::RadiusForScreen() {
  // A seventh of the screen width, in whole pixels, as the stick's reach.
  int w = Input::Current().screen().width;
  return static_cast<float>(w / 7);
}

void Joystick_02::Awake() {
  // The pointer events come from the event system; make sure one runs.
  engine().Get<EventSystem>();
  HideVisuals();
}

void Joystick_02::Start() { screenSize = std::max(1.f, RadiusForScreen()); }

void Joystick_02::OnPointerDown(PointerEventData& e) {
  if (pressed_) return;  // a second finger does not take the stick over
  pressed_ = true;
  pointerId_ = e.pointerId;
  // The window may have been resized since the last touch.
  screenSize = std::max(1.f, RadiusForScreen());
  downMousPos = Vec3(e.position, 0);
  mousPos = downMousPos;
  ShowVisuals();
}

void Joystick_02::OnInitializePotentialDrag(PointerEventData& e) {
  // Steering starts with the first pixel of movement, not after the click threshold.
  e.useDragThreshold = false;
}

void Joystick_02::OnDrag(PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  mousPos = Vec3(e.position, 0);
}

void Joystick_02::OnPointerUp(PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  Release();
}

void Joystick_02::OnDisable() { Release(); }

void Joystick_02::Release() {
  pressed_ = false;
  downMousPos = kReleased;
  mousPos = kReleased;
  point = Vec3(0);
  Horizontal = Vertical = 0;
  Direction = Vec2(0);
  HideVisuals();
}

void Joystick_02::Update() {
  if (!pressed_) {
    Vec2 steer = useSteerFallback ? Input::Current().steer() : Vec2(0);
    point = Vec3(0);
    Horizontal = steer.x;
    Vertical = steer.y;
    Direction = steer;
    return;
  }
  // Drag the anchor along behind a finger that went past the stick's reach.
  float dist = Distance(mousPos, downMousPos);
  if (dist > screenSize) downMousPos = mousPos + (downMousPos - mousPos) / dist * screenSize;
  point = downMousPos - mousPos;
  Horizontal = (mousPos.x - downMousPos.x) / screenSize;
  Vertical = (mousPos.y - downMousPos.y) / screenSize;
  Direction = Vec2(Horizontal, Vertical);
  ShowVisuals();
}

void Joystick_02::ShowVisuals() {
  if (auto* bg = background.Get()) {
    bg->gameObject().SetActive(true);
    bg->setCanvasPosition(ScreenToCanvas(*bg, Vec2(downMousPos)));
  }
  if (auto* h = handle.Get()) {
    h->gameObject().SetActive(true);
    h->setCanvasPosition(ScreenToCanvas(*h, Vec2(mousPos)));
  }
}

void Joystick_02::HideVisuals() {
  if (auto* bg = background.Get()) bg->gameObject().SetActive(false);
  if (auto* h = handle.Get()) h->gameObject().SetActive(false);
}

Joystick_02* Joystick_02::CreatePanel(Transform& canvasParent) {
  GameObject* panel = GameObject::Create("JoystickPanel", &canvasParent);
  auto* rt = panel->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->sizeDelta = {0, 0};
  // Invisible, but it must catch the pointer anywhere on the screen.
  auto* img = panel->AddComponent<Image>();
  img->color = Color::Clear();
  img->raycastTarget = true;

  auto makeDot = [&](const char* name, float size, Color c) {
    GameObject* go = GameObject::Create(name, &panel->transform());
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->sizeDelta = {size, size};
    auto* i = go->AddComponent<Image>();
    i->color = c;
    i->cornerRadius = size * 0.5f;
    i->raycastTarget = false;
    return r;
  };
  RectTransform* bg = makeDot("Background", 260, Color(1, 1, 1, 0.25f));
  RectTransform* knob = makeDot("Handle", 120, Color(1, 1, 1, 0.6f));
  auto* joy = panel->AddComponent<Joystick_02>();
  joy->background = bg;
  joy->handle = knob;
  joy->HideVisuals();
  return joy;
}

}  // namespace junk
