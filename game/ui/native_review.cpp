/*
 * Builds a review prompt panel in code and runs it: a static request opens it through the
 * registered instance, and its two buttons either open the store URL or just dismiss it. Both
 * buttons end in Close, which is also the callback handed to ShowPanel. Button subscriptions last
 * from OnEnable to OnDisable, so Create must assign the buttons before activating the root.
 */
#include "game/ui/native_review.h"

#include "engine/core/app_shell.h"
#include "engine/tween/tween.h"
#include "game/core/save_book.h"
#include "game/services/haptic.h"
#include "engine/ui/event_system.h"
#include "game/ui/panel_stack.h"

namespace junk {

using namespace panel_kit;

void NativeReview::RewiewRequest() {
  // With no instance the request is silently dropped.
  if (NativeReview* r = Instance()) r->Open();
}

void NativeReview::Awake() {
  engine().SetSingle(this);
  engine().Get<EventSystem>();  // its buttons take taps
}

void NativeReview::OnEnable() {
  auto tap = [this](const Ref<Button>& b, void (NativeReview::*fn)()) {
    // An unassigned button is skipped and gets no handler.
    if (Button* button = b.Get())
      buttons_ += button->onClick.Subscribe([this, fn] {
        (this->*fn)();
        Haptic::ButtonHaptic();
      });
  };
  tap(btnRate, &NativeReview::Rate);
  tap(btnLater, &NativeReview::Later);
}

void NativeReview::OnDisable() {
  // Dropping the subscriptions here keeps a later OnEnable from doubling the handlers, which
  // capture this.
  buttons_.Clear();
  DropPanel();
}

void NativeReview::Open() {
  // A refused ShowPanel leaves shown_ unchanged.
  if (!isActiveAndEnabled() || !ShowPanel([this] { Close(); })) return;
  ++shown_;
}

void NativeReview::Close() { HidePanel(); }

void NativeReview::Rate() {
  engine().Get<AppShell>().OpenURL(keys::SettingsStoreUrl.Get());
  Close();
}

void NativeReview::Later() { Close(); }

NativeReview* NativeReview::Create(Transform* parent) {
  GameObject* root = Stretch(parent, "Review");
  // Stays inactive during the build so that OnEnable finds both buttons set.
  root->SetActive(false);
  auto* r = root->AddComponent<NativeReview>();
  r->canvasGroup = root->AddComponent<CanvasGroup>();
  r->canvasGroup->alpha = 0;
  r->canvasGroup->blocksRaycasts = false;
  r->canvasGroup->interactable = false;

  GameObject* content = Stretch(&root->transform(), "Content");
  Image* shade = Paint(content, kShade);
  shade->raycastTarget = true;
  GameObject* card = At(&content->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {860, 720});
  Card(card);
  Transform* c = &card->transform();
  Label(c, "Title", "review.title", kTitleSize, kGold, {0.5f, 1}, {0, -90}, {780, 100});
  std::string stars;
  for (int i = 0; i < 5; ++i) stars += IconText(Icon::Star);
  Text* row = Glyph(c, "Stars", stars, 96, kGold, {0.5f, 1}, {0, -220}, {600, 120});
  row->bold = false;
  row->outline = false;
  Label(c, "Body", "review.body", kBodySize, kText, {0.5f, 1}, {0, -360}, {780, 140});
  TwoTone rate = MakeTwoTone(c, "Rate", {0.5f, 0}, {0, 220}, {520, 130}, kGreen, kGreenBack, "review.rate",
                             kButtonSize + 6);
  r->btnRate = rate.button;
  TwoTone later = MakeTwoTone(c, "Later", {0.5f, 0}, {0, 80}, {360, 96}, kGrey, kGreyBack, "review.later", kBodySize);
  r->btnLater = later.button;

  // Only the content stays hidden; the root must be active for Open to pass its isActiveAndEnabled
  // check.
  content->SetActive(false);
  root->SetActive(true);
  return r;
}

}  // namespace junk
