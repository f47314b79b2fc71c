// The tutor objects that fill the tutorial's steps (see tutorial_controller.h). Each is a
// component on a direct child of its step; `canCompleteStep` says whether it may end the step.
// "Active only" objects do nothing when their own object is switched off.
//
//   StartTutorObject                    nothing: a step that something else completes
//   ActivateNextTutorObject             starts another tutorial when this step completes
//   ArrowTutorObject                    points the arrow at `obj` (none: arrow off)
//   ArrowScrapeCarPriorityTutorObject   points at the mini cart, then the waiting assist car
//   CrapeCarTutorObject                 lets the station bring its first car on hard scraping
//   EnoughMoneyTutorObject              waits until an upgrade can be paid
//   FirstMoneyTakeTutorObject           the first money taken (active only)
//   FirstScrapeFragTutorObject          the first frag scraped (active only)
//   FullTrunkTutorObject                waits for a full trunk (active only)
//   OffPlayerInputTutorObject           freezes the player until the step completes
//   SellFragsTutorObject                waits for `sellsCount` drops of the trunk (active only)
//   SwichableTutorObject                toggles `obj` (and back on completion) (active only)
//   SwitchLeftBntPanel                  shows or hides the left button group (active only)
//   SwitchWillBeSaveObject              switches saving on pause and quit
//   TakeCartTutorObject                 waits for the cart's activation
//   TakeMiniCartTutorObject             waits for the mini cart's activation
//   TriggerEnterTutorObject             waits for a named, tagged collider in its volume
//   UpgradeTutorObject                  waits for the first upgrade
#pragma once
#include <string>

#include "engine/physics/physics.h"
#include "game/tutorial/tutorial_controller.h"

namespace junk {

class Cart;
class MiniCart;
class ScrapeCarRV;

class StartTutorObject : public BaseTutorObject {};

class ActivateNextTutorObject : public BaseTutorObject {
 public:
  Ref<TutorialController> tutorialController;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection next_;
};

class ArrowTutorObject : public BaseTutorObject {
 public:
  /// The goal; none switches the arrow off.
  Ref<GameObject> obj;
  StepState stepState = StepState::Start;
  void Proceed(TutorialStep& s) override;

 private:
  void ArrowUpdate();
  ScopedConnection onComplete_, restore_;
};

class ArrowScrapeCarPriorityTutorObject : public BaseTutorObject {
 public:
  Ref<class ScrapeCarRV> scrapeCarRV;
  Ref<class MiniCart> miniCart;
  void Proceed(TutorialStep& s) override;

 private:
  bool MiniCartWaiting() const;
  void ShowStation();
  ScopedConnection arriving_, elapsed_, using_, miniActivated_;
  bool stationShown_ = false;
};

class CrapeCarTutorObject : public BaseTutorObject {
 public:
  StepState stepState = StepState::Start;
  void Proceed(TutorialStep& s) override;

 private:
  void AllowArrival();
  ScopedConnection onComplete_;
};

class EnoughMoneyTutorObject : public BaseTutorObject {
 public:
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection enough_;
};

class FirstMoneyTakeTutorObject : public BaseTutorObject {
 public:
  Event<> TakeFirstMoney;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection money_;
};

class FirstScrapeFragTutorObject : public BaseTutorObject {
 public:
  Ref<class Scrape> scrape;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection scraping_;
};

class FullTrunkTutorObject : public BaseTutorObject {
 public:
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection full_;
};

class OffPlayerInputTutorObject : public BaseTutorObject {
 public:
  void Proceed(TutorialStep& s) override;
  /// A level left in the middle of the step gives the player back.
  void OnDestroy() override;

 private:
  ScopedConnection release_;
  bool frozen_ = false;
};

class SellFragsTutorObject : public BaseTutorObject {
 public:
  int sellsCount = 1;
  bool useAnalyticsEvent = false;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection drops_;
};

class SwichableTutorObject : public BaseTutorObject {
 public:
  bool switchOnComplete = false;
  Ref<GameObject> obj;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection back_;
};

class SwitchLeftBntPanel : public BaseTutorObject {
 public:
  bool active = false;
  bool useOnComplete = false;
  void Proceed(TutorialStep& s) override;

 private:
  void Switch();
  ScopedConnection onComplete_;
};

class SwitchWillBeSaveObject : public BaseTutorObject {
 public:
  bool willBeSaved = true;
  StepState stepState = StepState::Start;
  void Proceed(TutorialStep& s) override;

 private:
  void Apply();
  ScopedConnection onComplete_;
};

class TakeCartTutorObject : public BaseTutorObject {
 public:
  Ref<class Cart> cart;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection activated_;
};

class TakeMiniCartTutorObject : public BaseTutorObject {
 public:
  Ref<class MiniCart> miniCart;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection activated_;
};

class TriggerEnterTutorObject : public BaseTutorObject {
 public:
  std::string enterTag;
  std::string enterName;
  Event<> triggerEntered;
  bool once = true;
  bool triggered = false;
  void OnTriggerEnter(Collider& other) override;
};

class UpgradeTutorObject : public BaseTutorObject {
 public:
  bool useAnalyticsEvent = false;
  void Proceed(TutorialStep& s) override;

 private:
  ScopedConnection upgrade_;
};

}  // namespace junk
