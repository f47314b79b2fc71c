// A run killed in the middle of the first level's tutorial: started again on the same folder,
// the tutorial goes on at the step it had reached, the player is free to walk and the arrow
// points at something that is there. A finished tutorial never runs again, not even when the
// first level is replayed later.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "app/session.h"
#include "game/coordinator/game_manager.h"
#include "game/core/assets.h"
#include "game/core/pointer_arrows.h"
#include "game/core/save_book.h"
#include "game/tutorial/tutorial_controller.h"
#include "tests/app/run_options.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

TutorialController* Tutorial(Session& s, const char* saveName) {
  for (TutorialController* c : s.engine().FindObjectsOfType<TutorialController>(true))
    if (c->saveName == saveName) return c;
  return nullptr;
}

bool InLevel1(Session& s) {
  GameManager* gm = GameManager::Instance();
  return gm && s.engine().scenes().GetSceneByName("Level_1") && Tutorial(s, "Level_1_1");
}

/// The child: the bot plays level 1 from a fresh folder until the tutorial has reached
/// `step`, plays on for `after` seconds, and the process dies.
[[noreturn]] void PlayAndDie(const std::string& dir, int step, float after) {
  Session s(HeadlessRun(dir, true));
  std::string error;
  if (!s.Init(error)) _exit(3);
  bool reached = false;
  for (int i = 0; i < 60 * 600 && !reached; ++i) {
    s.Step(kDt);
    TutorialController* c = InLevel1(s) ? Tutorial(s, "Level_1_1") : nullptr;
    reached = c && c->index >= step;
  }
  if (!reached) _exit(4);
  for (float t = 0; t < after; t += kDt) s.Step(kDt);
  raise(SIGKILL);
  _exit(5);
}

struct TutorialKillCase {
  const char* name;
  int step;
  float after;
};

class TutorialKill : public testing::TestWithParam<TutorialKillCase> {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_tutorial_kill_" + std::to_string(getpid()) + "_" + GetParam().name;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_P(TutorialKill, TheTutorialGoesOnAtItsStepWithThePlayerFreeAndTheArrowOnSomething) {
  const TutorialKillCase& k = GetParam();
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) PlayAndDie(dir, k.step, k.after);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended by itself, status " << status;

  auto s = StartSession(HeadlessRun(dir, false));
  const int saved = keys::TutorialStepIndex.Of("Level_1_1").Get();
  EXPECT_GE(saved, k.step) << "the step reached was kept";
  // Through the road map into the level; the first touch lifts the cover.
  ASSERT_TRUE(RunUntil(*s, 60, [&] { return InLevel1(*s) && Tutorial(*s, "Level_1_1")->index == saved; }))
      << "the tutorial did not resume at step " << saved;
  ASSERT_TRUE(RunUntil(*s, 20, [] { return GameAssets::Get().playerData.CanMove; })) << "the player stays frozen";
  RunUntil(*s, 1, [] { return false; });
  PointerArrow* arrow = s->engine().Get<PointerArrows>().main;
  ASSERT_NE(arrow, nullptr);
  const std::string stepName = Tutorial(*s, "Level_1_1")->tutorialSteps[static_cast<size_t>(saved)]->gameObject().name();
  // The money step is the one that points at nothing: the coins lie around the merchant.
  if (stepName != "Step_Money") {
    EXPECT_TRUE(arrow->Goal().has_value()) << "in " << stepName;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, TutorialKill,
                         testing::Values(TutorialKillCase{"selling", 1, 0.5f}, TutorialKillCase{"upgrading", 3, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TutorialReplay, AFinishedTutorialStaysFinishedWhenTheFirstLevelIsPlayedAgain) {
  const std::string dir = testing::TempDir() + "junk_tutorial_replay_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    auto s = StartSession(HeadlessRun(dir, false));
    keys::TutorialIsFinised.Of("Level_1_1").Set(0);
    keys::TutorialIsFinised.Of("Level_1_2").Set(0);
    keys::Level.Set(9);
    s->Quit();
  }
  Options replay = HeadlessRun(dir, false);
  replay.level = 1;
  auto s = StartSession(replay);
  ASSERT_TRUE(RunUntil(*s, 30, [&] { return InLevel1(*s); }));
  RunUntil(*s, 1, [] { return false; });
  EXPECT_FALSE(Tutorial(*s, "Level_1_1")->gameObject().activeSelf());
  EXPECT_FALSE(Tutorial(*s, "Level_1_2")->gameObject().activeSelf());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
