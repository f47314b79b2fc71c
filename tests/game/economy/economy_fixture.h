// A sell place for the economy tests: the game coordinator, a merchant with its receiving
// storage, three pile places and a coin template, a walker carrying a real trunk, and gems.
#pragma once
#include "engine/store/prefs.h"
#include "game/coordinator/game_manager.h"
#include "game/economy/gem.h"
#include "game/economy/merchant.h"
#include "game/economy/merchant_storage.h"
#include "game/economy/money3d.h"
#include "game/economy/money_collect_text.h"
#include "game/prefabs/level_prefabs.h"
#include "tests/game/storage/storage_fixture.h"

namespace junk::test {

/// Whatever carries a storage into the sell place: a walking body with a trunk on its back.
class Carrier : public Component, public IGameActor {
 public:
  Ref<FragStorage> storage;
  FragStorage* Storage() const override { return storage.Get(); }
  Transform* CameraTarget() override { return &transform(); }
  Transform* ActorTransform() override { return &transform(); }
  void Reposition(const Vec3& v) override { transform().setPosition(v); }
};

class EconomyTest : public StorageTest {
 protected:
  void SetUp() override {
    gm = Make("GameManager")->AddComponent<GameManager>();
    Frames(1);  // currencies exist from the first frame on
  }

  /// The merchant at `pos` with a 4 m trigger, pile places 4 m to its right, ahead and behind,
  /// and a coin template; prices 25, 40, 60 for levels 1-3.
  Merchant* MakeMerchant(const Vec3& pos = Vec3(0)) {
    Merchant* m = nullptr;
    E().Batch([&] {
      auto* go = Make("Merchant");
      go->setLayer(GameLayers::kZone);
      go->transform().setPosition(pos);
      auto* box = go->AddComponent<BoxCollider>();
      box->setIsTrigger(true);
      box->setSize(Vec3(4, 4, 4));
      auto* st = Make("Storage", &go->transform());
      auto* c = Make("Stack", &st->transform());
      c->transform().setLocalPosition(Vec3(0, 1, 0));
      auto* ms = st->AddComponent<MerchantStorage>();
      ms->container = c;
      m = go->AddComponent<Merchant>();
      m->storage = ms;
      m->moneyPriceInLevel = {25, 40, 60};
      m->moneyGroupPos = {Vec3(4, 0, 0), Vec3(0, 0, 8), Vec3(0, 0, -8)};
      m->Coin = MakeCoinTemplate();
    });
    return m;
  }

  /// The game's coin template, put away.
  GameObject* MakeCoinTemplate() {
    GameObject* go = prefabs::CoinTemplate(E(), nullptr);
    go->SetActive(false);
    return go;
  }

  /// A coin lying ready to be taken at `pos`.
  Money3D* MakeReadyCoin(const Vec3& pos, float price) {
    GameObject* tmpl = MakeCoinTemplate();
    GameObject* go = E().Instantiate(*tmpl, pos, QuatIdentity());
    go->SetActive(true);
    auto* m = go->GetComponent<Money3D>();
    m->SetPrise(price);
    m->ActivatePhysics();
    return m;
  }

  /// A walking body on the Actor layer, tagged "Player", with a trunk on its back.
  Carrier* MakeCarrier(const Vec3& pos) {
    Carrier* c = nullptr;
    E().Batch([&] {
      auto* go = Make("Walker");
      go->setTag("Player");
      go->setLayer(GameLayers::kActor);
      go->transform().setPosition(pos);
      go->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->setRadius(0.4f);
      cap->setHeight(1.8f);
      cap->setCenter(Vec3(0, 0.9f, 0));
      c = go->AddComponent<Carrier>();
    });
    Trunk* t = MakeTrunk(pos + Vec3(0, 0, -1));
    t->transform().SetParent(&c->transform());
    t->MaxCargo = 1000;
    c->storage = t;
    return c;
  }

  Trunk* TrunkOf(Carrier& c) { return static_cast<Trunk*>(c.storage.Get()); }

  /// Fills `s` with `n` money frags of ids from `firstId`, each recorded as carried.
  void FillWithIds(FragStorage& s, int n, int firstId) {
    for (int i = 0; i < n; ++i) {
      Frag* f = MakeGroundFrag(Vec3(50, 0, 50), firstId + i);
      FragSaveLoad::AddData(f->CreateData(FragSaveState::inBag));
      f->OnTake();
      f->transform().SetParent(s.Container());
      s.AddFrag(f);
    }
  }

  /// Runs frames until `done` holds, at most `seconds`.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  std::vector<Money3D*> Coins() { return E().FindObjectsOfType<Money3D>(); }

  GameManager* gm = nullptr;
};

}  // namespace junk::test
