// The assist-car station of a level: a parking spot to which, every 60 to 89 seconds, a small
// drivable car is brought. Once it has parked an offer is open for 30 s (a HUD card with a
// button and a boarding zone on the ground); taking it starts a free 20 s ride counted down on
// the HUD, after which the next arrival is scheduled. The first arrival ever is staged: a
// camera shows the car and the player waits for it. The coordinator makes the car, boards it
// and gives it up in answer to this station's events.
#pragma once
#include <string>

#include "engine/camera/camera_rig.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/gfx/sprite_renderer.h"
#include "game/util/timer.h"

namespace junk {

class Collider;
class FragStorage;
class RVBoosterNotificationUI;

class ScrapeCarRV : public Component {
 public:
  static constexpr int kRideSeconds = 20;
  static constexpr float kOfferSeconds = 30.f;
  /// The name of the offer in the rewarded-button reports.
  static constexpr const char* kRVName = "ScrapeCarRVActivateBtn";

  // Authored ---------------------------------------------------------------------------------
  /// Camera that shows the car at the first arrival.
  Ref<VirtualCamera> carShowCamera;
  /// The boarding zone; its scene object is shown, scaled and hidden.
  Ref<Collider> takeCarZone;
  /// Ground aura faded in around the zone.
  Ref<SpriteRenderer> botAura;
  Ref<GameObject> FreeImage;
  Ref<GameObject> PopUpText;
  /// Video icon, shown on offers until the station's first ride.
  Ref<GameObject> RVIcon;
  /// Offset from the parking spot where the car starts its drive-in (and by which it leaves).
  Vec3 carStartPos{0, 0, 12};
  /// The parking spot (position and rotation); this object when unset.
  Ref<GameObject> carDefaultPos;
  /// The HUD card of the offer; the HUD's assist-car card when unset.
  Ref<RVBoosterNotificationUI> notification;
  /// Effect made where the player gets off (optional).
  Ref<GameObject> carLoseFXTemplate;

  // Runtime ----------------------------------------------------------------------------------
  /// The open offer's 30 s window; none when no offer is open.
  std::unique_ptr<Timer> boosterTimer;
  RoutineHandle carUsingTimeCorou;
  bool freeOneTime = true;
  bool scrapeCarTutor = false;

  Event<> CarArriving;
  Event<> CarUsingElapsed;
  Event<> CarUsing;
  Event<const std::string&> UsingCarTimer;
  /// The player takes the offered car: the coordinator boards it and calls UseCar.
  Event<> TakeCarWanted;

  Vec3 CarMoveStartPos() const { return CarEndPos() + carStartPos; }
  Vec3 CarEndPos() const;
  Quat CarEndRot() const;
  /// An offer is open.
  bool ScrapeCarReady() const { return boosterTimer != nullptr; }
  /// A ride is running.
  bool Riding() const { return carUsingTimeCorou.Running(); }

  /// Takes the offered car (the card's button and the boarding zone call it).
  void ShowRVToTakeCar();
  /// Starts a ride.
  void UseCar();
  /// Ends a running ride at once.
  void ForseFinishCarUsing();
  /// Brings the first car now, if the tutorial allows it and none has come before.
  void ForceArriveCar();
  void CanTutorForceArrive() { scrapeCarTutor = true; }
  void UseLoseCarFX(const Vec3& pos);
  void OnExpire() { CarUsingElapsed(); }
  /// The countdown text for `seconds` left: "0:20" ... "0:10", "0:09" ... "0:01".
  static std::string TimeText(int seconds);

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void StartArrivalTimer(float seconds);
  Routine TimerArrivedScrapeCar(float time);
  void OnArriveCar();
  Routine ParkedRoutine();
  void HidCar();
  Routine CarUsingTime();
  void HideOfferParts();
  GameObject* Zone() const;

  RoutineHandle arrival_;
  RoutineHandle parked_;
  ConnectionBag conns_;
  ScopedConnection reviewConn_;
  bool offerExpired_ = false;
  Ref<FragStorage> rideStorage_;  // the driven car's storage while the ride's end waits for it
  ScopedConnection hudTimerConn_;
};

}  // namespace junk
