// Junk cars' frag managers, loose junk and the scrape-here marker.
#include "game/scraping/scrape_frag_manager.h"

#include "engine/tween/tween.h"
#include "game/core/debug_labels.h"
#include "game/core/level_flow.h"
#include "game/storage/trunk.h"

namespace junk {

namespace {
// Levels 1 ... 9 are authored; past them the game goes round again with generated tuning.
constexpr int kAuthoredLevels = 9;
}  // namespace

float ScrapeFragManager::LoopMinusSpeed(int index, int level) {
  // In doubles: the index comes from a content file and may be anything an int holds.
  return static_cast<float>(7.0 * index + 14.0 * level - 18.0);
}

GameObject* ScrapeFragManager::FragChangeModel() const {
  if (fragChangeModel.empty()) return nullptr;
  const int i = engine().rng().Range(0, static_cast<int>(fragChangeModel.size()));
  return fragChangeModel[i].Get();
}

float ScrapeFragManager::GetFragRandRot() const { return engine().rng().Range(-modelRandRot, modelRandRot); }

void ScrapeFragManager::Awake() {
  frags.clear();
  for (Frag* f : gameObject().GetComponentsInChildren<Frag>()) frags.emplace_back(f);
  if (!giveMoney) return;
  engine().Get<LevelFlow>().UpdateFragsCount(static_cast<int>(frags.size()));
}

void ScrapeFragManager::Start() {
  for (Ref<Frag>& ref : frags) {
    Frag* f = ref.Get();
    if (!f) continue;
    auto* rend = f->GetComponent<MeshRenderer>();
    if (!rend) continue;
    if (!randMaterials.empty()) {
      const int i = engine().rng().Range(0, static_cast<int>(randMaterials.size()));
      rend->sharedMaterial = randMaterials[i];
    }
    if (!hiddenAtStart) rend->setEnabled(true);
    // Shadows come back when a storage takes the frag; a car full of them costs too much.
    rend->castShadows = false;
  }

  const int level = engine().Get<LevelFlow>().Level();
  if (level > kAuthoredLevels && giveMoney) minusSpeed = LoopMinusSpeed(indexForLoopMinusSpeed, level);
  if (giveMoney && indexForLoopMinusSpeed == 0)
    engine().Get<DebugLabels>().Set("minStrengFrag", std::to_string(minusSpeed));

  for (Ref<Frag>& ref : frags)
    if (Frag* f = ref.Get()) f->Init(this, !giveMoney, minusSpeed);
}

int ScrapeFragManager::DropGoneFrags() {
  std::erase_if(frags, [](const Ref<Frag>& f) { return !f.Valid(); });
  return static_cast<int>(frags.size());
}

void ScrapeFragManager::SetFragStatus(bool status) {
  if (status) startCount = DropGoneFrags();
  for (Ref<Frag>& ref : frags) {
    Frag* f = ref.Get();
    if (!f) continue;
    if (auto* col = f->GetComponent<Collider>()) col->setEnabled(status);
  }
  // The house room round this junk takes the same count.
  if (status) FragsCounted(startCount);
}

float ScrapeFragManager::CheckFragCount() {
  const int left = DropGoneFrags();
  // Counting has not started: nothing has been scraped away yet as far as this car knows.
  if (startCount <= 0) return 100.f;
  return static_cast<float>(left) / static_cast<float>(startCount) * 100.f;
}

float ScrapeFragManager::GetScrapedFragPerc() {
  const int left = DropGoneFrags();
  if (startCount <= 0) return 1.f;
  return static_cast<float>(left) / static_cast<float>(startCount);
}

void ScrapeFragManager::CheckRenovation() {
  if (isRenStarted || CheckFragCount() >= 20.f) return;
  isRenStarted = true;
  if (!frags.empty()) {
    for (Ref<Frag>& ref : frags)
      if (Frag* f = ref.Get()) engine().Destroy(&f->gameObject());
    frags.assign(static_cast<size_t>(transform().childCount()), Ref<Frag>());
  }
  // The player's trunk (the only one; kept while the player is away driving) is emptied.
  if (Trunk* trunk = engine().FindObjectOfType<Trunk>(true)) trunk->RemoveItems();
  // The house room round this junk moves on to its floor.
  JunkCleared();
}

// ---------------------------------------------------------------------------------------
void Junk::Awake() {
  rBody = GetComponent<Rigidbody>();
  scrapeLayer = Layers::NameToLayer("Scrap");
}

void Junk::OnCollisionEnter(const Collision& c) {
  if (isTriggered || !c.gameObject || scrapeLayer < 0 || c.gameObject->layer() != scrapeLayer) return;
  isTriggered = true;
  StartRoutine(PushRoutine());
}

void Junk::ForcedPush() { StartRoutine(PushRoutine()); }

Routine Junk::PushRoutine() {
  if (Rigidbody* b = rBody.Get()) b->setIsKinematic(false);
  co_await wait(1.f);
  Tweens::Scale(transform(), 0.9f, 0.2f);
  co_await wait(0.1f);
  if (auto* col = GetComponent<Collider>()) col->setIsTrigger(true);
  engine().Destroy(&gameObject(), 5.f);
}

// ---------------------------------------------------------------------------------------
void ShowRightScrapeZone::Start() {
  MeshRenderer* r = rend.Get();
  if (!r) return;
  Color c = r->material().color();
  c.a = 0;
  r->material().setColor(c);
  auto fade = Tweens::FadeAlpha([r] { return r->material().color(); },
                                [r](const Color& col) { r->material().setColor(col); }, 1.f, 2.f);
  fade.SetDelay(4.f).SetLoops(3, LoopType::Restart).SetTarget(r);
  if (AlphaCurve.empty())
    fade.SetEase(Ease::Linear);
  else
    fade.SetEase(AlphaCurve);
}

}  // namespace junk
