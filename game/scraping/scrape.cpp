// The scraping tool: contacts, upgrades, taking out and putting away, and the red pulse.
#include "game/scraping/scrape.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/storage/frag.h"
#include "game/util/collider_events.h"
#include "game/util/fx_bursts.h"

namespace junk {

const uint32_t Scrape::kFragsDetectedLayers = 1u << GameLayers::kStoneFrag;

namespace {
constexpr const char* kGroundFragTag = "GroundFrag";
const Color kRed{1, 0, 0, 1};

Color LerpColor(const Color& a, const Color& b, float t) {
  return Color(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
}

// The first child of the first child, or null: where each tool model keeps its head.
GameObject* HeadOf(GameObject* model) {
  if (!model || model->transform().childCount() == 0) return nullptr;
  Transform* moving = model->transform().GetChild(0);
  if (moving->childCount() == 0) return nullptr;
  return &moving->GetChild(0)->gameObject();
}
}  // namespace

void Scrape::Awake() {
  if (!playerData) playerData = &GameAssets::Get().playerData;
}

void Scrape::ListenToUpgrades() {
  if (upgrader && !upgradeConn_.Connected())
    upgradeConn_ = upgrader->OnUpgrade.Subscribe([this](const ScrapeUpgradeData& d) { OnUpgrade(d); });
}

void Scrape::OnEnable() { ListenToUpgrades(); }

void Scrape::OnDisable() { upgradeConn_.Disconnect(); }

void Scrape::Start() {
  // A factory may hand over the power line after the tool was enabled.
  ListenToUpgrades();
  if (upgrader) OnUpgrade(upgrader->GetCurrentUpgradeData());
}

void Scrape::OnContact(GameObject* other) {
  // Only frags still on a car: a scraped frag is retagged at once, which also keeps a second
  // head collider from reporting it again.
  if (!other || !other->CompareTag(kGroundFragTag)) return;
  Frag* frag = other->GetComponent<Frag>();
  if (!frag) return;
  // One contact can reach two relays (a collider's own object and its body's object when both
  // lie in the tool): a frag is reported once per physics step.
  const double step = engine().clock().fixedTime;
  if (step != reportedStep_) {
    reportedStep_ = step;
    reportedThisStep_.clear();
  }
  Ref<Frag> ref(frag);
  if (std::find(reportedThisStep_.begin(), reportedThisStep_.end(), ref) != reportedThisStep_.end()) return;
  reportedThisStep_.push_back(ref);
  // Sparks where the head bites, thrown back off the car toward the tool.
  const Vec3 fragAt = frag->transform().position();
  const GameObject* head = scrapeHead.Get();
  const Vec3 headAt = head ? head->transform().position() : transform().position();
  engine().Get<FxBursts>().ScrapeBite(Lerp(fragAt, headAt, 0.35f), headAt - fragAt);
  FragScraping(frag);
}

void Scrape::ListenToToolColliders() {
  modelContactConns_.clear();
  for (Collider* col : gameObject().GetComponentsInChildren<Collider>(true)) {
    GameObject& owner = col->gameObject();
    auto* relay = owner.GetComponent<ColliderEvents>();
    if (!relay) relay = owner.AddComponent<ColliderEvents>();
    modelContactConns_.emplace_back(
        relay->OnCollEnter.Subscribe([this](const Collision& c, Component*) { OnContact(c.gameObject); }));
    modelContactConns_.emplace_back(
        relay->OnTrigEnter.Subscribe([this](Collider& other, Component*) { OnContact(&other.gameObject()); }));
  }
}

// ---------------------------------------------------------------------------------------
void Scrape::OnUpgrade(const ScrapeUpgradeData& upgradeData) {
  Upgraded();
  const int level = upgrader ? upgrader->upgradeLevel : 0;
  const int models = static_cast<int>(scrapeModels.size());
  // Truncating division and a remainder with the dividend's sign: level 0 (a fresh line)
  // uses model 0 with a slightly narrower head.
  if (models > 0) UpdateScrapeModel(((level - 1) / 10) % models);

  if (GameObject* head = scrapeHead.Get()) {
    Transform& ht = head->transform();
    Tweens::Kill(ht, true);
    Vec3 s = ht.localScale();
    s.x = scrapeScaleX;
    ht.setLocalScale(s);
    const float coeff = upgrader ? upgrader->GetScrapeScaleCoeff() : 0.2f;
    scrapeScaleX = coeff * static_cast<float>((level - 1) % 10) + 0.6f;
    Tweens::ScaleX(ht, s.x * 1.3f, 0.2f);
    Tweens::ScaleX(ht, scrapeScaleX, 0.15f).SetDelay(0.2f);
  }

  for (MeshRenderer* r : ModelRenderers()) StartRoutine(EmissionRoutine(r));

  if (GameObject* burst = particleUp.Get()) {
    const Vec3 at = scrapeHead ? scrapeHead->transform().position() : transform().position();
    if (GameObject* copy = engine().Instantiate(*burst, at, QuatIdentity())) {
      copy->SetActive(true);
      engine().Destroy(copy, 10.f);
    }
  }

  if (playerData) playerData->MovePower = upgradeData.scrapePower;
}

void Scrape::UpdateScrapeModel(int index) {
  if (index == scrapeModelIndex) return;
  if (index < 0 || index >= static_cast<int>(scrapeModels.size()) || !scrapeModels[index]) return;

  if (GameObject* old = scrape.Get()) {
    if (scrapeHead) Tweens::Kill(scrapeHead->transform(), false);
    Tweens::Kill(*old, false);
    // Out of the hierarchy now, so nothing below reads the old model during its last frame.
    old->transform().SetParent(nullptr, true);
    engine().Destroy(old);
    scrapeScaleX = 0.6f;
  }
  scrape.Reset();
  scrapeHead.Reset();

  scrapeModelIndex = index;
  GameObject* model = engine().Instantiate(*scrapeModels[index], &transform());
  if (!model) return;
  model->SetActive(true);
  scrape = model;
  ListenToToolColliders();

  ModelUpdated(&model->transform());
  ScrapeToolChanged(index);

  UseScrape(false);

  GameObject* head = HeadOf(model);
  scrapeHead = head;
  if (head) {
    scrapeDefaultScale = head->transform().localScale();
    const float c = scaleUpgrader ? scaleUpgrader->GetCurrentUpgradeData().ScaleCoeff : 0.f;
    const Vec3 end(scrapeDefaultScale.x + 2.f * c, scrapeDefaultScale.y, scrapeDefaultScale.z + 0.5f * c);
    auto tw = Tweens::Scale(head->transform(), end, 0.3f);
    if (ScrapeUpdateCurve_1.empty())
      tw.SetEase(Ease::Linear);
    else
      tw.SetEase(ScrapeUpdateCurve_1);
  }

  if (ParticleSystem* fx = scrapeChage_FX.Get()) fx->Play();
}

void Scrape::SetHeadScale(const Vec3& scale) {
  GameObject* head = scrapeHead.Get();
  if (!head) return;
  Tweens::Kill(head->transform(), false);
  head->transform().setLocalScale(scale);
}

void Scrape::UseScrape(bool use) {
  isOut_ = use;
  GameObject* model = scrape.Get();
  if (!model || model->transform().childCount() == 0) return;
  Transform& moving = *model->transform().GetChild(0);
  // Finishing the running move first keeps the remembered pose the full taken-out one.
  Tweens::Kill(moving, true);
  if (use) {
    Tweens::LocalMove(moving, scrapeDeffPos, 0.3f);
    Tweens::LocalRotate(moving, scrapeDeffRot, 0.3f);
    return;
  }
  scrapeDeffPos = moving.localPosition();
  scrapeDeffRot = moving.localEulerAngles();
  if (GameObject* off = scrapeOffPos.Get()) {
    Tweens::LocalMove(moving, off->transform().localPosition(), 0.3f);
    Tweens::LocalRotateQuaternion(moving, off->transform().localRotation(), 0.3f);
  }
}

bool Scrape::AnyFragNear(const Vec3& center, float radius, uint32_t layers) {
  return !Physics::OverlapSphere(center, radius, layers).empty();
}

bool Scrape::TakeOutNearFrags(const Vec3& center, float radius, uint32_t layers) {
  const bool near = AnyFragNear(center, radius, layers);
  if (near == isOut_) return false;
  UseScrape(near);
  return true;
}

// ---------------------------------------------------------------------------------------
std::vector<MeshRenderer*> Scrape::ModelRenderers() const {
  if (!scrape) return {};
  return scrape->GetComponentsInChildren<MeshRenderer>();
}

Routine Scrape::EmissionRoutine(Ref<MeshRenderer> rend) {
  float t = 0;
  while (t < 1) {
    if (!rend) co_return;
    const float v = Clamp01(t);
    rend->material().SetColor(MaterialProps::kEmission, Color(v, v, v, 1));
    t += 8.f * Time::deltaTime();
    co_await endOfFrame();
  }
  while (t > 0) {
    if (!rend) co_return;
    const float v = Clamp01(t);
    rend->material().SetColor(MaterialProps::kEmission, Color(v, v, v, 1));
    t -= 8.f * Time::deltaTime();
    co_await endOfFrame();
  }
  if (rend) rend->material().SetColor(MaterialProps::kEmission, Color(0, 0, 0, 1));
}

void Scrape::HardScrapeFeedback() {
  if (isInHardState) return;
  for (MeshRenderer* r : ModelRenderers()) StartRoutine(RedRoutine(r));
}

Routine Scrape::RedRoutine(Ref<MeshRenderer> rend) {
  if (!rend) co_return;
  isInHardState = true;
  float t = 0;
  const Color remembered = rend->material().color();
  // A model replaced mid-pulse takes its renderers along; the feedback must be able to start
  // again on the new model.
  auto gone = [&] {
    if (rend) return false;
    isInHardState = false;
    return true;
  };

  while (t < 1) {
    rend->material().setColor(LerpColor(remembered, kRed, Clamp01(t)));
    t += 8.f * Time::deltaTime();
    co_await endOfFrame();
    if (gone()) co_return;
  }
  t = 1;
  rend->material().setColor(kRed);
  MeshRenderer* r = rend.Get();
  Tweens::To([r] { return r->material().color(); }, [r](const Color& c) { r->material().setColor(c); },
             redChangeColor, 0.5f)
      .SetLoops(-1, LoopType::Yoyo)
      .SetTarget(r);

  while (playerData && playerData->MoveSpeed < 4.5f) {
    co_await nextFrame();
    if (gone()) co_return;
  }

  Tweens::Kill(rend.Get(), false);
  while (t > 0) {
    rend->material().setColor(LerpColor(remembered, kRed, Clamp01(t)));
    t -= 8.f * Time::deltaTime();
    co_await endOfFrame();
    if (gone()) co_return;
  }
  t = 0;
  rend->material().setColor(remembered);
  isInHardState = false;
}

}  // namespace junk
