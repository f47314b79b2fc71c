// The bare physics step of a loaded first level: the whole game is installed and runs a few
// seconds (the level comes in, the player stands at the truck), then only the physics world
// steps, with the player's body walking a circle through the wrecks at its usual speed, pushing
// into them as it does while scraping. The same path every run (no bot, so the figure does not
// move with the bot's choices). Set against the game's frame cost, it says how much of a frame
// is engine and game work rather than Bullet.
// BM_LevelPhysicsStep: level 1, Arg the frag scale of the yard (1: as shipped).
// BM_LevelPhysicsStepAt: Arg the level (5, 9), as shipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/bootstrap.h"
#include "game/player/player_move.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"

namespace junk {
namespace {

// Steps the physics of `level` at `fragScale` as the benchmark's loop.
void RunLevelPhysics(benchmark::State& state, int level, int fragScale) {
  Log::SetMinLevel(LogLevel::Error);
  Engine e;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.startLevel = level;
  cfg.fragScale = fragScale;
  InstallGame(e, cfg);
  if (!e.scenes().LoadScene(kMainScene, LoadSceneMode::Single)) {
    state.SkipWithError("the main scene does not load");
    return;
  }
  e.StepSeconds(8, 1.f / 60.f);  // the level comes in and its objects start
  PlayerMove* player = e.FindObjectOfType<PlayerMove>();
  Rigidbody* body = player ? player->GetComponent<Rigidbody>() : nullptr;
  if (!body) {
    state.SkipWithError("no player body in the level");
    return;
  }
  // The circle through the level's own wrecks (the crowd outside the fence left out).
  std::vector<ScrapeFragManager*> cars;
  for (ScrapeFragManager* m : e.FindObjectsOfType<ScrapeFragManager>())
    if (m->transform().parent() == nullptr) cars.push_back(m);
  if (cars.empty()) {
    state.SkipWithError("no wrecks in the level");
    return;
  }
  Vec3 centre(0);
  for (auto* c : cars) centre += c->transform().position() / static_cast<float>(cars.size());
  float radius = 0;
  centre.y = 0;
  for (auto* c : cars) {
    Vec3 d = c->transform().position() - centre;
    radius += std::sqrt(d.x * d.x + d.z * d.z) / static_cast<float>(cars.size());
  }
  body->setPosition(centre + Vec3(radius, 0, 0));
  PhysicsWorld& world = e.Get<PhysicsWorld>();
  const float dt = e.clock().fixedDeltaTime, speed = 5.f;
  float angle = 0;
  for (auto _ : state) {
    // Heads for a point running round the circle: a wreck in the way is pushed against and
    // walked round, and the player never wanders off the ring.
    angle += speed / radius * dt;
    Vec3 to = centre + Vec3(radius * std::cos(angle), 0, radius * std::sin(angle)) - body->position();
    to.y = 0;
    const float d = std::sqrt(to.x * to.x + to.z * to.z);
    body->setVelocity(d > 1e-3f ? to * (std::min(speed, d / dt) / d) : Vec3(0));
    world.FixedStep();
  }
  state.counters["frags"] = static_cast<double>(e.FindObjectsOfType<Frag>(true).size());
  state.counters["fixed_dt"] = dt;
}
void BM_LevelPhysicsStep(benchmark::State& state) { RunLevelPhysics(state, 1, static_cast<int>(state.range(0))); }
BENCHMARK(BM_LevelPhysicsStep)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same for a later yard as shipped (Arg: the level), set against that level's frame cost.
void BM_LevelPhysicsStepAt(benchmark::State& state) { RunLevelPhysics(state, static_cast<int>(state.range(0)), 1); }
BENCHMARK(BM_LevelPhysicsStepAt)->Arg(5)->Arg(9)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace junk
