#include "app/autoplay.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/carts/cart.h"
#include "game/collectors/magnet_collector.h"
#include "game/core/assets.h"
#include "game/coordinator/game_manager.h"
#include "game/core/layers.h"
#include "game/core/pointer_arrows.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/economy/merchant.h"
#include "game/economy/money3d.h"
#include "game/services/ads.h"
#include "game/levels/truck.h"
#include "game/player/joystick.h"
#include "game/storage/frag.h"
#include "game/storage/frag_storage.h"
#include "game/skins/skins_screen.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "game/ui/panel_kit.h"
#include "game/ui/ui.h"
#include "game/ui/ui_choose_material.h"
#include "game/player/player.h"
#include "game/decoration/decoration_starter.h"
#include "game/decoration/new_decor_pos.h"
#include "game/coordinator/house_offer.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_item.h"
#include "game/house/house_manager.h"
#include "game/levels/level_loader.h"
#include "game/renovation/frags_box.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/renovation/renovation_manager.h"
#include "game/storage/trunk.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk::app {

namespace {

// The point `beyond` metres past `at` on the flat line from `from`: walking there crosses `at`
// (a slot or a spot takes what the trunk carries as the player steps over it).
Vec3 PointPast(const Vec3& from, const Vec3& at, float beyond) {
  Vec3 dir = at - from;
  dir.y = 0;
  const float len = glm::length(dir);
  return at + (len > 0.01f ? dir / len : Vec3(1, 0, 0)) * beyond;
}
/// Loose collectable frags that make a video for the magnet worth watching.
constexpr size_t kMagnetPaysFrags = 15;

Transform* Actor() {
  if (GameManager* gm = GameManager::Instance())
    if (Transform* t = gm->GetActorTr()) return t;
  GameObject* p = Engine::Current().FindWithTag("Player");
  return p ? &p->transform() : nullptr;
}

FragStorage* ActorStorage() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->GetActorStorage() : nullptr;
}

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

/// The nearest object among `hits` whose tag is `tag` and that `skip` does not rule out.
template <typename Skip>
GameObject* Nearest(const std::vector<Collider*>& hits, const Vec3& from, const char* tag, Skip&& skip) {
  GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (Collider* c : hits) {
    GameObject& g = c->gameObject();
    if (!g.CompareTag(tag) || skip(&g)) continue;
    float d = FlatDistance(g.transform().position(), from);
    if (d < bestD) {
      bestD = d;
      best = &g;
    }
  }
  return best;
}
}  // namespace

bool AutoplayBot::Ignored(const GameObject* g) const {
  for (auto& [ref, until] : ignored_)
    if (ref.Get() == g) return true;
  return false;
}

GameObject* AutoplayBot::PickGoal(const Vec3& from) {
  const double now = engine().clock().unscaledTime;
  std::erase_if(ignored_, [now](auto& e) { return !e.first || e.second < now; });
  auto skip = [this](const GameObject* g) { return Ignored(g); };
  FragStorage* storage = ActorStorage();
  const bool room = !storage || !storage->isFull();
  if (room) {
    auto lying = Physics::OverlapSphere(from, 14.f, 1u << GameLayers::kCollectFrag);
    if (GameObject* g = Nearest(lying, from, FragTags::kCollect, skip)) {
      activity_ = "collecting";
      return g;
    }
  }
  for (float radius : {12.f, 30.f}) {
    auto onCars = Physics::OverlapSphere(from, radius, 1u << GameLayers::kStoneFrag);
    if (GameObject* g = Nearest(onCars, from, FragTags::kGround, skip)) {
      activity_ = "scraping";
      return g;
    }
  }
  // Far from everything: look over the whole level (rare, so the scan is fine). Frags left
  // lying far away (a restored level) count too while the trunk has room.
  GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  const bool inHouse = engine().Get<LevelFlow>().IsInHouseScene();
  for (Frag* f : engine().FindObjectsOfType<Frag>()) {
    // A taken frag keeps its tag but loses its collider: one in a storage is not lying about.
    const Collider* body = f->GetComponent<Collider>();
    const bool lying = f->CompareTag(FragTags::kCollect) && body && body->enabled();
    // In the house only the worked room's junk has its colliders on.
    const bool onWreck = f->CompareTag(FragTags::kGround) && (!inHouse || (body && body->enabled()));
    const bool wanted = onWreck || (room && lying);
    if (!wanted || Ignored(&f->gameObject())) continue;
    float d = FlatDistance(f->transform().position(), from);
    if (d < bestD) {
      bestD = d;
      best = &f->gameObject();
    }
  }
  activity_ = best ? "walking to the cars" : "done";
  return best;
}

const std::vector<Ref<Cart>>& AutoplayBot::Carts() const {
  // Carts come with the scenes that hold them (the prefab builds them as the scene loads).
  const void* scene = engine().scenes().GetActiveScene();
  const int scenes = engine().scenes().sceneCount();
  const bool gone = std::any_of(carts_.begin(), carts_.end(), [](const Ref<Cart>& c) { return !c.Valid(); });
  if (gone || scene != cartsScene_ || scenes != cartsScenes_) {
    carts_.clear();
    for (Cart* c : engine().FindObjectsOfType<Cart>(true)) carts_.emplace_back(c);
    cartsScene_ = scene;
    cartsScenes_ = scenes;
  }
  return carts_;
}

Cart* AutoplayBot::CartWorthUsing(const Vec3& from, const Merchant& merchant) const {
  for (const Ref<Money3D>& m : merchant.money3DList)
    if (m) return nullptr;
  // Walking all the way is not worth it when the cart saves less than this.
  constexpr float kSaving = 8.f;
  const float toMerchant = FlatDistance(from, merchant.transform().position());
  Cart* best = nullptr;
  float bestD = toMerchant - kSaving;
  for (const Ref<Cart>& ref : Carts()) {
    Cart* c = ref.Get();
    if (!c || c->IsDestroying() || !c->isActive || c->OnTrip() || !c->gameObject().activeInHierarchy()) continue;
    const float d = FlatDistance(from, c->transform().position());
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

int AutoplayBot::CheapestLine(float money) const {
  GameManager* gm = GameManager::Instance();
  if (!gm) return -1;
  int best = -1;
  float bestPrice = 0;
  for (int i = 0; i < 2; ++i) {  // the bot buys power and capacity, never the scale line
    float price = static_cast<float>(gm->NextPrice(static_cast<UpgradeKind>(i)));
    if (price > money) continue;
    if (best < 0 || price < bestPrice) {
      best = i;
      bestPrice = price;
    }
  }
  return best;
}

bool AutoplayBot::AffordableButton(Vec2& where) const {
  UI* ui = UI::Instance();
  GameManager* gm = GameManager::Instance();
  if (!ui || !gm || !ui->isShopOpen) return false;
  int line = CheapestLine(gm->MoneyBalance());
  if (line < 0) return false;
  Button* b = line == 0 ? ui->btnScrapeUpgrade.Get() : ui->btnTrunkUpgrade.Get();
  if (!b || !b->interactable) return false;
  auto* rt = b->GetComponent<RectTransform>();
  if (!rt) return false;
  where = rt->screenRect().center();
  return true;
}

bool AutoplayBot::StepOutIfStuck(const Vec3& pos, const Vec3& zone, bool waiting, double now) {
  if (now < backOffUntil_) {
    WalkTo(pos, pos + (pos - zone) + Vec3(0.01f, 0, 0));  // away from the zone
    return true;
  }
  if (!waiting || FlatDistance(pos, zone) > 2.5f) {
    stuckSince_ = -1;
    return false;
  }
  if (stuckSince_ < 0) stuckSince_ = now;
  if (now - stuckSince_ < 2.5) return false;
  stuckSince_ = -1;
  backOffUntil_ = now + 1.0;
  return true;
}

void AutoplayBot::WalkTo(const Vec3& from, const Vec3& to) {
  const double now = engine().clock().unscaledTime;
  Vec3 d = to - from;
  d.y = 0;
  // Not getting anywhere for a while (a wreck in the way): step sideways for a moment.
  if (FlatDistance(from, progressPos_) > 0.4f) {
    progressPos_ = from;
    progressAt_ = now;
  } else if (now - progressAt_ > 1.5 && now >= sidestepUntil_) {
    sidestepDir_ = glm::normalize(Vec3(-d.z, 0, d.x) + Vec3(0.001f, 0, 0)) * (engine().rng().Value() < 0.5f ? 1.f : -1.f);
    sidestepUntil_ = now + 0.9;
    progressAt_ = now;
  }
  Vec3 dir = now < sidestepUntil_ ? sidestepDir_ : d;
  if (glm::length(dir) < 1e-3f) return;
  Steer(glm::normalize(dir));
}

void AutoplayBot::Tap(const Vec2& where, double now) {
  Release();
  if (now < nextTap_) return;
  if (!watchOnly) engine().Get<Input>().QueuePointerDown(0, where);
  tapPhase_ = 1;
  nextTap_ = now + 0.6;
}

bool AutoplayBot::BehindPanelButton(Vec2& where) const {
  UI* ui = UI::Instance();
  BehindPanel* behind = ui ? ui->behindPanel.Get() : nullptr;
  CanvasGroup* group = behind ? behind->panel.Get() : nullptr;
  if (!group || !group->gameObject().activeInHierarchy() || group->alpha < 0.99f) return false;
  const Ref<Button>& take = behind->lastBehind ? behind->TakeIt_1 : behind->TakeIt_2;
  Button* b = Ads::IsRewardLoaded() ? take.Get() : behind->LoseIt.Get();
  auto* rt = b ? b->GetComponent<RectTransform>() : nullptr;
  if (!rt || !b->gameObject().activeInHierarchy()) return false;
  where = rt->screenRect().center();
  return true;
}

bool AutoplayBot::MagnetButton(Vec2& where, double now) {
  UI* ui = UI::Instance();
  RVBoosterNotificationUI* card = ui ? ui->magnetCard.Get() : nullptr;
  if (!card || !card->isShow || !panel_kit::Tappable(card->button.Get())) {
    magnetCardSince_ = -1;
    return false;
  }
  if (magnetCardSince_ < 0) magnetCardSince_ = now;
  if (now - magnetCardSince_ < 0.8) return false;  // still sliding in
  MagnetCollector* magnet = engine().FindSingle<MagnetCollector>();
  if (!magnet || magnet->Collecting()) return false;
  const bool free = magnet->FreeOfferUp();
  if (!free) {
    if (!Ads::IsRewardLoaded()) return false;
    if (now - magnetCountedAt_ >= 0.5) {
      magnetCountedAt_ = now;
      // Frags in a storage keep their tag with their collider off: only those lying about count.
      looseFrags_ = 0;
      for (GameObject* g : engine().FindGameObjectsWithTag(FragTags::kCollect))
        if (Frag* f = g->GetComponent<Frag>(); f && f->myCollider && f->myCollider->enabled()) ++looseFrags_;
    }
    if (looseFrags_ < kMagnetPaysFrags) return false;
  }
  where = panel_kit::ScreenCenter(card->button.Get());
  return true;
}

void AutoplayBot::BeginFrame() {
  // A tap on a button: down one frame, up the next, with the stick released.
  if (tapPhase_ == 1) {
    if (!watchOnly) engine().Get<Input>().QueuePointerUp(0, engine().Get<Input>().mousePosition());
    tapPhase_ = 0;
    return;
  }
  // The consent question and the review prompt hold the player until they are answered: the
  // bot agrees, and leaves the review for later.
  if (GDPR_UI* consent = GDPR_UI::Instance(); consent && consent->isOpen()) {
    activity_ = "answering the consent";
    if (Button* b = consent->AgreeTarget()) Tap(panel_kit::ScreenCenter(b), engine().clock().unscaledTime);
    else Release();
    return;
  }
  if (NativeReview* review = NativeReview::Instance(); review && review->isOpen()) {
    activity_ = "answering the review";
    if (Button* b = review->btnLater.Get(); panel_kit::Tappable(b))
      Tap(panel_kit::ScreenCenter(b), engine().clock().unscaledTime);
    else Release();
    return;
  }
  // The skins screen (opened at start for a picture, or by a stray tap) stops the game: the bot
  // closes it with the back key, which reaches it whatever lies over its cross.
  if (backHeld_) {
    engine().Get<Input>().QueueKey(Key::Escape, false);
    backHeld_ = false;
    return;
  }
  if (SkinsScreen* skins = SkinsScreen::Instance(); skins && skins->isOpen()) {
    activity_ = "closing the skins screen";
    Release();
    if (engine().clock().unscaledTime < nextTap_) return;
    engine().Get<Input>().QueueKey(Key::Escape, true);
    backHeld_ = true;
    nextTap_ = engine().clock().unscaledTime + 0.6;
    return;
  }
  // The offer for the frags left behind freezes the player until it is answered.
  if (Vec2 button; BehindPanelButton(button)) {
    activity_ = "answering the offer";
    Tap(button, engine().clock().unscaledTime);
    return;
  }
  // The material choice holds the renovation start until it is answered: the free material.
  UI* hud = UI::Instance();
  GameObject* choosePanel = hud ? hud->uiChooseMaterial.Get() : nullptr;
  if (auto* choose = choosePanel ? choosePanel->GetComponent<UIChooseMaterial>() : nullptr;
      choose && choose->isShown() && !choose->chosen()) {
    activity_ = "choosing the material";
    if (Button* b = choose->smpleButton.Get(); panel_kit::Tappable(b))
      Tap(panel_kit::ScreenCenter(b), engine().clock().unscaledTime);
    else Release();
    return;
  }
  if (HouseOffered(engine().clock().unscaledTime)) return;
  if (Vec2 button; MagnetButton(button, engine().clock().unscaledTime)) {
    activity_ = "taking the magnet";
    Tap(button, engine().clock().unscaledTime);
    return;
  }
  Transform* actor = Actor();
  if (!actor || !GameAssets::Get().playerData.CanMove) {
    Release();
    activity_ = "waiting";
    return;
  }
  const double now = engine().clock().unscaledTime;
  const Vec3 pos = actor->position();
  GameManager* gm = GameManager::Instance();
  FragStorage* storage = ActorStorage();
  Merchant* merchant = engine().FindSingle<Merchant>();
  auto setMode = [&](Mode m) { SetMode(m, now); };

  // Driving the assist car: its time is short, so it only scrapes and sells.
  const bool driving = gm && gm->GetActor() && gm->GetActor() != static_cast<IGameActor*>(gm->GetPlayer());
  if (driving && (mode_ == Mode::Coins || mode_ == Mode::Shop)) setMode(Mode::Scrape);
  // An assist car waiting at its station: walk onto its boarding zone and drive it.
  if (gm && !driving && (mode_ == Mode::Scrape || mode_ == Mode::Coins))
    if (ScrapeCarRV* station = gm->ScrapeCarRV.Get(); station && station->ScrapeCarReady() && station->takeCarZone &&
                                                      station->takeCarZone->enabled() &&
                                                      station->takeCarZone->gameObject().activeInHierarchy() &&
                                                      !(storage && storage->IsBusy())) {
      activity_ = "boarding the assist car";
      WalkTo(pos, station->takeCarZone->transform().position());
      return;
    }

  if (House(pos, now)) return;
  if (Renovate(pos, now)) return;
  if (Decorate(pos, now)) return;

  switch (mode_) {
    case Mode::Scrape: {
      if (merchant && storage && storage->isFull()) {
        setMode(Mode::Sell);
        break;
      }
      // Money to spend and an empty trunk: upgrade first (a wreck may need more power).
      if (gm && !driving && storage && storage->AmountCargo() == 0) {
        const float money = gm->MoneyBalance();
        if (CheapestLine(money) >= 0 && money != shopFailedAtMoney_) {
          setMode(Mode::Shop);
          break;
        }
      }
      // Enough of the yard is sold: sell what the trunk holds, then walk into the exit.
      Truck* truck = engine().FindSingle<Truck>();
      GameObject* exitZone = truck ? truck->nextLevelZone.Get() : nullptr;
      if (exitZone && exitZone->activeInHierarchy()) {
        if (merchant && storage && storage->AmountCargo() > 0) {
          setMode(Mode::Sell);
          break;
        }
        activity_ = "leaving";
        WalkTo(pos, exitZone->transform().position());
        return;
      }
      break;
    }
    case Mode::Sell: {
      activity_ = "selling";
      if (!merchant || !storage) {
        setMode(Mode::Scrape);
        break;
      }
      Cart* loaded = cart_.Get();
      const bool cartTookIt = loaded && loaded->OnTrip();
      if (storage->AmountCargo() == 0 && !storage->IsBusy()) {
        // The cart sells the load itself: back to the wrecks.
        cart_.Reset();
        setMode(cartTookIt ? Mode::Scrape : Mode::Coins);
        break;
      }
      if (cartTookIt) {
        activity_ = "loading the cart";
        Release();
        return;
      }
      // Not at the end of the level: a load left in a cart then would never be sold.
      Truck* exitTruck = engine().FindSingle<Truck>();
      const bool leaving = exitTruck && exitTruck->nextLevelZone && exitTruck->nextLevelZone->activeInHierarchy();
      if (!storage->IsBusy()) cart_ = leaving ? nullptr : CartWorthUsing(pos, *merchant);
      if (Cart* c = cart_.Get()) {
        activity_ = "taking the load to the cart";
        const Vec3 at = c->transform().position();
        if (!StepOutIfStuck(pos, at, !storage->IsBusy(), now)) WalkTo(pos, at);
        return;
      }
      if (!StepOutIfStuck(pos, merchant->transform().position(), !storage->IsBusy(), now))
        WalkTo(pos, merchant->transform().position());
      return;
    }
    case Mode::Coins: {
      activity_ = "taking coins";
      Money3D* coin = nullptr;
      float best = 1e9f;
      if (merchant)
        for (auto& r : merchant->money3DList)
          if (Money3D* m = r.Get(); m && m->gameObject().activeInHierarchy()) {
            float d = FlatDistance(m->transform().position(), pos);
            if (d < best) {
              best = d;
              coin = m;
            }
          }
      if (!coin || now - modeSince_ > 20) {
        const float money = gm ? gm->MoneyBalance() : 0.f;
        const bool tryShop = gm && CheapestLine(money) >= 0 && money != shopFailedAtMoney_;
        setMode(tryShop ? Mode::Shop : Mode::Scrape);
        break;
      }
      WalkTo(pos, coin->transform().position());
      return;
    }
    case Mode::Shop: {
      activity_ = "shopping";
      GameObject* spot = engine().Find("Truck/UpgradeZonePos");
      if (!spot || !gm || now - modeSince_ > 25) {
        shopFailedAtMoney_ = gm ? gm->MoneyBalance() : -1.f;
        setMode(Mode::Scrape);
        break;
      }
      Vec2 button;
      if (AffordableButton(button)) {
        Tap(button, now);
        return;
      }
      UI* ui = UI::Instance();
      if (ui && ui->isShopOpen && now >= nextTap_) {
        setMode(Mode::Scrape);  // nothing affordable left
        break;
      }
      if (!StepOutIfStuck(pos, spot->transform().position(), !(ui && ui->isShopOpen), now)) {
        if (FlatDistance(pos, spot->transform().position()) > 0.5f)
          WalkTo(pos, spot->transform().position());
        else
          Release();
      }
      return;
    }
  }

  ScrapeAndCollect(pos, now);
}

// Scraping and collecting: the nearest frag on a wreck or lying about, given up on when it
// comes no nearer.
void AutoplayBot::SetMode(Mode m, double now) {
  if (mode_ == m) return;
  mode_ = m;
  modeSince_ = now;
  goal_.Reset();
}

void AutoplayBot::ScrapeAndCollect(const Vec3& pos, double now) {
  Merchant* merchant = engine().FindSingle<Merchant>();
  FragStorage* storage = ActorStorage();
  if (!goal_.Valid() || now >= nextPick_) {
    goal_ = PickGoal(pos);
    nextPick_ = now + 0.25;
  }
  if (!goal_.Valid()) {
    // Nothing left to scrape or pick up: what the trunk holds still has to be sold.
    if (merchant && storage && storage->AmountCargo() > 0) SetMode(Mode::Sell, now);
    // Nothing in sight: the arrow over the actor says where to go next (the tutorial's goals).
    if (PointerArrow* arrow = engine().Get<PointerArrows>().main)
      if (const std::optional<Vec3> where = arrow->Goal(); where && FlatDistance(pos, *where) > 3.f) {
        activity_ = "following the arrow";
        WalkTo(pos, *where);
        return;
      }
    Release();
    return;
  }
  // A goal that comes no nearer (a frag beyond the fence, on the truck's roof) is dropped.
  const float goalDistance = FlatDistance(goal_->transform().position(), pos);
  if (goal_.Get() != approached_.Get() || goalDistance < approachBest_ - 1.f) {
    approached_ = goal_;
    approachBest_ = goalDistance;
    approachAt_ = now;
  } else if (now - approachAt_ > 8.0) {
    ignored_.emplace_back(goal_, now + 30.0);
    goal_.Reset();
    approached_.Reset();
    nextPick_ = now;
    return;
  }
  // Standing on a collectable frag that is not taken, or at a frag on a car that the tool does
  // not reach: leave it for a while.
  const bool lying = goal_->CompareTag(FragTags::kCollect);
  if (FlatDistance(goal_->transform().position(), pos) < (lying ? 2.5f : 3.f)) {
    if (closeSince_ < 0) closeSince_ = now;
    const double close = now - closeSince_;
    if (close > (lying ? 2.2 : 6.0)) {
      ignored_.emplace_back(goal_, now + (lying ? 6.0 : 30.0));
      goal_.Reset();
      closeSince_ = -1;
      nextPick_ = now;
      return;
    }
    if (lying && close > 0.6 && close < 1.4) {
      // The trunk trails behind the player, so walking at a frag that lies against a wreck
      // never reaches it: turning round swings the trunk over it.
      nextPick_ = std::max(nextPick_, closeSince_ + 1.4);
      WalkTo(pos, pos + (pos - goal_->transform().position()));
      return;
    }
  } else {
    closeSince_ = -1;
  }
  WalkTo(pos, goal_->transform().position());
}

bool AutoplayBot::Renovate(const Vec3& pos, double now) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return false;
  RenovationManager* rm = gm->renovationManager.Get();
  Trunk* trunk = gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
  if (!rm || !trunk) return false;
  const LevelStage stage = gm->GetLevelStage();
  if (stage == LevelStage::Scrape) {
    // The car has shown its start zone: step in.
    RenovationStarter* starter = gm->renovationStarter.Get();
    if (!starter || !starter->ZoneShown()) return false;
    activity_ = "starting the renovation";
    WalkTo(pos, starter->startRenovationTrigger->transform().position());
    return true;
  }
  if (stage != LevelStage::Renovation || !rm->gameObject().activeInHierarchy() || rm->Ending()) return false;
  Truck* truck = engine().FindSingle<Truck>();
  if (truck && truck->nextLevelZone && truck->nextLevelZone->activeInHierarchy()) return false;

  if (trunk->AmountCargo() > 0) {
    if (trunk->IsBusy() || rm->giveFrags) {
      activity_ = "taking tiles";
      Release();
      return true;
    }
    // The nearest empty slot of the box the load came from; the trunk trails the player, so
    // the bot walks on past the slot until the trunk has crossed it.
    std::erase_if(slotsSkipped_, [now](auto& e) { return !e.first || e.second < now; });
    Frag* slot = slotGoal_ ? slotGoal_->GetComponent<Frag>() : nullptr;
    if (slot && slot->inPlace) slot = nullptr;
    if (slot && now - slotSince_ > 6) {
      slotsSkipped_.emplace_back(slotGoal_, now + 20);
      slot = nullptr;
    }
    if (!slot) {
      float best = std::numeric_limits<float>::max();
      for (const Ref<FragsBox>& b : rm->fragsBoxes) {
        if (!b || b->GetIndex() != trunk->indexPlacing) continue;
        for (const Ref<RenovationFragManager>& g : b->fragPointManager) {
          if (!g) continue;
          for (Frag* f : g->Slots()) {
            if (f->inPlace) continue;
            bool skipped = false;
            for (auto& [r, until] : slotsSkipped_) skipped |= r.Get() == &f->gameObject();
            if (skipped) continue;
            const float d = FlatDistance(f->transform().position(), pos);
            if (d < best) {
              best = d;
              slot = f;
            }
          }
        }
      }
      slotGoal_ = slot ? &slot->gameObject() : nullptr;
      slotSince_ = now;
      if (slot) {
        slotPast_ = PointPast(pos, slot->transform().position(), 2.2f);
      }
    }
    if (slot) {
      activity_ = "laying tiles";
      if (FlatDistance(pos, slotPast_) < 0.6f) {
        // Past it and still empty: come at it again from here.
        slotGoal_.Reset();
        return true;
      }
      WalkTo(pos, slotPast_);
      return true;
    }
    // No slot wants what the trunk holds: into the trash can with it.
    if (GameObject* can = rm->trachCan.Get(); can && can->activeInHierarchy()) {
      activity_ = "emptying the trunk";
      if (!StepOutIfStuck(pos, can->transform().position(), true, now)) WalkTo(pos, can->transform().position());
      return true;
    }
    return false;
  }

  // An empty trunk: the nearest box that still gives, stand in it and let go of the stick.
  FragsBox* near = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const Ref<FragsBox>& b : rm->fragsBoxes) {
    if (!b || b->isEmptyBox || b->Finished() || !b->gameObject().activeInHierarchy()) continue;
    const float d = FlatDistance(b->transform().position(), pos);
    if (d < best) {
      best = d;
      near = b.Get();
    }
  }
  if (!near) {
    activity_ = "waiting for the renovation's end";
    Release();
    return true;
  }
  activity_ = "walking to a frag box";
  if (best < 0.8f) {
    if (!StepOutIfStuck(pos, near->transform().position(), !rm->giveFrags, now)) Release();
    return true;
  }
  WalkTo(pos, near->transform().position());
  return true;
}

bool AutoplayBot::Decorate(const Vec3& pos, double now) {
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->GetLevelStage() != LevelStage::Decoration) return false;
  Trunk* trunk = gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
  auto* starter = engine().FindObjectOfType<DecorationStarter>();
  if (!trunk || !starter) return false;
  Truck* truck = engine().FindSingle<Truck>();
  if (truck && truck->nextLevelZone && truck->nextLevelZone->activeInHierarchy()) return false;
  if (starter->Ending() || !starter->ShowDone()) {
    activity_ = starter->Ending() ? "watching the last piece" : "watching the decoration car";
    Release();
    return true;
  }
  // Boxes left in the bed and room in the trunk: stand in the pick-up zone and let them come.
  GameObject* zone = starter->DecorBoxGivTrigger.Get();
  const bool bedLeft = starter->BoxesInCar() > 0 && zone && zone->activeInHierarchy();
  if (bedLeft && trunk->AmountCargo() < 100) {
    activity_ = "taking decoration boxes";
    spotGoal_.Reset();
    if (FlatDistance(pos, zone->transform().position()) < 0.6f) Release();
    else WalkTo(pos, zone->transform().position());
    return true;
  }
  if (trunk->AmountCargo() == 0) {
    activity_ = "waiting for the decoration's end";
    Release();
    return true;
  }
  // The nearest empty spot. A spot takes its box as the player steps onto it, so the bot
  // walks on past it, and comes at it again from there when it stayed empty.
  NewDecorPos* spot = spotGoal_ ? spotGoal_->GetComponent<NewDecorPos>() : nullptr;
  if (spot && (spot->inPos || now - spotSince_ > 8)) spot = nullptr;
  if (!spot) {
    float best = std::numeric_limits<float>::max();
    for (NewDecorPos* s : engine().FindObjectsOfType<NewDecorPos>()) {
      if (s->inPos) continue;
      const float d = FlatDistance(s->transform().position(), pos);
      if (d < best) {
        best = d;
        spot = s;
      }
    }
    spotGoal_ = spot ? &spot->gameObject() : nullptr;
    spotSince_ = now;
    if (spot) {
      spotPast_ = PointPast(pos, spot->transform().position(), 1.5f);
    }
  }
  if (!spot) {
    activity_ = "waiting for the decoration's end";
    Release();
    return true;
  }
  activity_ = "placing furniture";
  if (FlatDistance(pos, spotPast_) < 0.6f) {
    spotGoal_.Reset();
    return true;
  }
  WalkTo(pos, spotPast_);
  return true;
}

bool AutoplayBot::HouseOffered(double now) {
  GameManager* gm = GameManager::Instance();
  HouseOffer* offer = gm ? gm->houseOffer.Get() : nullptr;
  if (!offer || !offer->popUp || !offer->popUp->activeInHierarchy()) return false;
  activity_ = "going to the house";
  if (Button* b = offer->goButton.Get(); panel_kit::Tappable(b))
    Tap(panel_kit::ScreenCenter(b), now);
  else
    Release();
  return true;
}

namespace {
// The first button under a panel the bot can tap now, or null.
Button* HouseButtonOf(const Ref<GameObject>& panel) {
  GameObject* p = panel.Get();
  if (!p || !p->activeInHierarchy()) return nullptr;
  Button* b = p->GetComponentInChildren<Button>();
  return panel_kit::Tappable(b) ? b : nullptr;
}
}  // namespace

bool AutoplayBot::House(const Vec3& pos, double now) {
  if (!engine().Get<LevelFlow>().IsInHouseScene()) {
    leavingHouse_ = false;
    houseStep_ = -1;
    return false;
  }
  HouseManager* house = HouseManager::Instance();
  GameManager* gm = GameManager::Instance();
  Trunk* trunk = gm && gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
  LevelLoader* loader = LevelLoader::Instance();
  if (!house || !trunk || (loader && loader->IsLoading())) {
    Release();
    activity_ = "waiting";
    return true;
  }
  RoomManager* room = nullptr;
  for (const Ref<RoomManager>& r : house->Rooms)
    if (r && r->Step() >= RoomStep::Unlocked && r->Step() < RoomStep::Done) {
      room = r.Get();
      break;
    }
  if (room && static_cast<int>(room->Step()) != houseStep_) {
    houseStep_ = static_cast<int>(room->Step());
    houseStepSince_ = now;
  }
  // A step that does not move on for long (the furniture before its boxes can be carried) is
  // left for a later visit.
  if (room && now - houseStepSince_ > 90) leavingHouse_ = true;
  if (!room || leavingHouse_) {
    activity_ = "leaving the house";
    if (HouseExitTrigger* exit = engine().FindObjectOfType<HouseExitTrigger>()) WalkTo(pos, exit->transform().position());
    return true;
  }
  const Vec3 centre = room->transform().position();
  // Into the room through its door: back out to the path first when standing in another.
  if (!room->PlayerInside()) {
    activity_ = "walking to a room";
    const float doorZ = centre.z - room->halfSize.y - 1.5f;
    if (pos.z > doorZ + 1.f && std::abs(pos.x - centre.x) > 1.f)
      WalkTo(pos, Vec3(pos.x, pos.y, doorZ));
    else if (std::abs(pos.x - centre.x) > 0.8f && pos.z < centre.z - room->halfSize.y)
      WalkTo(pos, Vec3(centre.x, pos.y, doorZ));
    else
      WalkTo(pos, centre);
    return true;
  }
  auto tapOr = [&](Button* b, const char* what) {
    activity_ = what;
    if (b) {
      Tap(panel_kit::ScreenCenter(b), now);
      return;
    }
    if (FlatDistance(pos, centre) > 1.5f) WalkTo(pos, centre);
    else Release();
  };
  switch (room->Step()) {
    case RoomStep::Unlocked: tapOr(room->PlayerInside() ? HouseButtonOf(room->UI_Start_holder) : nullptr, "opening a room"); return true;
    case RoomStep::FloorChoice:
      tapOr(room->PlayerInside() ? HouseButtonOf(room->UI_Floor_Options_holder) : nullptr, "choosing a floor");
      return true;
    case RoomStep::Scraping:
      // The room's junk is scraped as a wreck in the yard is; its frags fly on into the can.
      ScrapeAndCollect(pos, now);
      if (std::string_view(activity_) == "scraping" || std::string_view(activity_) == "collecting")
        activity_ = "clearing the room";
      return true;
    case RoomStep::Tiling: {
      FragsBox* box = room->frag_box.Get();
      if (!box) return false;
      if (trunk->AmountCargo() > 0) {
        if (trunk->IsBusy() || box->giving()) {
          activity_ = "taking tiles";
          Release();
          return true;
        }
        Frag* slot = slotGoal_ ? slotGoal_->GetComponent<Frag>() : nullptr;
        if (slot && (slot->inPlace || now - slotSince_ > 6)) slot = nullptr;
        if (!slot) {
          float best = std::numeric_limits<float>::max();
          for (const Ref<RenovationFragManager>& g : box->fragPointManager)
            if (g)
              for (Frag* f : g->Slots()) {
                const float d = FlatDistance(f->transform().position(), pos);
                if (!f->inPlace && d < best && d > 0.5f) {
                  best = d;
                  slot = f;
                }
              }
          slotGoal_ = slot ? &slot->gameObject() : nullptr;
          slotSince_ = now;
          if (slot) {
            slotPast_ = PointPast(pos, slot->transform().position(), 2.2f);
          }
        }
        activity_ = "laying the floor";
        if (!slot || FlatDistance(pos, slotPast_) < 0.6f) {
          slotGoal_.Reset();
          return true;
        }
        WalkTo(pos, slotPast_);
        return true;
      }
      activity_ = "walking to the floor's box";
      const float d = FlatDistance(box->transform().position(), pos);
      if (d < 0.8f) {
        if (!StepOutIfStuck(pos, box->transform().position(), !box->giving(), now)) Release();
        return true;
      }
      WalkTo(pos, box->transform().position());
      return true;
    }
    case RoomStep::Furniture: {
      if (DecorPlaceHolder* open = room->OpenHolder()) {
        tapOr(room->PlayerInside() ? HouseButtonOf(open->UI_Buttons_Holder) : nullptr, "choosing furniture");
        return true;
      }
      activity_ = "placing furniture";
      for (const Ref<DecorPlaceHolder>& h : room->decorPlaceHolders) {
        NewDecorPos* spot = h ? h->Spot() : nullptr;
        if (!spot || spot->inPos) continue;
        NewDecorItem* item = h->item_holder.Get();
        if (trunk->AmountCargo() == 0) {
          // The box still lies where the chooser made it: walk into it.
          spotGoal_.Reset();
          if (item) WalkTo(pos, item->transform().position());
          else Release();
          return true;
        }
        // With the box in the trunk, over the spot and on past it: a spot takes its box as
        // the player steps on, so one crossed while the trunk was busy is crossed again.
        if (spotGoal_.Get() != &spot->gameObject() || FlatDistance(pos, spotPast_) < 0.6f || now - spotSince_ > 8) {
          spotGoal_ = &spot->gameObject();
          spotSince_ = now;
          spotPast_ = PointPast(pos, spot->transform().position(), 1.5f);
        }
        WalkTo(pos, spotPast_);
        return true;
      }
      Release();
      return true;
    }
    default: return false;
  }
}

void AutoplayBot::Steer(const Vec3& worldDir) {
  // The stick maps screen right to world +X and screen up to world +Z.
  Input& in = engine().Get<Input>();
  const auto& screen = in.screen();
  const float reach = 0.2f * static_cast<float>(std::min(screen.width, screen.height));
  if (down_ && ++framesDown_ > 2) {
    // A held press the stick lost (it was hidden while the scene changed) steers nothing:
    // lift the finger and put it down again.
    Joystick_02* stick = engine().FindSingle<Joystick_02>();
    if (stick && !stick->pressed()) {
      Release();
      return;
    }
  }
  if (!down_) {
    anchor_ = Vec2(screen.width * 0.5f, screen.height * 0.3f);
    if (!watchOnly) in.QueuePointerDown(0, anchor_);
    down_ = true;
    framesDown_ = 0;
  }
  if (!watchOnly) in.QueuePointerMove(anchor_ + Vec2(worldDir.x, worldDir.z) * reach);
}

void AutoplayBot::Release() {
  if (!down_) return;
  Input& in = engine().Get<Input>();
  if (!watchOnly) in.QueuePointerUp(0, in.mousePosition());
  down_ = false;
}

}  // namespace junk::app
