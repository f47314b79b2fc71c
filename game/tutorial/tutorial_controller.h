// The tutorial's frame: a TutorialController runs its TutorialSteps in order; a step is an
// object whose direct children each carry one tutor object, which acts when the step starts
// (points the arrow, freezes the player, waits for a moment of play) and may complete it.
// A controller runs once per install: its finished flag is "TutorialIsFinised." + saveName.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace junk {

class TutorialStep;

/// Whether a tutor object acts when its step starts or when it completes.
enum class StepState { Start = 0, Complete = 1 };

class ITutorObject {
 public:
  virtual ~ITutorObject() = default;
  /// The step starts.
  virtual void Proceed(TutorialStep& step) = 0;
};

class BaseTutorObject : public Component, public ITutorObject {
 public:
  /// Whether this object may complete its step.
  bool canCompleteStep = false;
  Ref<TutorialStep> step;

  void Proceed(TutorialStep& s) override;

 protected:
  /// Completes the step when this object is allowed to.
  void CompleteStep();
  /// Whether the step this object belongs to has started.
  bool Proceeded() const { return static_cast<bool>(step); }
};

class TutorialStep : public Component {
 public:
  Event<> Started;
  Event<> Completed;
  std::vector<ITutorObject*> tutorObjs;

  void Awake() override { Collect(); }
  /// Raises Started, then hands the step to every tutor object in child order.
  void Activate();
  /// Raises Completed.
  void Complete() { Completed(); }

 private:
  /// The tutor objects of the direct children (children added after waking are taken on the
  /// first Activate).
  void Collect();
};

class TutorialController : public Component {
 public:
  std::string saveName;
  bool activateAtStart = false;
  std::vector<Ref<TutorialStep>> tutorialSteps;
  int index = 0;

  /// Whether the tutorial named `saveName` was finished on this install.
  static bool Finished(const std::string& saveName);

  /// Switches the controller's object off when its tutorial was finished (on waking, and
  /// again by a factory once it has set `saveName`).
  void SkipIfFinished();
  void Awake() override { SkipIfFinished(); }
  void Start() override;
  /// Starts the step at `index` (the first one unless a killed run left a later one).
  void Activate();

 private:
  void TutorStep_OnCompleted();
  /// The steps of the direct children, when none were given.
  void CollectSteps();
  ConnectionBag conns_;
  bool subscribed_ = false;
};

}  // namespace junk
