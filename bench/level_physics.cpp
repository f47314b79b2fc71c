// The bare physics step of a loaded first level: the whole game is installed and plays a few
// seconds (the level loaded, the player among the wrecks), then only the physics world steps,
// with the player's body walking a circle through the yard at its usual speed. Set against the
// game's frame cost, it says how much of a frame is engine and game work rather than Bullet.
// Arg: the frag scale of the yard (1: as shipped).
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/bootstrap.h"
#include "game/player/player_move.h"
#include "game/storage/frag.h"

namespace junk {
namespace {

void BM_LevelPhysicsStep(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  Engine e;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.startLevel = 1;
  cfg.fragScale = static_cast<int>(state.range(0));
  InstallGame(e, cfg);
  e.Get<app::AutoplayBot>();
  if (!e.scenes().LoadScene(kMainScene, LoadSceneMode::Single)) {
    state.SkipWithError("the main scene does not load");
    return;
  }
  e.StepSeconds(8, 1.f / 60.f);  // level 1 comes in and the bot walks to the first wreck
  PlayerMove* player = e.FindObjectOfType<PlayerMove>();
  Rigidbody* body = player ? player->GetComponent<Rigidbody>() : nullptr;
  if (!body) {
    state.SkipWithError("no player body in level 1");
    return;
  }
  PhysicsWorld& world = e.Get<PhysicsWorld>();
  const float dt = e.clock().fixedDeltaTime, speed = 5.f;
  float t = 0;
  for (auto _ : state) {
    t += dt;
    body->setVelocity({speed * std::cos(t * 0.4f), 0, speed * std::sin(t * 0.4f)});
    world.FixedStep();
  }
  state.counters["frags"] = static_cast<double>(e.FindObjectsOfType<Frag>(true).size());
  state.counters["fixed_dt"] = dt;
}
BENCHMARK(BM_LevelPhysicsStep)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace junk
