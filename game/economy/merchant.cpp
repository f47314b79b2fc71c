// The merchant: selling a storage's load, coins onto the pile, ground money, the well-done
// shot and leaving.
#include "game/economy/merchant.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/camera/camera_rig.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "game/core/debug_labels.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/core/run_stats.h"
#include "game/economy/merchant_storage.h"
#include "game/economy/money3d.h"
#include "game/player/camera_controller.h"
#include "game/services/sound.h"
#include "game/storage/cart_storage.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/storage/trunk.h"
#include "game/util/fx_bursts.h"

namespace junk {

namespace {
// Levels past the authored ones get generated prices.
constexpr int kAuthoredLevels = 9;
}  // namespace

// Beyond the authored levels the two terms add up to 9800 * level - 9650, the whole level's money.
// Dividing by the frags and multiplying by FragEqualsMoney gives one coin's worth: level 10 with
// 400 frags has 45750 + 42600 = 88350, so a coin is worth 88350 / 400 * 4 = 883.5. Without frags
// the result is 0, which also avoids dividing by zero.
float Merchant::CycleMoneyPrice(int level, int startFragsCount) {
  if (startFragsCount <= 0) return 0;
  // In double: level * 5000 leaves int range before level 430 000.
  const double lv = std::max(level, 1);
  const double total = (lv * 5000 - 4250) + (lv * 4800 - 5400);
  return static_cast<float>(total / startFragsCount * FragEqualsMoney);
}

void Merchant::OnEnable() {
  enoughConn_ = engine().Get<LevelFlow>().OnEnoughtFragScrap.Subscribe([this] { OnEnoughtFragScrap(); });
}

void Merchant::OnDisable() { enoughConn_.Disconnect(); }

void Merchant::Start() {
  // The look of the customer waiting at this level's road-map point; a value that names no
  // look (a damaged setting) gets the first one.
  int look = keys::CustomerThis.Get();
  if (look < 0 || static_cast<size_t>(look) >= customerModels.size()) look = 0;
  if (!customerModels.empty()) {
    if (GameObject* model = customerModels[static_cast<size_t>(look)].Get()) {
      Transform* place = customerPlace ? &customerPlace->transform() : &transform();
      if (GameObject* copy = engine().Instantiate(*model, place)) copy->SetActive(true);
    }
  }

  // Levels 1 to 9 read the authored table, later ones the formula. An empty table leaves
  // moneyPrice as it was. With five entries, level 7 clamps index 6 to 4 and takes the last price.
  const int level = engine().Get<LevelFlow>().Level();
  if (level > kAuthoredLevels) {
    moneyPrice = CycleMoneyPrice(level, engine().Get<LevelFlow>().startFragsCount);
  } else if (!moneyPriceInLevel.empty()) {
    // A level past a short price table sells at the table's last price.
    const size_t i = static_cast<size_t>(std::clamp(level - 1, 0, static_cast<int>(moneyPriceInLevel.size()) - 1));
    moneyPrice = moneyPriceInLevel[i];
  }
  DebugLabels& labels = engine().Get<DebugLabels>();
  labels.Set("fragCountInLevelText", std::to_string(engine().Get<LevelFlow>().startFragsCount));
  // The total is worked out here a second time for the label, so a change to the formula in
  // CycleMoneyPrice has to be made here too.
  if (level > kAuthoredLevels) {
    const double lv = std::max(level, 1);
    labels.Set("totalMoneyPriceText", std::to_string(static_cast<long long>((lv * 5000 - 4250) + (lv * 4800 - 5400))));
  }
  labels.Set("money3DPriceText", std::to_string(moneyPrice));
}

// The flag is set at once, not when the delayed call runs, so a second call within the 0.1 s is
// ignored as well and the price can't be multiplied twice.
void Merchant::SetCoeffPrice(float priceCoeff) {
  if (isCeoffSet) return;
  isCeoffSet = true;
  Tweens::DelayedCall(0.1f, [this, priceCoeff] { moneyPrice *= priceCoeff; }).SetTarget(this);
}

// Selling ------------------------------------------------------------------------------------

void Merchant::OnTriggerEnter(Collider& other) {
  if (auto* holder = other.gameObject().GetComponent<IStorageHolder>()) TriggerEnterStorage(*holder);
}

void Merchant::TriggerEnterStorage(IStorageHolder& holder) {
  FragStorage* seller = holder.Storage();
  MerchantStorage* receiver = storage.Get();
  if (!seller || !receiver || seller == receiver) return;
  // A cart hands its whole load over at once; everyone else paces the flights.
  const bool cart = dynamic_cast<const CartStorage*>(seller) != nullptr;
  const auto sendType = cart ? FragStorage::ItemSendType::Instant : FragStorage::ItemSendType::Sequental;
  // A trunk is tested for emptiness through its own count, other sellers through AmountCargo. Zero
  // returns before the grid, the handlers or the pile place are touched.
  const auto* trunk = dynamic_cast<const Trunk*>(seller);
  const int load = trunk ? trunk->AmountCargoWithMinCart() : seller->AmountCargo();
  if (load == 0) return;

  CalculateMoneyBounds(seller->AmountCargo());
  // A seller coming back before its last sale was wrapped up gets one set of handlers.
  Forget(seller);
  // The Sale owns both subscriptions, so erasing it from sales_ ends them. They are made before
  // the send starts, so that no landing or finish goes unheard.
  auto sale = std::make_unique<Sale>();
  sale->seller = seller;
  sale->landed = seller->EachDropAnimEnded.Subscribe([this](Frag* f) { OnEachDropAnimEnded(f); });
  sale->finished = seller->DropAnimFinished.Subscribe([this](FragStorage* s) { OnStorageDropFinish(s); });
  sales_.push_back(std::move(sale));
  CalculateMoneyPlace();
  seller->SendAllToAnotherStorage(receiver, sendType);
}

// Besides the given seller's entry, this sweeps out sales whose seller no longer exists.
void Merchant::Forget(FragStorage* seller) {
  std::erase_if(sales_, [seller](const std::unique_ptr<Sale>& s) { return !s->seller || s->seller.Get() == seller; });
}

void Merchant::OnEachDropAnimEnded(Frag* frag) {
  if (!frag) return;
  MerchantStorage* receiver = storage.Get();
  if (frag->WillRemoved()) {
    // A frag that gives no money was never counted in the level: it just goes.
    if (receiver) receiver->RemoveFrag(frag);
    engine().Destroy(&frag->gameObject());
    return;
  }
  engine().Get<LevelFlow>().OnRemoveFrag();
  if (receiver) receiver->RemoveFrag(frag);
  engine().Destroy(&frag->gameObject());
  FragSaveLoad::UpdateData(frag->CreateData(FragSaveState::delete_));
  if (RunStats* stats = engine().Find<RunStats>()) ++stats->fragsSold;
  Sound::Play(SoundMoment::Sale);
  MoneySpown();
}

// Forget would drop the very connection whose event is being raised, so the clean-up waits 0.1 s.
// The cursor and moneyCount go back to zero together because AdvanceCursor steers by moneyCount.
// soldCount is kept: after 6 sold frags, the 2 left over count toward the next coin.
void Merchant::OnStorageDropFinish(FragStorage* seller) {
  Ref<FragStorage> which = seller;
  Tweens::DelayedCall(0.1f, [this, which] {
    if (FragStorage* s = which.Get()) Forget(s);
    moneyCount = 0;
    x = y = z = 0;
  }).SetTarget(this);
}

// Coins -------------------------------------------------------------------------------------

void Merchant::CalculateMoneyBounds(int fragCount) {
  // Whole coins only: 100 frags make 25 coins, which falls under 27 and gives a pile 3 coins wide.
  const int coins = fragCount / FragEqualsMoney;
  if (coins < 8)
    moneyTownX = 2;
  else if (coins < 27)
    moneyTownX = 3;
  else if (coins < 64)
    moneyTownX = 4;
  else if (coins < 216)
    moneyTownX = 5;
  else if (coins < 343)
    moneyTownX = 6;
  else if (coins < 512)
    moneyTownX = 7;
  else if (coins < 719)
    moneyTownX = 8;
  else
    moneyTownX = 9;
  // The depth is the width divided by 1.5 and cut to a whole number: 2 gives 1, 3 gives 2, 9 gives
  // 6. It never drops below 1, as the width is at least 2.
  moneyTownZ = static_cast<int>(static_cast<float>(moneyTownX) / 1.5f);
}

// Each candidate is probed by a box cast straight down from 10 units above it, against moneyLayer
// only. The first miss counts as free. With no candidates, PilePlace falls back to the merchant's
// own position.
void Merchant::CalculateMoneyPlace() {
  if (moneyGroupPos.empty()) {
    moneyGroupPastPosIndex = 0;
    return;
  }
  const Vec3 here = transform().position();
  for (size_t i = 0; i < moneyGroupPos.size(); ++i) {
    const Vec3 from = here + moneyGroupPos[i] + Vec3(0, 10, 0);
    if (!Physics::BoxCast(from, Vec3(2, 2, 2), Vec3(0, -1, 0), QuatIdentity(), 1000.f, moneyLayer)) {
      moneyGroupPastPosIndex = static_cast<int>(i);
      return;
    }
  }
  // Every place holds coins: the last pile grows.
  moneyGroupPastPosIndex = static_cast<int>(moneyGroupPos.size()) - 1;
}

Vec3 Merchant::PilePlace() const {
  if (moneyGroupPos.empty()) return transform().position();
  const size_t i = static_cast<size_t>(std::clamp(moneyGroupPastPosIndex, 0, static_cast<int>(moneyGroupPos.size()) - 1));
  return transform().position() + moneyGroupPos[i];
}

// Moves the cursor to the slot after the one just used, so it must run after moneyCount is raised
// and after x, y, z are read. In a grid 3 wide and 2 deep, coins 1 and 2 step x, coin 3 starts a
// new row in z, and coin 6 starts a new layer in y. The layer is tested first because the end of a
// layer is also the end of a row.
void Merchant::AdvanceCursor() {
  const int perLayer = std::max(1, moneyTownX * moneyTownZ);
  const int perRow = std::max(1, moneyTownX);
  if (moneyCount % perLayer == 0) {
    y += 0.4f;
    x = 0;
    z = 0;
  } else if (moneyCount % perRow != 0) {
    x += 0.75f;
  } else {
    z += 1.1f;
    x = 0;
  }
}

// Gives each coin a small random turn so a pile doesn't look stamped out. The copy is switched on
// here because the template is kept inactive. Null means there is no template or the copy failed.
GameObject* Merchant::MakeCoin(const Vec3& pos) {
  GameObject* tmpl = Coin.Get();
  if (!tmpl) return nullptr;
  const Quat yaw = Euler(Vec3(0, static_cast<float>(Random::Range(-20, 20)), 0));
  GameObject* coin = engine().Instantiate(*tmpl, pos, yaw);
  if (!coin) return nullptr;
  coin->SetActive(true);
  return coin;
}

void Merchant::MoneySpown() {
  soldCount += 1;
  if (soldCount % FragEqualsMoney != 0) return;
  moneyCount += 1;
  // The slot is read before the cursor moves on. If no coin can be made, the slot is still used up
  // and stays empty.
  const Vec3 target = PilePlace() + Vec3(x, y, z);
  AdvanceCursor();
  GameObject* coin = MakeCoin(transform().position() + Vec3(0, 3, 0));
  Money3D* money = coin ? coin->GetComponent<Money3D>() : nullptr;
  if (!money) return;
  engine().Get<FxBursts>().CoinBurst(transform().position() + Vec3(0, 3, 0));
  money->SetPrise(moneyPrice);
  money3DList.emplace_back(money);
  // The handler lives as long as the coin's event, so it holds the merchant by Ref and does
  // nothing once the merchant is gone.
  money->Taken.SubscribeForever([self = Ref<Merchant>(this)](Money3D* m) {
    if (self) self->Money3D_Taken(m);
  });
  Tweens::Move(coin->transform(), target, 1.f);
  Ref<Money3D> ref = money;
  // The flight takes 1 s and physics comes on at 1.3 s; turned on earlier, the rigid body would
  // work against the move.
  Tweens::DelayedCall(1.3f, [this, ref] {
    if (ref) ActivateMoneyPhysics(ref.Get());
  }).SetTarget(coin);
}

void Merchant::ActivateMoneyPhysics(Money3D* money3D) {
  if (money3D) money3D->ActivatePhysics();
}

void Merchant::Money3D_Taken(Money3D* money) {
  std::erase_if(money3DList, [money](const Ref<Money3D>& m) { return !m || m.Get() == money; });
  // The coin is destroyed right after this; its event (and our handler on it) goes with it.
}

// Multiplying by FragEqualsMoney turns coins back into the frag count the grid sizing expects: 10
// coins become 40 frags, then 10 coins again, 3 wide. These coins appear in their slots without a
// flight, so physics is turned on at once. The cursor is shared with sales and is left at zero for
// the next one.
void Merchant::SpownMoneyGroup(int count, const Vec3& pos) {
  if (count <= 0) return;
  CalculateMoneyBounds(count * FragEqualsMoney);
  for (int i = 0; i < count; ++i) {
    moneyCount += 1;
    GameObject* coin = MakeCoin(pos + Vec3(x, y, z));
    AdvanceCursor();
    Money3D* money = coin ? coin->GetComponent<Money3D>() : nullptr;
    if (!money) continue;
    money->SetPrise(moneyPrice);
    // Listed like sale coins, so they are saved again if the player leaves them lying.
    money3DList.emplace_back(money);
    money->Taken.SubscribeForever([self = Ref<Merchant>(this)](Money3D* m) {
    if (self) self->Money3D_Taken(m);
  });
    ActivateMoneyPhysics(money);
  }
  x = y = z = 0;
  moneyCount = 0;
}

// Position and coin value are read when the delayed call runs, not when LoadMoney is called. The
// first pile place is used without testing whether it is free.
void Merchant::LoadMoney(int count) {
  if (count <= 0) return;
  Tweens::DelayedCall(0.1f, [this, count] {
    const Vec3 first = moneyGroupPos.empty() ? Vec3(0, 0, 0) : moneyGroupPos[0];
    SpownMoneyGroup(count, transform().position() + first);
  }).SetTarget(this);
}

// Destroying a coin this way doesn't raise Taken, so the list has to be cleared by hand.
void Merchant::DestroyMoney3D() {
  for (Ref<Money3D>& m : money3DList)
    if (m) engine().Destroy(&m->gameObject());
  money3DList.clear();
}

// Level moments -------------------------------------------------------------------------------

void Merchant::OnEnoughtFragScrap() {
  if (WellDoneCloud* cloud = wellDoneCloud.Get()) cloud->ShowCloud();
  CameraController* cam = CameraController::Instance();
  VirtualCamera* shot = virtualCamera.Get();
  if (!cam || !shot) return;
  cam->ActivateVCamera(shot, true, 0.5f);
  Ref<VirtualCamera> shotRef = shot;
  // Five seconds on, the controller is looked up afresh and the shot is checked through its Ref,
  // since either may have gone in the meantime.
  Tweens::DelayedCall(5.f, [shotRef] {
    CameraController* c = CameraController::Instance();
    if (c && shotRef) c->ActivateVCamera(shotRef.Get(), false, 0.5f);
  }).SetTarget(this);
}

void Merchant::Hid() {
  for (Ref<SpriteRenderer>& r : sellRend) {
    SpriteRenderer* sprite = r.Get();
    if (!sprite) continue;
    Tweens::FadeAlpha([sprite] { return sprite->color; }, [sprite](const Color& c) { sprite->color = c; }, 0.f, 0.5f)
        .SetTarget(sprite);
  }
  Ref<Animator> anim = animator;
  // The turn lasts 0.3 s and the move below is delayed by the same 0.3 s, so the merchant turns
  // first and then walks.
  Tweens::Rotate(transform(), Vec3(0, -90, 0), 0.3f).OnComplete([anim] {
    if (anim) anim->Play("Walking");
  });
  Tweens::Move(transform(), transform().position() + Vec3(-20, 0, 0), 3.f).SetDelay(0.3f);
  Ref<GameObject> self = &gameObject();
  Tweens::DelayedCall(0.5f, [self] {
    if (self) self->SetActive(false);
  }).SetTarget(this);
}

}  // namespace junk
