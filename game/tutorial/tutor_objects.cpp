/*
 * Connects tutorial steps to the game: each Proceed is handed a step, runs the base part, and then
 * either acts at once or listens for the event that the step waits for. Most objects report back
 * through CompleteStep, while a few only act or log and leave completion to others. Connections
 * are held in members, and many handlers disconnect themselves first so that they count a single
 * occurrence. Work meant for the end of a step hangs on its Completed event and is subscribed
 * before CompleteStep is called, so that a step ending right there is not missed.
 */
#include "game/tutorial/tutor_objects.h"

#include "game/carts/cart.h"
#include "game/core/actor_control.h"
#include "game/core/pointer_arrows.h"
#include "game/core/save_book.h"
#include "game/core/wallet.h"
#include "game/economy/upgrade_shop.h"
#include "game/player/player.h"
#include "game/scraping/scrape.h"
#include "game/services/analytics.h"
#include "game/storage/trunk.h"
#include "game/ui/upgrade_buttons.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk {

namespace {

// The trunk the player refers to comes first; a search of the scene is the fallback when there is
// no player or it has no trunk set.
Trunk* PlayerTrunk(Engine& e) {
  if (Player* p = e.FindObjectOfType<Player>(true))
    if (Trunk* t = p->trunk.Get()) return t;
  return e.FindObjectOfType<Trunk>(true);
}

PointerArrows& Arrows(Engine& e) { return e.Get<PointerArrows>(); }

}  // namespace

// Chains to another controller when this step completes. The handler holds a Ref rather than this
// object, and checks only at that moment whether the next tutorial is already finished, so a
// completed one is not started again.
void ActivateNextTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  Ref<TutorialController> next = tutorialController;
  next_ = s.Completed.Subscribe([next] {
    if (TutorialController* c = next.Get(); c && !TutorialController::Finished(c->saveName)) {
      c->gameObject().SetActive(true);
      c->Activate();
    }
  });
}

// Arrows -------------------------------------------------------------------------------------

void ArrowTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  if (stepState == StepState::Complete)
    onComplete_ = s.Completed.Subscribe([this] {
      onComplete_.Disconnect();
      ArrowUpdate();
    });
  else
    ArrowUpdate();
  CompleteStep();
}

// Points the arrow at the object, or turns it off when there is none. The arrow is shown even
// without a trunk or step; only the protection against drops needs both.
void ArrowTutorObject::ArrowUpdate() {
  GameObject* target = obj.Get();
  if (!target) {
    Arrows(engine()).ArrowOff();
    return;
  }
  Arrows(engine()).ArrowShow(&target->transform());
  // The trunk's drops would switch this arrow off; they may again once the step is over.
  Trunk* trunk = PlayerTrunk(engine());
  TutorialStep* s = step.Get();
  if (!trunk || !s) return;
  trunk->SetArrowOffOnDrop(false);
  // The trunk may be gone by the time the step completes, so the handler keeps a Ref and looks it
  // up again.
  Ref<Trunk> t = trunk;
  restore_ = s->Completed.Subscribe([this, t] {
    restore_.Disconnect();
    if (Trunk* tr = t.Get()) tr->SetArrowOffOnDrop(true);
  });
}

bool ArrowScrapeCarPriorityTutorObject::MiniCartWaiting() const {
  const MiniCart* m = miniCart.Get();
  return m && !m->IsCartActivated();
}

// Shows the station at most once. The flag is set only after the car is found ready, so a call
// that comes too early does not use up the one showing.
void ArrowScrapeCarPriorityTutorObject::ShowStation() {
  class ScrapeCarRV* st = scrapeCarRV.Get();
  if (stationShown_ || !st || !st->ScrapeCarReady()) return;
  stationShown_ = true;
  Arrows(engine()).ArrowShow(&st->transform());
}

// On the first arrival the arrow goes to the mini cart if that is still waiting, and to the
// station once the cart is activated; otherwise straight to the station. The step itself completes
// immediately, while these listeners go on guiding the player.
void ArrowScrapeCarPriorityTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  if (class ScrapeCarRV* st = scrapeCarRV.Get()) {
    arriving_ = st->CarArriving.Subscribe([this] {
      arriving_.Disconnect();
      if (MiniCartWaiting()) {
        Arrows(engine()).ArrowShow(&miniCart->transform());
        miniActivated_ = miniCart->Activated.Subscribe([this] {
          miniActivated_.Disconnect();
          ShowStation();
        });
        return;
      }
      ShowStation();
    });
    // Not disconnected after firing: each time this event comes, the arrow returns to the mini
    // cart for as long as that is not activated.
    elapsed_ = st->CarUsingElapsed.Subscribe([this] {
      if (MiniCartWaiting()) Arrows(engine()).ArrowShow(&miniCart->transform());
    });
    using_ = st->CarUsing.Subscribe([this] { Arrows(engine()).ArrowShow(nullptr); });
  }
  CompleteStep();
}

// The assist car ------------------------------------------------------------------------------

void CrapeCarTutorObject::AllowArrival() {
  if (auto* st = engine().FindObjectOfType<class ScrapeCarRV>()) st->CanTutorForceArrive();
}

// The arrival is allowed at the start of the step or at its completion, depending on stepState.
// This object never completes the step itself.
void CrapeCarTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  if (stepState == StepState::Start) {
    AllowArrival();
    return;
  }
  onComplete_ = s.Completed.Subscribe([this] {
    onComplete_.Disconnect();
    AllowArrival();
  });
}

// Moments of play ------------------------------------------------------------------------------

void EnoughMoneyTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  enough_ = engine().Get<UpgradeShop>().EnoughMoneyToUpgrade.Subscribe([this](bool enough) {
    // A report of too little money keeps the listener connected, so the step waits for the first
    // positive one.
    if (!enough) return;
    enough_.Disconnect();
    CompleteStep();
  });
}

void FirstMoneyTakeTutorObject::Proceed(TutorialStep& s) {
  if (!gameObject().activeSelf()) return;
  BaseTutorObject::Proceed(s);
  // The value passed is ignored: the first wallet update counts, whatever its amount.
  money_ = engine().Get<Wallet>().MoneyUpdate.Subscribe([this](int) {
    money_.Disconnect();
    TakeFirstMoney();
    engine().Get<Analytics>().TutorDuration("First_money");
    Arrows(engine()).ArrowOff();
  });
}

// Records the moment of the first scraped frag for analytics and does not complete the step.
// Without a player or its scrape nothing is connected.
void FirstScrapeFragTutorObject::Proceed(TutorialStep& s) {
  if (!gameObject().activeSelf()) return;
  BaseTutorObject::Proceed(s);
  Player* p = engine().FindObjectOfType<Player>(true);
  scrape = p ? p->Scrape() : nullptr;
  if (!scrape) return;
  scraping_ = scrape->FragScraping.Subscribe([this](Frag*) {
    scraping_.Disconnect();
    engine().Get<Analytics>().TutorDuration("First_scrape");
  });
}

void FullTrunkTutorObject::Proceed(TutorialStep& s) {
  if (!gameObject().activeSelf()) return;
  BaseTutorObject::Proceed(s);
  Trunk* trunk = PlayerTrunk(engine());
  if (!trunk) return;
  // Waits for the event of the capacity being reached; the fill level is not polled.
  full_ = trunk->FullTrunk.Subscribe([this] {
    full_.Disconnect();
    CompleteStep();
  });
}

void OffPlayerInputTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  // Connected before the freeze and before CompleteStep: if the step ended right there with no
  // listener, the actor would stay unable to move.
  release_ = s.Completed.Subscribe([this] {
    release_.Disconnect();
    frozen_ = false;
    engine().Get<ActorControl>().SetActorMove(true);
  });
  frozen_ = true;
  engine().Get<ActorControl>().SetActorMove(false);
  CompleteStep();
}

// Gives movement back when the object is destroyed in the middle of its step, since the release on
// completion might then never run.
void OffPlayerInputTutorObject::OnDestroy() {
  // Find, not Get: nothing is created while the engine tears down.
  if (frozen_)
    if (ActorControl* actors = engine().Find<ActorControl>()) actors->SetActorMove(true);
}

// Counts finished drops of the trunk, whoever received them. With sellsCount 2 the first drop
// leaves 1 and waits, the second leaves 0 and completes the step; a count of 0 or less behaves
// like 1.
void SellFragsTutorObject::Proceed(TutorialStep& s) {
  if (!gameObject().activeSelf()) return;
  BaseTutorObject::Proceed(s);
  Trunk* trunk = PlayerTrunk(engine());
  if (!trunk) return;
  drops_ = trunk->DropAnimFinished.Subscribe([this](FragStorage*) {
    // Done on every finished drop, before the count is checked, so the sign also goes away while
    // more sells are awaited.
    if (GameObject* full = engine().Get<ActorControl>().GetFull()) full->SetActive(false);
    if (--sellsCount > 0) return;
    drops_.Disconnect();
    if (useAnalyticsEvent) engine().Get<Analytics>().TutorDuration("First_sell");
    CompleteStep();
  });
}

void UpgradeTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  // The upgraded item is not looked at, so an upgrade of whichever line completes the step.
  upgrade_ = engine().Get<UpgradeShop>().OnUpgrade.Subscribe([this](UpgradeItem&) {
    upgrade_.Disconnect();
    if (useAnalyticsEvent) engine().Get<Analytics>().TutorDuration("First_upgrade");
    CompleteStep();
  });
}

// Switches -------------------------------------------------------------------------------------

void SwichableTutorObject::Proceed(TutorialStep& s) {
  if (!gameObject().activeSelf()) return;
  BaseTutorObject::Proceed(s);
  if (GameObject* o = obj.Get()) o->SetActive(!o->activeSelf());
  if (switchOnComplete)
    back_ = s.Completed.Subscribe([this] {
      back_.Disconnect();
      if (GameObject* o = obj.Get()) o->SetActive(!o->activeSelf());
    });
  CompleteStep();
}

// Runs either directly from Proceed or as the completion handler; the disconnect makes the second
// case a single shot.
void SwitchLeftBntPanel::Switch() {
  onComplete_.Disconnect();
  LeftButonGroup* group = engine().FindObjectOfType<LeftButonGroup>(true);
  if (!group) return;
  if (active) group->Show(true);
  else group->Hide(true);
}

void SwitchLeftBntPanel::Proceed(TutorialStep& s) {
  if (!gameObject().activeSelf()) return;
  BaseTutorObject::Proceed(s);
  if (useOnComplete) onComplete_ = s.Completed.Subscribe([this] { Switch(); });
  else Switch();
  CompleteStep();
}

void SwitchWillBeSaveObject::Apply() {
  onComplete_.Disconnect();
  engine().Get<SaveBook>().WillBeSaved = willBeSaved;
}

// Sets the save flag now or on completion, as stepState says, and leaves completing the step to
// something else.
void SwitchWillBeSaveObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  if (stepState == StepState::Complete) onComplete_ = s.Completed.Subscribe([this] { Apply(); });
  else Apply();
}

// Carts and zones ------------------------------------------------------------------------------

void TakeCartTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  // With no cart set nothing is connected, and this object will not complete the step.
  if (class Cart* c = cart.Get()) activated_ = c->Activated.Subscribe([this] { CompleteStep(); });
}

void TakeMiniCartTutorObject::Proceed(TutorialStep& s) {
  BaseTutorObject::Proceed(s);
  if (class MiniCart* m = miniCart.Get())
    activated_ = m->Activated.Subscribe([this] {
      activated_.Disconnect();
      CompleteStep();
    });
}

// Both the tag and the name have to match, and an empty enterName matches nothing. Entries turned
// away by these checks or by the step not running leave `triggered` unset, so they do not use up
// the single use that `once` allows.
void TriggerEnterTutorObject::OnTriggerEnter(Collider& other) {
  if (once && triggered) return;
  if (!other.gameObject().CompareTag(enterTag)) return;
  if (enterName.empty() || other.gameObject().name() != enterName) return;
  // The volume only counts while its step runs: a walk through it earlier teaches nothing.
  if (!Proceeded()) return;
  CompleteStep();
  triggerEntered();
  triggered = true;
}

}  // namespace junk
