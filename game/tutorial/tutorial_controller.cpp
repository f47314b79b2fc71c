/*
 * Runs a tutorial as a chain of steps and remembers how far it got. Start listens for the steps'
 * Completed events, and a completion leads, after a short delay, to TutorStep_OnCompleted, which
 * saves the next index and activates that step. An activated step hands itself to its tutor
 * objects, whose CompleteStep may raise Completed again. Start must therefore run before a step
 * completes, or the chain stops there.
 */
#include "game/tutorial/tutorial_controller.h"

#include "engine/tween/tween.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"

namespace junk {

// Tutor objects -------------------------------------------------------------------------------

void BaseTutorObject::Proceed(TutorialStep& s) { step = &s; }

void BaseTutorObject::CompleteStep() {
  if (!canCompleteStep) return;
  // Until Proceed has run, `step` is empty and the call does nothing.
  if (TutorialStep* s = step.Get()) s->Complete();
}

// Steps ----------------------------------------------------------------------------------------

void TutorialStep::Collect() {
  tutorObjs.clear();
  for (Transform* child : transform().children())
    for (const auto& c : child->gameObject().components())
      if (auto* obj = dynamic_cast<ITutorObject*>(c.get())) {
        tutorObjs.push_back(obj);
        // Only the first tutor object on a child is taken; a second one there gets no Proceed from
        // this step.
        break;
      }
}

void TutorialStep::Activate() {
  if (tutorObjs.size() < static_cast<size_t>(transform().childCount())) Collect();
  Started();
  // A tutor object may complete the step (and so start the next) inside Proceed: the list is
  // copied so that nothing it does to the step's children disturbs the walk.
  const std::vector<ITutorObject*> objs = tutorObjs;
  for (ITutorObject* obj : objs) obj->Proceed(*this);
}

// Controller ----------------------------------------------------------------------------------

bool TutorialController::Finished(const std::string& saveName) {
  // The key's presence is the flag, not its value: TutorStep_OnCompleted stores 0, and that still
  // means finished.
  return keys::TutorialIsFinised.Of(saveName).Has();
}

void TutorialController::SkipIfFinished() {
  if (!saveName.empty() && Finished(saveName)) gameObject().SetActive(false);
}

void TutorialController::CollectSteps() {
  if (!tutorialSteps.empty()) return;
  for (Transform* child : transform().children())
    if (auto* s = child->gameObject().GetComponent<TutorialStep>()) tutorialSteps.emplace_back(s);
}

void TutorialController::Start() {
  CollectSteps();
  // A second Start must not subscribe again, or one completion would advance two steps.
  if (!subscribed_) {
    subscribed_ = true;
    for (const Ref<TutorialStep>& s : tutorialSteps) {
      if (!s) continue;
      Ref<TutorialController> self = this;
      conns_ += s->Completed.Subscribe([self] {
        Tweens::DelayedCall(0.1f, [self] {
          if (TutorialController* c = self.Get()) c->TutorStep_OnCompleted();
        });
      });
    }
  }
  if (activateAtStart) Activate();
}

void TutorialController::Activate() {
  if (Finished(saveName)) return;
  CollectSteps();
  if (tutorialSteps.empty()) return;
  // A run killed in the middle of the tutorial goes on at the step it had reached.
  const int saved = keys::TutorialStepIndex.Of(saveName).Get();
  // With three steps, a saved 2 resumes at the last one, while a saved 3 or a negative value falls
  // back to 0.
  index = saved >= 0 && saved < static_cast<int>(tutorialSteps.size()) ? saved : 0;
  if (TutorialStep* s = tutorialSteps[static_cast<size_t>(index)].Get()) s->Activate();
}

void TutorialController::TutorStep_OnCompleted() {
  if (Finished(saveName)) return;
  ++engine().Get<RunStats>().tutorialStepsDone;
  if (index + 1 >= static_cast<int>(tutorialSteps.size())) {
    keys::TutorialIsFinised.Of(saveName).Set(0);
    keys::TutorialStepIndex.Of(saveName).Delete();
    return;
  }
  ++index;
  // Saved before the step starts, so a run killed during it resumes there.
  keys::TutorialStepIndex.Of(saveName).Set(index);
  if (TutorialStep* s = tutorialSteps[static_cast<size_t>(index)].Get()) s->Activate();
}

}  // namespace junk
