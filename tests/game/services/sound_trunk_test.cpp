// The landing thump belongs to the trunk's own stack: the trunk also flies its load to the
// merchant, and those landings must stay quiet (the sale has its own sound).
#include <gtest/gtest.h>

#include "game/services/sound.h"
#include "tests/game/storage/storage_fixture.h"

namespace junk::test {
namespace {

class SoundTrunkTest : public StorageTest {
 protected:
  int64_t Landed() {
    Audio& a = E().Get<Audio>();
    return a.playedCount(a.IdOf(MomentSounds()[static_cast<size_t>(SoundMoment::FragLanded)].effect.name));
  }
};

TEST_F(SoundTrunkTest, AFragLandingInTheTrunkThumpsAndOneFlownToTheMerchantDoesNot) {
  E().Get<Sound>();
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  MakeGroundFrag(Vec3(5, 0.15f, 0));
  Frames(2);
  t->transform().setPosition(Vec3(5, 1, 0));
  Frames(2);
  ASSERT_EQ(t->AmountCargo(), 1);
  EXPECT_EQ(Landed(), 0) << "not while it is still in the air";
  Frames(32);  // the 0.5 s flight
  EXPECT_EQ(Landed(), 1);

  FragStorage* merchant = MakeReceiver(Vec3(10, 0, 0));
  int landedThere = 0;
  ScopedConnection c = t->EachDropAnimEnded.Subscribe([&](Frag*) { ++landedThere; });
  t->SendAllToAnotherStorage(merchant, FragStorage::ItemSendType::Instant);
  Frames(40);
  ASSERT_EQ(landedThere, 1);
  EXPECT_EQ(Landed(), 1);
}

}  // namespace
}  // namespace junk::test
