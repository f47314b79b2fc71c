#include "app/autoplay.h"

#include <limits>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/core/assets.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/storage/frag.h"
#include "game/storage/frag_storage.h"

namespace junk::app {

namespace {
Transform* Actor() {
  if (GameManager* gm = GameManager::Instance())
    if (Transform* t = gm->GetActorTr()) return t;
  GameObject* p = Engine::Current().FindWithTag("Player");
  return p ? &p->transform() : nullptr;
}

FragStorage* ActorStorage() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->GetActorStorage() : nullptr;
}

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

/// The nearest object among `hits` whose tag is `tag` and that `skip` does not rule out.
template <typename Skip>
GameObject* Nearest(const std::vector<Collider*>& hits, const Vec3& from, const char* tag, Skip&& skip) {
  GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (Collider* c : hits) {
    GameObject& g = c->gameObject();
    if (!g.CompareTag(tag) || skip(&g)) continue;
    float d = FlatDistance(g.transform().position(), from);
    if (d < bestD) {
      bestD = d;
      best = &g;
    }
  }
  return best;
}
}  // namespace

bool AutoplayBot::Ignored(const GameObject* g) const {
  for (auto& [ref, until] : ignored_)
    if (ref.Get() == g) return true;
  return false;
}

GameObject* AutoplayBot::PickGoal(const Vec3& from) {
  const double now = engine().clock().unscaledTime;
  std::erase_if(ignored_, [now](auto& e) { return !e.first || e.second < now; });
  auto skip = [this](const GameObject* g) { return Ignored(g); };
  FragStorage* storage = ActorStorage();
  const bool room = !storage || !storage->isFull();
  if (room) {
    auto lying = Physics::OverlapSphere(from, 14.f, 1u << GameLayers::kCollectFrag);
    if (GameObject* g = Nearest(lying, from, FragTags::kCollect, skip)) {
      activity_ = "collecting";
      return g;
    }
  }
  for (float radius : {12.f, 30.f}) {
    auto onCars = Physics::OverlapSphere(from, radius, 1u << GameLayers::kStoneFrag);
    if (GameObject* g = Nearest(onCars, from, FragTags::kGround, [](const GameObject*) { return false; })) {
      activity_ = "scraping";
      return g;
    }
  }
  // Far from everything: look over the whole level (rare, so the scan is fine).
  GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (Frag* f : engine().FindObjectsOfType<Frag>()) {
    if (!f->CompareTag(FragTags::kGround)) continue;
    float d = FlatDistance(f->transform().position(), from);
    if (d < bestD) {
      bestD = d;
      best = &f->gameObject();
    }
  }
  activity_ = best ? "walking to the cars" : "done";
  return best;
}

void AutoplayBot::BeginFrame() {
  Transform* actor = Actor();
  if (!actor || !GameAssets::Get().playerData.CanMove) {
    Release();
    activity_ = "waiting";
    return;
  }
  const double now = engine().clock().unscaledTime;
  const Vec3 pos = actor->position();
  if (!goal_.Valid() || now >= nextPick_) {
    goal_ = PickGoal(pos);
    nextPick_ = now + 0.25;
  }
  if (!goal_.Valid()) {
    Release();
    return;
  }
  // Standing on a collectable frag that is not taken: leave it for a few seconds.
  if (goal_->CompareTag(FragTags::kCollect) && FlatDistance(goal_->transform().position(), pos) < 2.5f) {
    if (closeSince_ < 0) closeSince_ = now;
    if (now - closeSince_ > 1.5) {
      ignored_.emplace_back(goal_, now + 6.0);
      goal_.Reset();
      closeSince_ = -1;
      nextPick_ = now;
      return;
    }
  } else {
    closeSince_ = -1;
  }
  // Not getting anywhere for a while: step sideways for a moment.
  if (FlatDistance(pos, progressPos_) > 0.4f) {
    progressPos_ = pos;
    progressAt_ = now;
  } else if (now - progressAt_ > 1.5 && now >= sidestepUntil_) {
    Vec3 d = goal_->transform().position() - pos;
    sidestepDir_ = glm::normalize(Vec3(-d.z, 0, d.x) + Vec3(0.001f, 0, 0)) * (engine().rng().Value() < 0.5f ? 1.f : -1.f);
    sidestepUntil_ = now + 0.7;
    progressAt_ = now;
  }
  Vec3 dir = now < sidestepUntil_ ? sidestepDir_ : goal_->transform().position() - pos;
  dir.y = 0;
  if (glm::length(dir) < 1e-3f) dir = actor->forward();
  Steer(glm::normalize(dir));
}

void AutoplayBot::Steer(const Vec3& worldDir) {
  // The stick maps screen right to world +X and screen up to world +Z.
  Input& in = engine().Get<Input>();
  const auto& screen = in.screen();
  const float reach = 0.2f * static_cast<float>(std::min(screen.width, screen.height));
  if (!down_) {
    anchor_ = Vec2(screen.width * 0.5f, screen.height * 0.3f);
    in.QueuePointerDown(0, anchor_);
    down_ = true;
  }
  in.QueuePointerMove(anchor_ + Vec2(worldDir.x, worldDir.z) * reach);
}

void AutoplayBot::Release() {
  if (!down_) return;
  Input& in = engine().Get<Input>();
  in.QueuePointerUp(0, in.mousePosition());
  down_ = false;
}

}  // namespace junk::app
