// The magnet booster: from time to time the HUD's magnet card offers it for a rewarded
// video; the tutorial's magnet is offered once for free, with a finger, when many scraped
// frags lie in the yard uncollected. Used, it sweeps the yard's loose frags onto its pile.
//
//   paid:  waiting (30 s, then 30..59 s) -> offered (30 s) -> used or timed out -> waiting
//   free:  counting -> offered with the finger (no time limit) -> used -> the paid cycle
#pragma once
#include <memory>

#include "engine/tween/tween.h"
#include "game/collectors/frags_collector.h"
#include "game/util/timer.h"

namespace junk {

class Image;
class RVBoosterNotificationUI;

class MagnetCollector : public FragsCollector {
 public:
  /// The analytics name of the offer.
  static constexpr const char* kRVName = "MagnetCollector";
  /// Scraped frags lying uncollected that bring the free offer.
  static constexpr int kFreeOfferFrags = 200;
  /// The offer's wait: a fixed part, then a random whole number of seconds in [min, max].
  static constexpr float kOfferFirstWait = 30.f;
  static constexpr int kOfferRandomMin = 30;
  static constexpr int kOfferRandomMax = 59;
  /// How long a paid offer stays up.
  static constexpr float kOfferTime = 30.f;

  // Authored -----------------------------------------------------------------------------
  /// The booster card; the HUD's magnet card when left unset.
  Ref<RVBoosterNotificationUI> notification;
  /// The tutorial's magnet: offered free once, then like the paid one.
  bool freeUse = false;
  /// The tutorial finger; its parent is what moves.
  Ref<Image> fingerTutor;
  Ref<GameObject> fingerPushPos;
  /// The rewarded assist car, kept away while the free offer waits (the level's station when unset).
  Ref<GameObject> scrapeCarRV;

  // Runtime ------------------------------------------------------------------------------
  RoutineHandle cheackFrags;
  /// Scraped frags not yet taken by the trunk (free mode).
  int scrapedFragsCount = 0;
  bool rvCliced = false;
  TweenHandle sequence;
  /// The shown offer's lifetime; null while no offer is up.
  std::unique_ptr<Timer> boosterTimer;
  Event<> UsingMagnet;

  /// Uses the magnet: the sweep, the pile's end check, the offer taken down.
  void UseMagnet();
  /// The offer's button in paid mode: a rewarded video, then the magnet.
  void ShowRV();
  /// The offer's button in free mode: the magnet, then "First_magnet".
  void Notification_Cliced();
  /// True while an offer is up.
  bool OfferShown() const { return boosterTimer != nullptr; }
  /// True while the free offer waits to be taken (the player stands still until then).
  bool FreeOfferUp() const { return freeOfferUp_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnScraped();
  void OnTrunkItemAdded();
  void ShowFreeOffer();
  void OnFreeOfferUsed();
  void ShowPaidOffer();
  void BindButton(void (MagnetCollector::*action)());
  Routine TimerRVShow();
  Routine ShowFingetTutor();
  Routine CheackFrags();

  RoutineHandle offerWait_;
  bool freeOfferUp_ = false;
  Connection button_;
  ConnectionBag counting_;
  ConnectionBag timerConns_;
  ConnectionBag conns_;
};

}  // namespace junk
