// The start cloud with the real player walking in, and the well-done cloud's show and leave.
#include <gtest/gtest.h>

#include "game/economy/start_cloud.h"
#include "game/storage/frag_storage.h"
#include "game/ui/well_done_cloud.h"
#include "tests/game/player/player_fixture.h"

namespace junk::test {
namespace {

class CloudsTest : public PlayerTest {};

TEST_F(CloudsTest, StartCloudShowsForThePlayerAndGoesAtTheFirstDrop) {
  StartCloud* cloud = StartCloud::Create(nullptr, {20, 0, 0}, 5);
  Ref<StartCloud> ref = cloud;
  Frames(2);
  EXPECT_FALSE(cloud->isActive);
  EXPECT_EQ(cloud->rend.front()->color.a, 0) << "hidden until the player comes near";

  // A frag drop elsewhere before the player came near does not end it.
  FragStorage* trunk = player->Storage();
  ASSERT_NE(trunk, nullptr);
  trunk->DropAnimStarted(2);
  Frames(70);
  EXPECT_TRUE(ref.Valid());

  player->transform().setPosition({20, 0, 0});
  Frames(40);
  EXPECT_TRUE(cloud->isActive);
  EXPECT_NEAR(cloud->rend.front()->color.a, 1, 1e-3f);
  EXPECT_NEAR(cloud->cloud->transform().localScale().x, 1, 1e-3f);

  trunk->DropAnimStarted(3);
  Frames(30);
  EXPECT_TRUE(ref.Valid());
  Frames(35);
  EXPECT_FALSE(ref.Valid());
}

TEST_F(CloudsTest, WellDoneCloudPuffsUpCyclesItsCaptionAndLeaves) {
  WellDoneCloud* cloud = WellDoneCloud::Create(nullptr, {0, 4, 0});
  Frames(1);
  EXPECT_FALSE(cloud->gameObject().activeSelf()) << "it waits to be shown";
  cloud->ShowCloud();
  Frames(1);
  EXPECT_EQ(cloud->rend.front()->color.a, 0);
  Frames(60);  // 0.4 s real time, then the puff-up
  EXPECT_GT(cloud->rend.front()->color.a, 0.99f);
  const Color c1 = cloud->text->color;
  Frames(10);
  EXPECT_NE(cloud->text->color, c1) << "the caption cycles through its gradient";
  Frames(60 * 7);  // 7.9 s after the call it drifts away (0.5 s)
  EXPECT_TRUE(cloud->gameObject().activeSelf());
  Frames(30);
  EXPECT_FALSE(cloud->gameObject().activeSelf());
}

}  // namespace
}  // namespace junk::test
