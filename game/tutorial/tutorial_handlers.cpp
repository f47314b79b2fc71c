#include "game/tutorial/tutorial_handlers.h"

#include "engine/tween/tween.h"
#include "game/core/save_book.h"
#include "game/player/joystick.h"
#include "game/ui/panel_stack.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk {

// The hand --------------------------------------------------------------------------------------

std::vector<Vec3> HandTutorial::FigureOfEight(float scale, float scaleY) {
  std::vector<Vec3> out;
  // The angle is summed in single precision, as the path has always been sampled.
  for (float a = 0; a < 6.2831855f; a += 0.08726647f)
    out.emplace_back(std::cos(a) * scale, scale * std::sin(2 * a) * scaleY * 0.5f, 0.f);
  return out;
}

void HandTutorial::Awake() { points = FigureOfEight(scale, scaleY); }

void HandTutorial::Start() {
  if (points.empty()) return;
  MoveNext();
}

void HandTutorial::MoveNext() {
  RectTransform* rt = point.Get();
  if (!rt || points.empty() || touched_) return;
  const Vec3& from = points[static_cast<size_t>(pathId) % points.size()];
  rt->anchoredPosition = center + Vec2(from.x, from.y);
  pathId = (pathId + 1) % static_cast<int>(points.size());
  const Vec3& to = points[static_cast<size_t>(pathId)];
  Ref<RectTransform> target = rt;
  Ref<HandTutorial> self = this;
  Tweens::To([target] { return target ? target->anchoredPosition : Vec2(0); },
             [target](const Vec2& v) {
               if (RectTransform* r = target.Get()) r->anchoredPosition = v;
             },
             center + Vec2(to.x, to.y), pointMoveDuration)
      .SetEase(Ease::Linear)
      .SetTarget(&gameObject())
      .OnComplete([self] {
        if (HandTutorial* h = self.Get()) h->MoveNext();
      });
}

void HandTutorial::Update() {
  // The first touch of the joystick: the player has found it, the hand goes.
  if (touched_) return;
  // A panel in front (the consent question) has the player's attention first.
  if (auto* canvas = GetComponent<Canvas>()) {
    const bool free = engine().Get<PanelStack>().Top() == nullptr;
    if (canvas->enabled() != free) canvas->setEnabled(free);
  }
  Joystick_02* stick = engine().FindSingle<Joystick_02>();
  if (!stick) stick = engine().FindObjectOfType<Joystick_02>(true);
  if (!stick || !stick->pressed()) return;
  touched_ = true;
  Tweens::Kill(&gameObject(), false);
  gameObject().SetActive(false);
}

// The second tutorial of the first level ----------------------------------------------------------

Routine Level_1_SecondTutorHandler::Run() {
  co_await endOfFrame();
  const bool firstDone = keys::TutorialIsFinised.Of("Level_1_1").Has();
  if (firstDone && !keys::TutorialIsFinised.Of("Level_1_2").Has()) {
    for (const Ref<GameObject>& o : objectsToDisable)
      if (GameObject* g = o.Get()) g->SetActive(false);
    TutorialController* c = tutorialController.Get();
    // A run killed in the middle of the second tutorial goes on where it was, past its first step.
    const bool resumed = c && keys::TutorialStepIndex.Of(c->saveName).Get() > 0;
    if (c) {
      c->gameObject().SetActive(true);
      c->Activate();
    }
    co_await endOfFrame();
    if (!resumed)
      if (TutorialStep* first = secondTutorFirstStep.Get()) first->Complete();
  }
  if (keys::TutorialIsFinised.Of("Level_1_2").Has())
    if (auto* st = engine().FindObjectOfType<ScrapeCarRV>()) st->CanTutorForceArrive();
}

// Shown after the tutorial -----------------------------------------------------------------------

void ShowAfterTutor::Start() {
  if (!keys::FinishTutor.Has()) gameObject().SetActive(false);
}

}  // namespace junk
