/*
 * Builds interface objects from anchors, colours and text, and runs the open and close cycle of
 * modal panels. The builders stack: Node places an object, Paint or a text helper gives it a look,
 * and the button makers combine these. ModalPanel pairs ShowPanel with HidePanel or DropPanel; its
 * open flag makes repeated calls harmless and keeps the player hold and the back-key entry
 * balanced. Fades share the CanvasGroup as tween target, so a new fade replaces a running one.
 */
#include "game/ui/panel_kit.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/localized_text.h"
#include "game/ui/panel_stack.h"

namespace junk::panel_kit {

GameObject* Node(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                 Vec2 size) {
  GameObject* go = Engine::Current().CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

GameObject* At(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  return Node(parent, name, anchor, anchor, {0.5f, 0.5f}, pos, size);
}

// Anchors at opposite corners with a zero size delta make the object follow its parent's full
// size.
GameObject* Stretch(Transform* parent, const std::string& name) {
  return Node(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Painted plates ignore taps by default; a caller that needs them, such as MakeTwoTone for its
// face, turns raycastTarget back on.
Image* Paint(GameObject* go, Color c, float radius, const std::string& sprite) {
  auto* img = go->AddComponent<Image>();
  img->color = c;
  img->cornerRadius = radius;
  img->sprite = sprite;
  img->raycastTarget = false;
  return img;
}

namespace {
Text* MakeText(Transform* parent, const std::string& name, float size, Color c, Vec2 anchor, Vec2 pos, Vec2 box,
               Text::Alignment align) {
  GameObject* go = At(parent, name, anchor, pos, box);
  auto* t = go->AddComponent<Text>();
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->bold = true;
  t->outline = true;
  t->outlineColor = Color(0, 0, 0, 0.55f);
  t->raycastTarget = false;
  return t;
}
}  // namespace

Text* Label(Transform* parent, const std::string& name, const std::string& id, float size, Color c, Vec2 anchor,
            Vec2 pos, Vec2 box, Text::Alignment align) {
  Text* t = MakeText(parent, name, size, c, anchor, pos, box, align);
  Localize(t, id);
  return t;
}

Text* Glyph(Transform* parent, const std::string& name, const std::string& text, float size, Color c, Vec2 anchor,
            Vec2 pos, Vec2 box, Text::Alignment align) {
  Text* t = MakeText(parent, name, size, c, anchor, pos, box, align);
  t->text = text;
  return t;
}

// The root is 12 units taller than the face, which sits 6 above its centre. With a height of 100,
// the root spans -56 to 56 and the face -44 to 56, so the tops align and 12 units of the back show
// below.
TwoTone MakeTwoTone(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color face,
                    Color back, const std::string& labelId, float fontSize) {
  TwoTone t;
  t.root = At(parent, name, anchor, pos, {size.x, size.y + 12});
  t.back = Paint(t.root, back, size.y * 0.3f);
  GameObject* f = At(&t.root->transform(), "Face", {0.5f, 0.5f}, {0, 6}, size);
  t.face = Paint(f, face, size.y * 0.3f);
  t.face->raycastTarget = true;
  t.button = f->AddComponent<Button>();
  t.button->targetGraphic = t.face;
  if (!labelId.empty())
    t.label = Label(&f->transform(), "Label", labelId, fontSize, kText, {0.5f, 0.5f}, {0, 0},
                    {size.x - 30, size.y - 10});
  return t;
}

Text* IconLabel(Transform* parent, const std::string& name, Icon icon, float size, Color c, Vec2 anchor, Vec2 pos) {
  GameObject* go = At(parent, name, anchor, pos, {size, size});
  auto* t = go->AddComponent<Text>();
  t->fontSize = size;
  t->color = c;
  t->text = IconText(icon);
  t->raycastTarget = false;
  return t;
}

void SetIcon(Text* label, Icon icon) {
  if (label) label->text = IconText(icon);
}

Image* Card(GameObject* go, Color c) { return Paint(go, c, kCardRadius); }

IconButton MakeIconButton(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color face,
                          Color back, Icon icon, const std::string& labelId, float fontSize) {
  IconButton b;
  // The empty id stops the base from adding its own centred label, so the font size of 0 is
  // unused; the icon and word are placed below.
  static_cast<TwoTone&>(b) = MakeTwoTone(parent, name, anchor, pos, size, face, back, "", 0);
  Transform* f = &b.face->transform();
  // The icon scales with the button up to 72 units: a height of 110 gives 61.6.
  const float iconSize = std::min(size.y * 0.56f, 72.f);
  if (labelId.empty()) {
    b.icon = IconLabel(f, "Icon", icon, iconSize, kText, {0.5f, 0.5f}, {0, 0});
    return b;
  }
  // The icon in a square at the left; the word centred in what is left, inset from the edge.
  const float iconBox = size.y * 0.9f;
  b.icon = IconLabel(f, "Icon", icon, iconSize, kText, {0, 0.5f}, {iconBox * 0.5f + 8, 0});
  // For a 390 x 110 button, iconBox is 99, the word starts at 107 and is 267 wide, so it ends at
  // 374, 16 units short of the right edge.
  const float wordW = size.x - iconBox - 24;
  b.label = Label(f, "Label", labelId, fontSize, kText, {0, 0.5f}, {iconBox + 8 + wordW * 0.5f, 0}, {wordW, size.y - 10});
  return b;
}

TwoTone MakeCloseButton(Transform* parent, Vec2 anchor, Vec2 pos, float side) {
  TwoTone t = MakeTwoTone(parent, "Close", anchor, pos, {side, side}, kRed, kRedBack, "", 0);
  // A radius of half the side turns the square face into a disc.
  t.back->cornerRadius = t.face->cornerRadius = side * 0.5f;
  IconLabel(&t.face->transform(), "X", Icon::Close, side * 0.5f, kText, {0.5f, 0.5f}, {0, 0});
  return t;
}

Vec2 ScreenCenter(const Component* c) {
  const RectTransform* rt = c ? c->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->screenRect().center() : Vec2(0, 0);
}

// The alpha test rejects a panel that is still fading in, and blocksRaycasts rejects one that
// HidePanel has begun to close.
bool Tappable(const Button* b) {
  if (!b || !b->gameObject().activeInHierarchy() || !b->IsInteractable()) return false;
  const UIGroupState g = CanvasGroup::Resolve(b->gameObject());
  return g.blocksRaycasts && g.alpha > 0.99f;
}

}  // namespace junk::panel_kit

#include "game/core/actor_control.h"

namespace junk::panel_kit {

// Remembers the movement state only on the first call; a second would read the false set here and
// Release would then leave the player frozen.
void ActorHold::Hold() {
  if (holding_) return;
  ActorControl& actors = Engine::Current().Get<ActorControl>();
  couldMove_ = actors.Data().CanMove;
  actors.SetActorMove(false);
  holding_ = true;
}

void ActorHold::Release() {
  if (!holding_) return;
  holding_ = false;
  // If movement was already off when the hold began, it stays off for whoever stopped it.
  if (!couldMove_) return;
  if (ActorControl* actors = Engine::Current().Find<ActorControl>()) actors->SetActorMove(true);
}

namespace {
// Starts from the current alpha, so reversing a half-finished fade does not jump. SetUpdate(true)
// keeps it running while Pause holds the time scale at 0.
TweenRef FadeTo(CanvasGroup* g, float end) {
  return Tweens::To([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, end, 0.3f)
      .SetTarget(g)
      .SetEase(Ease::OutCubic)
      .SetUpdate(true);
}
}  // namespace

GameObject* ModalPanel::Content() const {
  Transform& t = transform();
  return t.childCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
}

bool ModalPanel::ShowPanel(std::function<void()> onBack) {
  if (open_) return false;
  open_ = true;
  hold_.Hold();
  if (GameObject* c = Content()) c->SetActive(true);
  if (CanvasGroup* g = canvasGroup.Get()) {
    g->blocksRaycasts = true;
    g->interactable = true;
    // Stops a fade-out still running from an earlier HidePanel, which would pull the alpha back
    // down.
    Tweens::Kill(g);
    FadeTo(g, 1);
  }
  engine().Get<PanelStack>().Push(this, std::move(onBack));
  return true;
}

bool ModalPanel::HidePanel() {
  if (!open_) return false;
  open_ = false;
  // When the back key led here, CloseTop has already popped the entry and this removal finds
  // nothing; on other paths it takes the entry off.
  engine().Get<PanelStack>().Remove(this);
  hold_.Release();
  CanvasGroup* g = canvasGroup.Get();
  // Without a group there is nothing to fade, so the content goes off at once.
  if (!g) {
    if (GameObject* c = Content()) c->SetActive(false);
    return true;
  }
  // Input is cut before the fade, so a disappearing panel takes no more taps.
  g->blocksRaycasts = false;
  g->interactable = false;
  Tweens::Kill(g);
  Ref<ModalPanel> self = this;
  FadeTo(g, 0).OnComplete([self] {
    // The panel may be destroyed or reopened during the 0.3 s fade; content is switched off only
    // if it still exists and is still closed.
    if (ModalPanel* p = self.Get(); p && !p->open_)
      if (GameObject* c = p->Content()) c->SetActive(false);
  });
  return true;
}

void ModalPanel::Pause(bool paused) {
  // A second pause would store 0 as the earlier time scale, and resuming would then leave the
  // clock stopped.
  if (paused == paused_) return;
  paused_ = paused;
  Clock& clock = engine().clock();
  if (paused) {
    timeScaleBefore_ = clock.timeScale;
    clock.timeScale = 0;
  } else {
    clock.timeScale = timeScaleBefore_;
  }
}

// Skips the fade and switches the content off directly, since the panel's object is itself going
// away. It does not touch the clock, so a panel that paused must also call Pause(false).
void ModalPanel::DropPanel() {
  if (!open_) return;
  open_ = false;
  hold_.Release();
  if (PanelStack* s = engine().Find<PanelStack>()) s->Remove(this);
  if (GameObject* c = Content()) c->SetActive(false);
}

}  // namespace junk::panel_kit
