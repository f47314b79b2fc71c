// The magnet booster's offers (paid and free), its use and the pile's end check.
#include "game/collectors/magnet_collector.h"

#include <limits>

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "game/core/actor_control.h"
#include "game/core/player_data.h"
#include "game/core/run_stats.h"
#include "game/scraping/scrape.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"
#include "game/ui/ui.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk {

void MagnetCollector::Start() {
  if (!notification)
    if (UI* ui = UI::Instance()) notification = ui->magnetCard;
  // A paid magnet offers itself after a wait. A free one counts scraped frags instead, and turns
  // into a paid one in OnFreeOfferUsed after its first use.
  if (!freeUse) {
    BindButton(&MagnetCollector::ShowRV);
    offerWait_ = StartRoutine(TimerRVShow());
    return;
  }
  BindButton(&MagnetCollector::Notification_Cliced);
  if (Scrape* tool = engine().FindObjectOfType<Scrape>())
    counting_ += tool->FragScraping.Subscribe([this](Frag*) { OnScraped(); });
  if (Trunk* trunk = engine().FindObjectOfType<Trunk>())
    counting_ += trunk->ItemAdded.Subscribe([this](Frag*) { OnTrunkItemAdded(); });
  // The level's assist-car station waits until the magnet has been used, unless another
  // object was named for it.
  if (!scrapeCarRV)
    if (ScrapeCarRV* station = engine().FindObjectOfType<ScrapeCarRV>()) scrapeCarRV = &station->gameObject();
  if (GameObject* car = scrapeCarRV.Get()) {
    car->SetActive(false);
    Ref<GameObject> carRef = car;
    conns_ += UsingMagnet.Subscribe([carRef] {
      if (carRef) carRef->SetActive(true);
    });
  }
}

void MagnetCollector::OnDestroy() {
  // The card belongs to the HUD and outlives the level: it must not keep calling a magnet
  // that is gone, nor stay up for one.
  button_.Disconnect();
  // A live timer means this magnet has an offer up; otherwise the card is left as it is.
  if (boosterTimer)
    if (RVBoosterNotificationUI* card = notification.Get()) card->Hide();
}

void MagnetCollector::BindButton(void (MagnetCollector::*action)()) {
  // The old listener goes first, so a press runs a single action: the free use or the video, not
  // both.
  button_.Disconnect();
  RVBoosterNotificationUI* card = notification.Get();
  if (!card) return;
  Ref<MagnetCollector> self = this;
  button_ = card->AddBtnListener([self, action] {
    if (MagnetCollector* m = self.Get()) (m->*action)();
  });
}

void MagnetCollector::Update() {
  if (!boosterTimer) return;
  // The card is drawn before the timer advances, since advancing can end the offer and hide the
  // card. It gets the share left: progress 0.25 shows as 0.75.
  if (RVBoosterNotificationUI* card = notification.Get()) card->UpdateTime(1.f - boosterTimer->Progress());
  boosterTimer->UpdateTime();
}

// Free mode ---------------------------------------------------------------------------------

void MagnetCollector::OnScraped() {
  ++scrapedFragsCount;
  // The count is scraped frags less those added to the trunk, so 12 scraped and 5 loaded count as
  // 7. It is compared only on scraping, the one step that raises it.
  if (scrapedFragsCount >= kFreeOfferFrags) ShowFreeOffer();
}

void MagnetCollector::OnTrunkItemAdded() { --scrapedFragsCount; }

void MagnetCollector::ShowFreeOffer() {
  // The free offer comes once.
  counting_.Clear();
  freeOfferUp_ = true;
  if (RVBoosterNotificationUI* card = notification.Get()) card->Show();
  if (UI* ui = UI::Instance()) ui->SetFadeView(true);
  PlayerData& data = engine().Get<ActorControl>().Data();
  // The player stands still until the magnet is used; the show begun by StartCollect sets CanMove
  // again at its end.
  data.CanMove = false;
  data.MoveCurrentSpeed = 0;
  StartRoutine(ShowFingetTutor());
  // The free offer has no practical time limit, so only Complated is listened to; UseMagnet raises
  // it through Complete.
  boosterTimer = std::make_unique<Timer>(std::numeric_limits<float>::max());
  timerConns_ += boosterTimer->Complated.Subscribe([this] { OnFreeOfferUsed(); });
}

void MagnetCollector::OnFreeOfferUsed() {
  freeOfferUp_ = false;
  if (RVBoosterNotificationUI* card = notification.Get()) card->Hide();
  BindButton(&MagnetCollector::ShowRV);
  // The timer is running this handler: it goes once the raise is over.
  Tweens::DelayedCall(0, [self = Ref<MagnetCollector>(this)] {
    if (MagnetCollector* m = self.Get()) {
      m->timerConns_.Clear();
      m->boosterTimer.reset();
    }
  }).SetTarget(&gameObject());
  offerWait_ = StartRoutine(TimerRVShow());
  // The finger's loop is endless and has to be killed here. Its parent is hidden too, as killing
  // the tweens leaves it on screen.
  sequence.Kill();
  if (Image* finger = fingerTutor.Get())
    if (Transform* parent = finger->transform().parent()) parent->gameObject().SetActive(false);
}

// Timeline of the finger (game time from the free offer):
//   3 s     the finger's parent shows at 1.3x and fades in over 0.5 s
//   then    white 0.2 s; to the push place shrinking to 1x over 0.5 s, blue 0.2 s; 0.5 s rest;
//           white 0.2 s; back growing to 1.3x over 0.5 s; 0.5 s rest; again, forever
Routine MagnetCollector::ShowFingetTutor() {
  co_await wait(3.f);
  Image* finger = fingerTutor.Get();
  Transform* parent = finger ? finger->transform().parent() : nullptr;
  // The 3 s wait may outlast the offer: once the magnet is used, boosterTimer is dropped and the
  // finger has nothing left to point at.
  if (!finger || !parent || !boosterTimer) co_return;
  parent->gameObject().SetActive(true);
  const Vec3 pos = parent->position();
  parent->setLocalScale(Vec3(1.3f));
  finger->color.a -= 1.f;
  Ref<Image> img = finger;
  auto get = [img] { return img ? img->color : Color::White(); };
  auto set = [img](const Color& c) {
    if (img) img->color = c;
  };
  Tweens::FadeAlpha(get, set, 1.f, 0.5f).SetTarget(finger);
  // Without a push place the finger stays where it is and only changes scale and colour.
  const Vec3 push = fingerPushPos ? fingerPushPos->transform().position() : pos;
  SequenceRef s = Tweens::Sequence();
  s.Append(Tweens::To(get, set, Color::White(), 0.2f))
      .Append(Tweens::Move(*parent, push, 0.5f))
      .Join(Tweens::Scale(*parent, Vec3(1.f), 0.5f))
      .Append(Tweens::To(get, set, Color(0, 0.54f, 1, 1), 0.2f))
      .AppendInterval(0.5f)
      .Append(Tweens::To(get, set, Color::White(), 0.2f))
      .Append(Tweens::Move(*parent, pos, 0.5f))
      .Join(Tweens::Scale(*parent, Vec3(1.3f), 0.5f))
      .AppendInterval(0.5f)
      .SetLoops(-1, LoopType::Restart)
      .SetTarget(finger);
  sequence = s;
}

void MagnetCollector::Notification_Cliced() {
  UseMagnet();
  engine().Get<Analytics>().TutorDuration("First_magnet");
}

// Paid mode ---------------------------------------------------------------------------------

Routine MagnetCollector::TimerRVShow() {
  co_await wait(kOfferFirstWait);
  // The upper bound is exclusive, hence the + 1: limits of 5 and 8 would draw 5, 6, 7 or 8 whole
  // seconds.
  co_await wait(static_cast<float>(Random::Range(kOfferRandomMin, kOfferRandomMax + 1)));
  ShowPaidOffer();
}

void MagnetCollector::ShowPaidOffer() {
  if (RVBoosterNotificationUI* card = notification.Get()) card->Show();
  engine().Get<Analytics>().RVButtonEvent(kRVName, RVButtonState::Showed);
  // Cleared for every new offer, so ShowRV reports one click per offer however often the button is
  // pressed.
  rvCliced = false;
  // The previous timer's handlers are dropped before the timer itself is replaced.
  timerConns_.Clear();
  boosterTimer = std::make_unique<Timer>(kOfferTime);
  auto over = [this] {
    if (RVBoosterNotificationUI* card = notification.Get()) card->Hide();
    Tweens::DelayedCall(0, [self = Ref<MagnetCollector>(this)] {
      if (MagnetCollector* m = self.Get()) {
        m->timerConns_.Clear();
        m->boosterTimer.reset();
      }
    }).SetTarget(&gameObject());
    // This handler serves both running out and being used. Stopping the wait before starting it
    // keeps a single wait pending even if both events arrive, so offers do not pile up.
    offerWait_.Stop();
    offerWait_ = StartRoutine(TimerRVShow());
  };
  timerConns_ += boosterTimer->TimeEnded.Subscribe(over);
  timerConns_ += boosterTimer->Complated.Subscribe(over);
}

void MagnetCollector::ShowRV() {
  if (!rvCliced) {
    engine().Get<Analytics>().RVButtonEvent(kRVName, RVButtonState::Clicked);
    rvCliced = true;
  }
  // The reward can arrive after the level is gone, so the callback holds a Ref and does nothing
  // once the magnet no longer exists.
  Ref<MagnetCollector> self = this;
  Ads::ShowReward([self] {
    MagnetCollector* m = self.Get();
    if (!m) return;
    m->UseMagnet();
    m->engine().Get<Analytics>().RVButtonEvent(kRVName, RVButtonState::Watched);
  });
}

// Use ------------------------------------------------------------------------------------------

void MagnetCollector::UseMagnet() {
  if (UI* ui = UI::Instance()) ui->SetFadeView(false);
  ++engine().Get<RunStats>().magnetUses;
  // Raised before the sweep; in free mode this is what brings the hidden assist-car station back.
  UsingMagnet();
  StartCollect();
  // A second use restarts the check with its full first wait, so an older check cannot hide the
  // label in the middle of the new sweep.
  cheackFrags.Stop();
  cheackFrags = StartRoutine(CheackFrags());
  // Comes last because it ends the offer: its handlers hide the card and start the wait for the
  // next one. If the offer ran out before the reward came, there is no timer; the magnet still
  // works and the wait already running goes on.
  if (boosterTimer) boosterTimer->Complete();
}

Routine MagnetCollector::CheackFrags() {
  // Longer than the 5 s sweep plus the 0.5 s settling, so the pile is not judged empty before the
  // frags have arrived.
  co_await wait(10.f);
  while (true) {
    // Read afresh on each pass, as the pile may disappear during a wait.
    GameObject* pile = collectPos.Get();
    if (!pile) co_return;
    bool loose = false;
    // A single collectable frag within the box keeps the label up, whether it lies on a slot or
    // merely nearby.
    for (Collider* c : Physics::OverlapBox(pile->transform().position(), Vec3(8.f)))
      if (c && c->CompareTag(FragTags::kCollect)) loose = true;
    if (!loose) {
      if (GameObject* label = popUpText.Get()) {
        // A label with an Animator plays its own exit and stays active; one without is switched
        // off at once.
        if (Animator* anim = label->GetComponent<Animator>())
          anim->Play("Hid");
        else
          label->SetActive(false);
      }
      co_return;
    }
    co_await wait(1.f);
  }
}

}  // namespace junk
