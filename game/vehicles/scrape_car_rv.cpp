// The assist-car station's arrival timer, offer, ride countdown and first-arrival show.
#include "game/vehicles/scrape_car_rv.h"

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/pointer_arrows.h"
#include "game/core/save_book.h"
#include "game/player/camera_controller.h"
#include "game/services/analytics.h"
#include "game/storage/frag_storage.h"
#include "game/ui/native_review.h"
#include "game/ui/ui.h"
#include "game/ui/upgrade_buttons.h"
#include "game/util/trigger_zone.h"
#include "game/vehicles/scrape_car.h"

namespace junk {

namespace {
constexpr int kShowPriority = 30;  // over the follow camera while the first car is shown

// On level 1 no car comes by timer until the ScrapeCarRVFreeOneTime key is 1; before that
// ForceArriveCar can bring the first one.
bool ArrivesByTimer(Engine& e) {
  return keys::ScrapeCarRVFreeOneTime.Get() == 1 || e.Get<LevelFlow>().Level() != 1;
}
}  // namespace

// Expects 0 to 59: there is no minutes part, so 75 would read "0:75".
std::string ScrapeCarRV::TimeText(int seconds) {
  return (seconds >= 10 ? "0:" : "0:0") + std::to_string(seconds);
}

Vec3 ScrapeCarRV::CarEndPos() const {
  const GameObject* spot = carDefaultPos.Get();
  return spot ? spot->transform().position() : transform().position();
}

Quat ScrapeCarRV::CarEndRot() const {
  const GameObject* spot = carDefaultPos.Get();
  return spot ? spot->transform().rotation() : transform().rotation();
}

GameObject* ScrapeCarRV::Zone() const {
  Collider* z = takeCarZone.Get();
  return z ? &z->gameObject() : nullptr;
}

void ScrapeCarRV::OnEnable() {
  if (ArrivesByTimer(engine())) StartArrivalTimer(static_cast<float>(Random::Range(60, 90)));
}

void ScrapeCarRV::Start() {
  if (ArrivesByTimer(engine())) freeOneTime = false;
  if (!notification)
    if (UI* ui = UI::Instance()) notification = ui->carNotification;
  if (GameObject* zone = Zone()) {
    // Both the object and its collider stay off until ParkedRoutine turns them on, in two separate
    // steps, for a parked car.
    zone->SetActive(false);
    takeCarZone->setEnabled(false);
    // Walking into the zone takes the car, as the card's button does.
    auto* trigger = zone->GetComponent<TriggerZone>();
    if (!trigger) trigger = zone->AddComponent<TriggerZone>();
    // Overrides the trigger's default tag, which would not match the player.
    trigger->filterTag = "Player";
    // The callback lives in the zone's list and is not held by conns_, so it checks through a Ref
    // that the station still exists.
    Ref<ScrapeCarRV> self(this);
    trigger->OnTrigEnter.push_back([self] {
      if (ScrapeCarRV* s = self.Get()) s->ShowRVToTakeCar();
    });
  }
  HideOfferParts();
  if (RVBoosterNotificationUI* n = notification.Get())
    conns_ += n->AddBtnListener([this] { ShowRVToTakeCar(); });
  conns_ += CarArriving.Subscribe([this] { OnArriveCar(); });
  // Each ride's end, whether it ran out or was forced, schedules the next arrival; an offer that
  // expires does so in HidCar instead.
  conns_ += CarUsingElapsed.Subscribe([this] { StartArrivalTimer(static_cast<float>(Random::Range(60, 90))); });
}

void ScrapeCarRV::HideOfferParts() {
  if (FreeImage) FreeImage->SetActive(false);
  if (PopUpText) PopUpText->SetActive(false);
  if (RVIcon) RVIcon->SetActive(false);
}

void ScrapeCarRV::Update() {
  if (!boosterTimer) return;
  // Read before the timer advances, so the card never receives a value above 1: the update that
  // passes 30 s also closes the offer below.
  if (RVBoosterNotificationUI* n = notification.Get()) n->UpdateTime(boosterTimer->Progress());
  boosterTimer->UpdateTime();
  if (offerExpired_) {
    offerExpired_ = false;
    HidCar();
  }
}

void ScrapeCarRV::StartArrivalTimer(float seconds) {
  // Stopping the previous routine keeps at most one arrival pending, for instance when the
  // component is enabled again.
  arrival_.Stop();
  arrival_ = StartRoutine(TimerArrivedScrapeCar(seconds));
}

Routine ScrapeCarRV::TimerArrivedScrapeCar(float time) {
  co_await wait(time);
  // Only the key's presence matters, not its value. Once it exists, arrivals skip the staged show
  // and just raise CarArriving, with the card following 3 s later.
  if (keys::CarArriveFirstTime.Has()) {
    Ref<RVBoosterNotificationUI> note = notification;
    Tweens::DelayedCall(3.f, [note] {
      if (RVBoosterNotificationUI* n = note.Get()) n->Show();
    });
    engine().Get<Analytics>().RVButtonEvent(kRVName, RVButtonState::Showed);
    CarArriving();
    co_return;
  }
  // The first car ever: the next ride ends with a review request.
  reviewConn_ = CarUsingElapsed.Subscribe([this] {
    // Disconnecting from inside the callback makes this a one-time request; later rides end
    // without it.
    reviewConn_.Disconnect();
    Tweens::DelayedCall(10.f, [] { NativeReview::RewiewRequest(); });
  });
  // Holds the show back while the shop is open, so that the camera does not move and the player is
  // not frozen behind it.
  co_await whileTrue([] {
    UI* ui = UI::Instance();
    return ui && ui->isShopOpen;
  });
  co_await wait(1.f);
  // From here on ForceArriveCar refuses and later arrivals take the short branch above.
  keys::CarArriveFirstTime.Set(0);
  if (VirtualCamera* cam = carShowCamera.Get()) cam->priority = kShowPriority;
  // The player stays frozen until ParkedRoutine, started through CarArriving, releases movement
  // 3.7 s later (2.2 + 0.5 + 1).
  engine().Get<ActorControl>().SetActorMove(false);
  engine().Get<PointerArrows>().ArrowShow(&transform());
  CarArriving();
}

void ScrapeCarRV::ForceArriveCar() {
  // Each condition rules out a clash: a car that has come before, an arrival already counting
  // down, an open offer or a running ride.
  if (scrapeCarTutor && !keys::CarArriveFirstTime.Has() && !arrival_.Running() && !boosterTimer && !Riding())
    StartArrivalTimer(0);
}

void ScrapeCarRV::OnArriveCar() {
  // The 30 s start with the arrival, not with the parking. The zone's collider opens after 5.2 s
  // (2.2 + 0.5 + 1 + 1.5), which leaves about 24.8 s for boarding on foot.
  boosterTimer = std::make_unique<Timer>(kOfferSeconds);
  // The timer raises these from inside its own update: the expiry is acted on after it.
  boosterTimer->TimeEnded.SubscribeForever([this] { offerExpired_ = true; });
  // On expiry this runs twice, once from the timer's own update and once from Complete in HidCar,
  // so whatever is added here must bear repeating.
  boosterTimer->Complated.SubscribeForever([this] {
    if (RVBoosterNotificationUI* n = notification.Get()) n->Hide();
  });
  offerExpired_ = false;
  parked_.Stop();
  parked_ = StartRoutine(ParkedRoutine());
}

Routine ScrapeCarRV::ParkedRoutine() {
  co_await wait(2.2f);
  if (GameObject* zone = Zone()) {
    // The zone is visible while it grows but cannot be entered until its collider is enabled near
    // the end of this routine.
    takeCarZone->setEnabled(false);
    zone->SetActive(true);
    Transform& z = zone->transform();
    z.setLocalScale(Vec3(1, 0, 1));
    Tweens::Scale(z, Vec3(1, 0.5f, 1), 1.f);
    // The endless pulse starts as the one-second growth ends; HidCar and UseCar have to kill it.
    Tweens::Scale(z, Vec3(1.05f, 0.5f, 1.05f), 1.25f).SetDelay(1.f).SetLoops(-1, LoopType::Yoyo);
  }
  if (SpriteRenderer* aura = botAura.Get()) {
    // Takes the aura to transparent before the fade, with the floor at 0 keeping alpha from going
    // negative: 0.8 becomes 0, not -0.2.
    Color c = aura->color;
    c.a = std::max(0.f, c.a - 1.f);
    aura->color = c;
    Ref<SpriteRenderer> a(aura);
    Tweens::FadeAlpha([a] { return a ? a->color : Color(); }, [a](const Color& v) { if (a) a->color = v; }, 1.f, 1.f);
  }
  co_await wait(0.5f);
  if (PopUpText) PopUpText->SetActive(true);
  co_await wait(1.f);
  // Undoes the staged first arrival. Later arrivals run these two lines as well, although they
  // changed neither setting.
  if (VirtualCamera* cam = carShowCamera.Get()) cam->priority = CameraController::kInactivePriority;
  engine().Get<ActorControl>().SetActorMove(true);
  co_await wait(1.5f);
  if (!boosterTimer) co_return;  // taken or gone meanwhile
  if (takeCarZone) takeCarZone->setEnabled(true);
  if (GameObject* zone = Zone(); zone && zone->activeSelf()) {
    if (FreeImage) FreeImage->SetActive(true);
    if (RVIcon && !freeOneTime) RVIcon->SetActive(true);
  }
}

void ScrapeCarRV::HidCar() {
  HideOfferParts();
  if (GameObject* zone = Zone()) {
    // Closed at once, so that the player cannot take the car while the zone is still shrinking.
    takeCarZone->setEnabled(false);
    // The looping pulse would otherwise compete with the shrink tween for the same scale.
    Tweens::Kill(&zone->transform());
    Ref<GameObject> z(zone);
    Tweens::Scale(zone->transform(), Vec3(1, 0, 1), 1.f).OnComplete([z] {
      if (z) z->SetActive(false);
    });
  }
  if (ScrapeCar* car = GetComponentInChildren<ScrapeCar>(); car && !car->Taken()) car->Leave(carStartPos);
  // Complete hides the card through the Complated handler, so it has to run before the timer is
  // released.
  if (boosterTimer) boosterTimer->Complete();
  boosterTimer.reset();
  StartArrivalTimer(static_cast<float>(Random::Range(60, 90)));
}

void ScrapeCarRV::ShowRVToTakeCar() {
  if (!boosterTimer || Riding()) return;  // no car waiting
  FragStorage* s = engine().Get<ActorControl>().GetActorStorage();
  // A storage in the middle of a transfer refuses the request but leaves the offer open, so the
  // player can try again.
  if (s && s->IsBusy()) return;
  freeOneTime = true;
  TakeCarWanted();
}

void ScrapeCarRV::UseCar() {
  // Raised before the offer is closed, so listeners still find ScrapeCarReady() true.
  CarUsing();
  // Otherwise the rest of the parking sequence could show the popup text again during the ride.
  parked_.Stop();
  if (boosterTimer) {
    // Closes the offer without HidCar, which would also schedule the next arrival; here that waits
    // for the ride's end.
    boosterTimer->Complete();
    boosterTimer.reset();
  }
  HideOfferParts();
  if (GameObject* zone = Zone()) {
    Tweens::Kill(&zone->transform());
    zone->SetActive(false);
  }
  if (VirtualCamera* cam = carShowCamera.Get()) cam->priority = CameraController::kInactivePriority;
  if (UI* ui = UI::Instance()) {
    Ref<UI> hud(ui);
    // Connected before the countdown starts, so the HUD also gets the first text, "0:20".
    hudTimerConn_ = UsingCarTimer.Subscribe([hud](const std::string& t) {
      if (UI* u = hud.Get()) u->UpdateCarTime(t);
    });
    ui->OpenCarTimer();
  }
  carUsingTimeCorou = StartRoutine(CarUsingTime());
}

Routine ScrapeCarRV::CarUsingTime() {
  for (int i = kRideSeconds; i >= 1; --i) {
    UsingCarTimer(TimeText(i));
    // Reached 14 s into the ride, as "0:06" is shown.
    if (i == 6)
      if (UI* ui = UI::Instance()) ui->CarTimerStartScaling();
    co_await wait(1.f);
  }
  // Kept in a Ref member so that the wait below also ends if the storage is destroyed meanwhile.
  rideStorage_ = engine().Get<ActorControl>().GetActorStorage();
  if (rideStorage_ && rideStorage_->IsBusy()) {
    co_await endOfFrame();
    co_await wait(2.f);
    // A long sale may still be flying frags to the merchant: the car's flights stop with the
    // car, which would leave those frags hanging unsold, so the ride lasts until they land.
    co_await whileTrue([this] { return rideStorage_ && rideStorage_->IsBusy(); });
  }
  rideStorage_ = nullptr;
  hudTimerConn_.Disconnect();
  CarUsingElapsed();
}

void ScrapeCarRV::ForseFinishCarUsing() {
  if (!carUsingTimeCorou.Running()) return;
  // Stopped before the event is raised, so the routine cannot raise it a second time. With no ride
  // running the method returns early and no arrival is rescheduled.
  carUsingTimeCorou.Stop();
  hudTimerConn_.Disconnect();
  CarUsingElapsed();
}

void ScrapeCarRV::UseLoseCarFX(const Vec3& pos) {
  if (const GameObject* t = carLoseFXTemplate.Get()) engine().Instantiate(*t, pos, Quat(1, 0, 0, 0));
}

}  // namespace junk
