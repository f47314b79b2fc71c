// Watched transforms: what queues them on the engine's moved list, what does not, and that the
// list never hands out an object that was freed.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

class WatchTest : public EngineTest {
 protected:
  // Starts from an empty vector, so the result holds just what the engine hands over in this call.
  // Taking also empties the engine's list, and tests call it without using the result to drop
  // earlier entries.
  std::vector<Transform*> Take() {
    std::vector<Transform*> out;
    E().TakeMovedWatched(out);
    return out;
  }
};

/// A watched leaf two levels down, with the list emptied: each case makes one change.
struct Tree {
  GameObject* root;
  GameObject* mid;
  GameObject* leaf;
};

// One row of the table below: a single change to the tree and whether it must put the leaf on the
// list.
struct Change {
  const char* name;
  std::function<void(Tree&)> apply;
  bool queuesLeaf;
  // GoogleTest finds this overload through argument-dependent lookup and prints the row's name
  // instead of the raw bytes of the struct.
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class WatchChanges : public WatchTest, public ::testing::WithParamInterface<Change> {};

TEST_P(WatchChanges, QueueTheWatchedLeafOnlyWhenItsPoseOrLayerMayChange) {
  Tree t;
  t.root = Make("root");
  t.mid = Make("mid", &t.root->transform());
  t.leaf = Make("leaf", &t.mid->transform());
  t.leaf->transform().SetWatched(true);
  // Also clears the entry made by `SetWatched`, so that whatever is taken later comes from the
  // change under test.
  ASSERT_EQ(Take(), std::vector<Transform*>{&t.leaf->transform()}) << "watching queues once at once";

  GetParam().apply(t);
  std::vector<Transform*> moved = Take();
  if (GetParam().queuesLeaf)
    EXPECT_EQ(moved, std::vector<Transform*>{&t.leaf->transform()});
  else
    EXPECT_TRUE(moved.empty());
  EXPECT_TRUE(Take().empty()) << "taking empties the list";
}

// Rows marked true alter the leaf's own pose or layer, or the pose of something above it. The
// false rows are near misses: setting layer 0 on an object that already has it, changing only the
// parent's layer, which children do not inherit, reading the pose, and moving a sibling. Row names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchChanges,
    ::testing::Values(
        Change{"OwnPosition", [](Tree& t) { t.leaf->transform().setLocalPosition({1, 0, 0}); }, true},
        Change{"OwnRotation", [](Tree& t) { t.leaf->transform().setRotation(Euler(0, 30, 0)); }, true},
        Change{"OwnScale", [](Tree& t) { t.leaf->transform().setLocalScale({2, 2, 2}); }, true},
        Change{"GrandparentMoves", [](Tree& t) { t.root->transform().setPosition({0, 5, 0}); }, true},
        Change{"ParentMovesTwice",
               [](Tree& t) {
                 // Two moves before one take must still give a single entry.
                 t.mid->transform().setPosition({0, 5, 0});
                 t.mid->transform().setPosition({0, 6, 0});
               },
               true},
        Change{"Reparented", [](Tree& t) { t.leaf->transform().SetParent(&t.root->transform()); }, true},
        Change{"AncestorReparented", [](Tree& t) { t.mid->transform().SetParent(nullptr); }, true},
        Change{"OwnLayer", [](Tree& t) { t.leaf->setLayer(8); }, true},
        Change{"LayerSetFromTheRoot", [](Tree& t) { t.root->SetLayerRecursively(8); }, true},
        Change{"SameLayerAgain", [](Tree& t) { t.leaf->setLayer(0); }, false},
        Change{"ParentLayerOnly", [](Tree& t) { t.mid->setLayer(8); }, false},
        Change{"PoseOnlyRead", [](Tree& t) { (void)t.leaf->transform().position(); }, false},
        Change{"SiblingMoves",
               [](Tree& t) { t.root->engine().CreateObject("sib", &t.mid->transform())->transform().setPosition({1, 1, 1}); },
               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchTest, EachTransformIsQueuedOnceInTheOrderItMoved) {
  Transform& a = Make("a")->transform();
  Transform& b = Make("b")->transform();
  Transform& idle = Make("idle")->transform();
  a.SetWatched(true);
  b.SetWatched(true);
  idle.SetWatched(true);
  // Drops the three entries that `SetWatched` made, or `idle` would be on the list without having
  // moved.
  Take();
  b.setPosition({1, 0, 0});
  a.setPosition({1, 0, 0});
  b.setPosition({2, 0, 0});
  a.gameObject().setLayer(3);
  // `b` keeps the place of its first move although it moved again after `a`. The layer change adds
  // no second entry for `a`, because pose and layer changes share the same list.
  EXPECT_EQ(Take(), (std::vector<Transform*>{&b, &a}));
}

TEST_F(WatchTest, ParentMovesBetweenTakesWithoutAnyoneReadingThePose) {
  // The walk stops at nodes that are already dirty; the leaf must still be queued every time.
  Transform& p = Make("p")->transform();
  // Not watched itself. It stands between the moved parent and the watched leaf, so the change has
  // to pass through it.
  Transform& c = Make("c", &p)->transform();
  Transform& d = Make("d", &c)->transform();
  d.SetWatched(true);
  for (int i = 1; i <= 3; ++i) {
    // In the first pass this removes the entry made by `SetWatched`. In later passes the list is
    // already empty.
    Take();
    p.setPosition({static_cast<float>(i), 0, 0});
    EXPECT_EQ(Take(), std::vector<Transform*>{&d}) << "move " << i;
  }
}

TEST_F(WatchTest, WatchersAreCountedAndUnwatchedTransformsStayOffTheList) {
  Transform& t = Make("t")->transform();
  t.setPosition({1, 0, 0});
  // A move made before anyone watches leaves nothing behind to be reported later.
  EXPECT_EQ(E().movedWatchedCount(), 0u);
  t.SetWatched(true);
  t.SetWatched(true);
  // Two calls to watch and one to unwatch leave a count of one, so the transform is still
  // reported.
  t.SetWatched(false);
  EXPECT_TRUE(t.watched()) << "one watcher is left";
  Take();
  t.setPosition({2, 0, 0});
  EXPECT_EQ(Take().size(), 1u);
  t.SetWatched(false);
  t.SetWatched(false);  // one too many: harmless
  // The surplus call must not push the count below zero, where a later watcher would fail to
  // switch watching back on.
  EXPECT_FALSE(t.watched());
  t.setPosition({3, 0, 0});
  EXPECT_TRUE(Take().empty());
}

TEST_F(WatchTest, FreedObjectsAreLeftOut) {
  GameObject* gone = Make("gone");
  GameObject* child = Make("child", &gone->transform());
  GameObject* later = Make("later");
  GameObject* kept = Make("kept");
  for (GameObject* g : {gone, child, later, kept}) g->transform().SetWatched(true);
  Take();
  // `gone` and `child` are both queued here, and both must be off the list once the immediate
  // destroy has freed them.
  gone->transform().setPosition({1, 0, 0});  // queues gone and child
  later->transform().setPosition({1, 0, 0});
  kept->transform().setPosition({1, 0, 0});
  E().DestroyImmediate(gone);
  E().Destroy(later);
  // The two entries are `later` and `kept`. `gone` took its child with it.
  EXPECT_EQ(Take().size(), 2u) << "a deferred destroy is still queued until the frame ends";

  // Queued again after the take, so `later` is on the list at the moment the frame frees it.
  later->transform().setPosition({2, 0, 0});
  kept->transform().setPosition({2, 0, 0});
  Frames(1);  // frees `later`
  EXPECT_EQ(Take(), std::vector<Transform*>{&kept->transform()});
}

TEST_F(WatchTest, TakenTransformsHaveTheirWorldPoseReady) {
  Transform& p = Make("p")->transform();
  Transform& c = Make("c", &p)->transform();
  c.setLocalPosition({1, 0, 0});
  c.SetWatched(true);
  Take();
  p.setPosition({0, 2, 0});
  std::vector<Transform*> moved = Take();
  ASSERT_EQ(moved.size(), 1u);
  // An exact comparison is fine here: (0, 2, 0) plus (1, 0, 0) involves only whole numbers that
  // floats hold exactly.
  EXPECT_EQ(moved[0]->position(), Vec3(1, 2, 0));
}

}  // namespace
}  // namespace junk::test
