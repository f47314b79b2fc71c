// The left-frags pile in the shipped first level, paid out through the coordinator: its coins
// go down beside it once, however often the offer is answered, and the pile is forgotten in
// the same commit.
#include <gtest/gtest.h>

#include "game/collectors/collector_left_frags.h"
#include "game/economy/merchant.h"
#include "game/services/ads.h"
#include "tests/game/levels/shipped_game.h"

namespace junk::test {
namespace {

using LeftFragsPayout = ShippedGame;

TEST_F(LeftFragsPayout, APileOfferAnsweredTwiceSpawnsItsCoinsOnce) {
  CollectorLeftFrags* pile = gm->collectorLeftFrags.Get();
  ASSERT_NE(pile, nullptr) << "the level places a left-frags pile";
  Merchant* merchant = gm->merchant.Get();
  ASSERT_NE(merchant, nullptr);
  keys::FrgasCount.Set(40);
  keys::MonryCountCollect.Set(10);
  pile->Load();
  ASSERT_TRUE(pile->gameObject().activeSelf());
  const int coinsBefore = merchant->Money3DCount();
  ASSERT_TRUE(Ads::IsRewardLoaded());

  for (int answer = 0; answer < 2; ++answer) {
    gm->ShowBehindRV(false);
    E().StepSeconds(45.f);
  }
  EXPECT_EQ(merchant->Money3DCount() - coinsBefore, 10);
  EXPECT_FALSE(pile->gameObject().activeSelf());
  EXPECT_EQ(keys::FrgasCount.Get(), 0);
  EXPECT_EQ(keys::MonryCountCollect.Get(), 0);
}

}  // namespace
}  // namespace junk::test
