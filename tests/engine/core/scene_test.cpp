// Scene list, additive loading that completes on a later frame, and unloading.
#include <gtest/gtest.h>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Every listed scene gets a builder that creates one root object named after the scene, with a
// probe that logs under the scene's name. Tests can therefore tell from object names and log
// entries which scene was built or torn down.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    E().scenes().SetSceneList({"Main", "Level_1", "Level_2"});
    // Each builder captures `n` by value. The pointer refers to a string literal, so it stays
    // valid when the builder runs long after this loop.
    for (const char* n : {"Main", "Level_1", "Level_2"})
      E().scenes().RegisterBuilder(n, [this, n](Scene& s) {
        GameObject* root = E().CreateObject(std::string(n) + "_root");
        root->AddComponent<Probe>(&log, s.name());
      });
    conn = E().scenes().sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
  }
  std::vector<std::string> log, loaded;
  // Declared after the vectors so that it is destroyed before them, since members are destroyed in
  // reverse order and the subscribed callback writes to `loaded`.
  ScopedConnection conn;
};

TEST_F(SceneTest, AdditiveLoadCompletesOnALaterFrame) {
  Scene* main = E().scenes().LoadScene("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(E().scenes().GetActiveScene(), main);
  // Index 1 is the second entry of the scene list, "Level_1".
  AsyncHandle h = E().scenes().LoadSceneAsync(1);
  ASSERT_TRUE(h);
  bool completed = false;
  ScopedConnection c = h->completed.Subscribe([&](AsyncOperation&) { completed = true; });
  EXPECT_FALSE(h->isDone);
  // The builder has not run yet: the request alone creates nothing.
  EXPECT_EQ(E().Find("Level_1_root"), nullptr);
  Frames(1);
  EXPECT_TRUE(h->isDone);
  EXPECT_TRUE(completed);
  ASSERT_NE(h->scene, nullptr);
  EXPECT_EQ(h->scene->name(), "Level_1");
  EXPECT_EQ(h->scene->buildIndex(), 1);
  EXPECT_EQ(E().scenes().GetActiveScene(), main) << "an additive load keeps the active scene";
  EXPECT_EQ(h->scene->GetRootGameObjects().size(), 1u);
  // The synchronous load raises `sceneLoaded` as well, so both scenes are listed, in load order.
  EXPECT_EQ(loaded, (std::vector<std::string>{"Main", "Level_1"}));
  EXPECT_EQ(E().scenes().sceneCount(), 2);
}

TEST_F(SceneTest, UnloadDestroysOnlyThatScenesObjects) {
  E().scenes().LoadScene("Main");
  E().scenes().LoadSceneAsync("Level_2");
  Frames(2);
  Scene* lvl = E().scenes().GetSceneByName("Level_2");
  ASSERT_NE(lvl, nullptr);
  // Kept as a `Ref` so that it can be tested after the object is gone, when a plain pointer would
  // dangle.
  Ref<GameObject> lvlRoot = lvl->GetRootGameObjects().front();
  AsyncHandle u = E().scenes().UnloadSceneAsync(lvl);
  ASSERT_TRUE(u);
  EXPECT_EQ(E().scenes().UnloadSceneAsync(lvl), nullptr) << "a second unload of the same scene is refused";
  Frames(2);
  EXPECT_TRUE(u->isDone);
  EXPECT_FALSE(lvlRoot);
  EXPECT_NE(E().Find("Main_root"), nullptr);
  EXPECT_EQ(E().scenes().GetSceneByName("Level_2"), nullptr);
  // The probe's entry shows that the unload ran the component's `OnDestroy` and did not just drop
  // the scene.
  EXPECT_EQ(log.back(), "Level_2.OnDestroy");
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithoutCrashing) {
  EXPECT_EQ(E().scenes().LoadSceneAsync("Level_99"), nullptr);
  // Three scenes are listed, so the valid indices are 0 to 2.
  EXPECT_EQ(E().scenes().LoadSceneAsync(7), nullptr);
  E().scenes().SetSceneList({"Main", "Empty"});
  AsyncHandle h = E().scenes().LoadSceneAsync("Empty");  // in the list but without content
  Frames(2);
  // A listed scene without a builder is accepted and yields a handle. The failure shows only on
  // completion, when `isDone` and `failed` are both set, so waiting on `isDone` alone does not
  // prove success.
  EXPECT_TRUE(h->isDone);
  EXPECT_TRUE(h->failed);
}

TEST_F(SceneTest, SingleLoadReplacesEverything) {
  E().scenes().LoadScene("Main");
  E().scenes().LoadSceneAsync("Level_1", LoadSceneMode::Single);
  Frames(2);
  // The old scene goes away together with its objects, and the new one becomes the active scene.
  EXPECT_EQ(E().scenes().sceneCount(), 1);
  EXPECT_EQ(E().scenes().GetActiveScene()->name(), "Level_1");
  EXPECT_EQ(E().Find("Main_root"), nullptr);
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

struct Loader : Component {
  AsyncHandle h;
  void Update() override {
    // The stored handle makes this a single request, because it is empty only until the first
    // update.
    if (!h) h = engine().scenes().LoadSceneAsync("Level_1");
  }
};

TEST_F(SceneTest, ARequestMadeDuringAFrameCompletesAtTheEndOfTheNext) {
  E().scenes().LoadScene("Main");
  auto* l = Make("loader")->AddComponent<Loader>();
  Frames(1);
  ASSERT_TRUE(l->h);
  // A request made inside a frame is not finished by that same frame, whereas one made between
  // frames completes in the next frame that runs.
  EXPECT_FALSE(l->h->isDone);
  Frames(1);
  EXPECT_TRUE(l->h->isDone);
}

}  // namespace
}  // namespace junk::test
