// The money loop through the shipped content and a finger on the joystick: a loaded trunk
// walked into the merchant is sold, coins pile up, and walking over them credits exactly the
// coins taken.
#include <gtest/gtest.h>

#include "game/core/run_stats.h"
#include "game/economy/merchant.h"
#include "game/economy/money3d.h"
#include "game/storage/frag.h"
#include "game/storage/frag_storage.h"
#include "tests/game/levels/shipped_game.h"

namespace junk::test {
namespace {

class MoneyLoop : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    merchant = E().FindObjectOfType<Merchant>();
    ASSERT_NE(merchant, nullptr);
  }

  /// Holds a drag toward `to` for `seconds`.
  void Walk(const Vec3& to, float seconds) {
    const Vec2 anchor = Anchor();
    E().Get<ScriptedInput>().Play().Finger(0).Press(anchor).DragTo(anchor + DragToward(to) * 150.f, 0.1f).Wait(seconds).Release();
    E().StepSeconds(seconds + 0.3f);
  }

  Merchant* merchant = nullptr;
};

TEST_F(MoneyLoop, ASoldTrunkPilesCoinsAndTakenCoinsAreCreditedExactly) {
  // A trunk loaded with money frags of the level (taken off the cars as a scrape would).
  FragStorage* trunk = gm->GetActorStorage();
  ASSERT_NE(trunk, nullptr);
  int loaded = 0;
  for (Frag* f : E().FindObjectsOfType<Frag>()) {
    if (loaded == 12) break;
    if (f->WillRemoved() || !f->Manager()) continue;
    f->OnTake();
    f->transform().SetParent(&trunk->transform());
    trunk->AddFrag(f);
    ++loaded;
  }
  ASSERT_EQ(trunk->AmountCargo(), 12);

  const Vec3 sellPlace = merchant->transform().position();
  for (int i = 0; i < 4 && trunk->AmountCargo() > 0; ++i) Walk(sellPlace, 1.f);
  E().StepSeconds(8.f);  // the frags fly over and are sold
  EXPECT_EQ(trunk->AmountCargo(), 0);
  EXPECT_EQ(E().Get<RunStats>().fragsSold, 12);
  ASSERT_EQ(merchant->Money3DCount(), 3) << "a coin every fourth sold frag";

  float taken = 0;
  std::vector<ScopedConnection> conns;
  for (auto& r : merchant->money3DList)
    if (Money3D* m = r.Get()) conns.emplace_back(m->Taken.Subscribe([&taken](Money3D* c) { taken += c->price; }));
  const float before = gm->MoneyBalance();
  // Walk over the pile.
  for (auto& r : std::vector<Ref<Money3D>>(merchant->money3DList.begin(), merchant->money3DList.end()))
    if (Money3D* m = r.Get()) Walk(m->transform().position(), 0.6f);
  E().StepSeconds(2.f);
  EXPECT_GT(taken, 0.f) << "at least one coin was walked over";
  EXPECT_FLOAT_EQ(gm->MoneyBalance() - before, taken);
}

}  // namespace
}  // namespace junk::test
