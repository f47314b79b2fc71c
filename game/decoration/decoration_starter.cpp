// The decoration stage: the bed of the decoration car, the opening show, the giving of boxes,
// the saved load and the end; the pick-up zone's trigger; the flowers.
#include "game/decoration/decoration_starter.h"

#include <algorithm>

#include "engine/camera/camera_rig.h"
#include "engine/core/random.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/player/camera_controller.h"
#include "game/renovation/renovation_car.h"
#include "game/services/analytics.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"
#include "game/ui/ui.h"

namespace junk {

namespace {

void SetDecorView(VirtualCamera* cam, bool on) {
  if (!cam) return;
  if (CameraController* c = CameraController::Instance()) {
    c->ActivateVCamera(cam, on, 0.5f);
    return;
  }
  cam->priority = on ? CameraController::kActivePriority : CameraController::kInactivePriority;
}

}  // namespace

// The stage ------------------------------------------------------------------------------------

bool DecorationStarter::Available(int level) const {
  // A yard whose renovation brings no decoration set (levels 2 and 3, and their replays past
  // level 9) parks the locked car as a teaser only: the stage never plays there, or the level
  // would wait for boxes that never come.
  if (const RenovationManager* rm = renovationManager.Get(); rm && rm->newDecors.empty()) return false;
  return level >= engine().Get<LevelFlow>().LevelStartDecoration;
}

void DecorationStarter::Leave() {
  StopAllRoutines();
  startGiveBoxCorou = {};
  giveBoxAccelerationCorou = {};
  placed_.Disconnect();
}

void DecorationStarter::OnEnable() {
  saver_ = engine().Get<SaveBook>().AddSaver([this] { Save(); });
  DecorCounts& counts = engine().Get<DecorCounts>();
  // Every box taken changes what the trunk carries: written at once, so a kill keeps it.
  taken_ = counts.OnTakeDecorBox.Subscribe([this] {
    if (engine().Get<LevelFlow>().GetLevelStage() == LevelStage::Decoration)
      engine().Get<SaveBook>().Commit([this] { Save(); });
  });
}

void DecorationStarter::OnDisable() {
  saver_.Disconnect();
  taken_.Disconnect();
}

// Starting -------------------------------------------------------------------------------------

void DecorationStarter::StartDecoration(int decorCount, int decorIndex) {
  ClearSpotKeys(decorIndex);
  engine().Get<SaveBook>().Commit([&] {
    engine().Get<LevelFlow>().SetLevelStage(LevelStage::Decoration);
    keys::DecorBoxCount.Set(0);
  });
  engine().Get<Analytics>().StartPlayTimer(LevelStage::Decoration);
  // The HUD's bar now counts the pieces placed.
  if (UI* ui = UI::Instance()) ui->UbgradeProgressBar(0);
  placed_ = engine().Get<DecorCounts>().AllPlaced.Subscribe([this](bool restored) {
    if (restored) Finished();
    else StartRoutine(EndDecoration());
  });
  SpownDecorBox(decorCount, decorIndex);
  Show_StartDecoration();
}

void DecorationStarter::ClearSpotKeys(int decorIndex) {
  // A decoration begun afresh: keys an earlier visit of this level left (a run on a chosen
  // level plays it again) must not fill its spots.
  RenovationManager* rm = renovationManager.Get();
  if (!rm || decorIndex < 0 || static_cast<size_t>(decorIndex) >= rm->newDecors.size()) return;
  GameObject* set = rm->newDecors[decorIndex].Get();
  if (!set) return;
  const int level = engine().Get<LevelFlow>().Level();
  engine().Get<SaveBook>().Commit([&] {
    for (Transform* child : set->transform().children())
      if (child->gameObject().GetComponent<NewDecorPos>())
        keys::DecorInPos.Of(level, child->GetSiblingIndex()).Delete();
  });
}

// The bed: whole layers of boxes over its places, one unit apart.
void DecorationStarter::SpownDecorBox(int count, int decorIndex) {
  GameObject* points = pointsForDecorBox.Get();
  GameObject* container = conteinerForDecorBox.Get();
  GameObject* tmpl = decorBoxTemplate.Get();
  if (!points || !container || !tmpl) return;
  const int n = points->transform().childCount();
  if (n == 0) return;
  // The locked car's teaser carries boxes nobody can take yet: they go without the outline.
  const bool teaser = !Available(engine().Get<LevelFlow>().Level());
  for (int i = 0; i < count; ++i) {
    const Vec3 at = points->transform().GetChild(i % n)->position() + Vec3(0, static_cast<float>(i / n), 0);
    GameObject* box = engine().Instantiate(*tmpl, at, QuatIdentity());
    if (!box) return;
    box->SetActive(true);
    // The box is a frag only once it is made: the level's frags are numbered as it loads, and
    // a template frag would shift every number after it.
    if (!box->GetComponent<Frag>()) box->AddComponent<Frag>();
    if (auto* item = box->GetComponent<NewDecorItem>())
      if (Collider* c = item->myCollider ? item->myCollider.Get() : box->GetComponentInChildren<Collider>(true)) {
        item->myCollider = c;
        c->setEnabled(false);
      }
    Transform& t = box->transform();
    for (int w = 0; w < 2 && w < t.childCount(); ++w) t.GetChild(w)->gameObject().SetActive(false);
    if (decorIndex >= 0 && decorIndex < t.childCount()) t.GetChild(decorIndex)->gameObject().SetActive(true);
    if (teaser)
      for (MeshRenderer* r : box->GetComponentsInChildren<MeshRenderer>(true))
        if (r->sharedMaterial && r->sharedMaterial->GetFloat(kRimProperty, 0.f) > 0) r->material().SetFloat(kRimProperty, 0.f);
    t.SetParent(&container->transform(), true);
    t.setLocalScale(Vec3(0.7f, 1, 0.7f));
    t.setLocalEulerAngles(Vec3(0, static_cast<float>(Random::Range(-8, 8)), 0));
  }
}

void DecorationStarter::Show_StartDecoration() { StartRoutine(ShowStartDecorationRoutine()); }

// The opening show, 6 s:
//   0.0 s  the car drives in (4 s)
//   1.0 s  the show's view takes over; the player stands still
//   4.0 s  the tailgate opens
//   4.5 s  the pick-up zone grows out of the ground, its ring fades in
//   5.5 s  the camera comes back, the player walks again
//   6.0 s  the HUD shows the decoration stage
Routine DecorationStarter::ShowStartDecorationRoutine() {
  shown_ = false;
  ActorControl& actors = engine().Get<ActorControl>();
  if (RenovationCar* c = car.Get()) c->MoveToDestination();
  co_await wait(1.f);
  SetDecorView(virtualCamera.Get(), true);
  actors.SetActorMove(false);
  co_await wait(3.f);
  if (RenovationCar* c = car.Get()) c->OpenTailgate();
  co_await wait(0.5f);
  if (GameObject* zone = DecorBoxGivTrigger.Get()) {
    Transform& zt = zone->transform();
    Tweens::Kill(zt, true);
    const Vec3 s = zt.localScale();
    zt.setLocalScale(Vec3(s.x * 0.5f, 0, s.z * 0.5f));
    zone->SetActive(true);
    Tweens::Scale(zt, s, 0.5f);
  }
  if (MeshRenderer* aura = auraBot.Get()) {
    Color c = aura->EffectiveColor("_Color");
    c.a -= 1;
    aura->SetPropertyColor("_Color", c);
    Ref<MeshRenderer> a(aura);
    Tweens::FadeAlpha([a] { return a ? a->EffectiveColor("_Color") : Color(); },
                      [a](const Color& col) {
                        if (a) a->SetPropertyColor("_Color", col);
                      },
                      1.f, 0.5f)
        .SetTarget(this);
  }
  co_await wait(1.f);
  SetDecorView(virtualCamera.Get(), false);
  actors.SetActorMove(true);
  co_await wait(0.5f);
  shown_ = true;
  if (UI* ui = UI::Instance()) ui->UpdateStageIcon(2);
}

// Giving ---------------------------------------------------------------------------------------

int DecorationStarter::BoxesInCar() const {
  const GameObject* c = conteinerForDecorBox.Get();
  return c ? c->transform().childCount() : 0;
}

bool DecorationStarter::ZoneShown() const {
  const GameObject* z = DecorBoxGivTrigger.Get();
  return z && z->activeInHierarchy();
}

void DecorationStarter::StartGiveBox() {
  if (startGiveBoxCorou.Running()) return;
  startGiveBoxCorou = StartRoutine(StartGiveBoxRoutine());
}

void DecorationStarter::StopGiveBox() {
  if (giveBoxAccelerationCorou.Running()) StopRoutine(giveBoxAccelerationCorou);
  if (startGiveBoxCorou.Running()) StopRoutine(startGiveBoxCorou);
  giveBoxAccelerationCorou = {};
  startGiveBoxCorou = {};
  GivingEnded();
}

void DecorationStarter::GivingEnded() {
  if (BoxesInCar() > 0 || carSent_) return;
  // The bed is empty: the zone goes and the car drives off.
  if (GameObject* zone = DecorBoxGivTrigger.Get()) zone->SetActive(false);
  EnableCar();
}

void DecorationStarter::EnableCar() {
  carSent_ = true;
  if (RenovationCar* c = car.Get()) c->DisableCar();
}

// Boxes jump to the trunk with a pause that starts at 0.3 s and shrinks by 0.7 every second:
// ten boxes take 0, 0.3, 0.6, 0.9, 1.2, 1.41, 1.62, 1.83, 2.04 and 2.187 s.
Routine DecorationStarter::StartGiveBoxRoutine() {
  giveBoxAccelerationCorou = StartRoutine(GiveBoxAcceleration());
  for (;;) {
    GameObject* container = conteinerForDecorBox.Get();
    if (!container || container->transform().childCount() == 0) {
      if (giveBoxAccelerationCorou.Running()) StopRoutine(giveBoxAccelerationCorou);
      giveBoxAccelerationCorou = {};
      startGiveBoxCorou = {};
      GivingEnded();
      co_return;
    }
    Transform* box = container->transform().GetChild(container->transform().childCount() - 1);
    auto* item = box->gameObject().GetComponent<NewDecorItem>();
    // A trunk that refuses (it holds 100) leaves the box in the bed for the next try.
    if (item && item->TakeBox()) Tweens::Scale(*box, Vec3(1), 0.5f);
    else if (!item) engine().Destroy(&box->gameObject());
    co_await wait(giveBoxDelay);
  }
}

Routine DecorationStarter::GiveBoxAcceleration() {
  giveBoxDelay = 0.3f;
  for (;;) {
    co_await wait(1.f);
    giveBoxDelay *= 0.7f;
  }
}

// Saving and restoring -----------------------------------------------------------------------------

void DecorationStarter::Save() {
  if (engine().Get<LevelFlow>().GetLevelStage() != LevelStage::Decoration) return;
  if (FragStorage* s = engine().Get<ActorControl>().GetActorStorage()) keys::DecorBoxCount.Set(s->AmountCargo());
}

void DecorationStarter::Load(int renovationMaterialIndex) {
  // The bar counts the pieces; the spots read back as filled move it on as they load.
  if (UI* ui = UI::Instance()) ui->UbgradeProgressBar(0);
  placed_ = engine().Get<DecorCounts>().AllPlaced.Subscribe([this](bool restored) {
    if (restored) Finished();
    else StartRoutine(EndDecoration());
  });
  Ref<DecorationStarter> self(this);
  // The spots have read their keys back by then.
  Tweens::DelayedCall(0.1f, [self, renovationMaterialIndex] {
    DecorationStarter* s = self.Get();
    if (!s) return;
    Engine& e = s->engine();
    const int empty = e.Get<DecorCounts>().newDecorCount;
    if (empty <= 0) return;
    e.Get<Analytics>().StartPlayTimer(LevelStage::Decoration);
    s->SpownDecorBox(empty, renovationMaterialIndex);
    s->Show_StartDecoration();
    // More carried than spots left would be a damaged save: the spots decide.
    s->LoadTakenBox(std::clamp(keys::DecorBoxCount.Get(), 0, empty));
  }).SetTarget(this);
}

void DecorationStarter::LoadTakenBox(int count) {
  Ref<DecorationStarter> self(this);
  for (int i = 0; i < count; ++i)
    Tweens::DelayedCall(0.01f, [self] {
      DecorationStarter* s = self.Get();
      GameObject* container = s ? s->conteinerForDecorBox.Get() : nullptr;
      if (!container || container->transform().childCount() == 0) return;
      Transform* box = container->transform().GetChild(container->transform().childCount() - 1);
      box->setLocalScale(Vec3(1));
      if (auto* item = box->gameObject().GetComponent<NewDecorItem>()) item->TakeBox();
    }).SetTarget(this);
}

// The end: the material's end panel for 2.5 s, and half a second later the exit opens.
Routine DecorationStarter::EndDecoration() {
  if (ending_) co_return;
  ending_ = true;
  LevelFlow& flow = engine().Get<LevelFlow>();
  engine().Get<Analytics>().EndPlayTimer(flow.Level(), LevelStage::Decoration);
  int material = keys::RenovationMaterial.Get();
  if (material != 0 && material != 1) material = 0;
  if (UI* ui = UI::Instance()) ui->ShowEndPlaysing(material);
  co_await waitRealtime(2.5f);
  if (UI* ui = UI::Instance()) ui->HidEndPlaysing(material);
  co_await waitRealtime(0.5f);
  Finished();
}

// The pick-up zone ----------------------------------------------------------------------------------

void TakeDecorTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (DecorationStarter* s = decorationStarter.Get()) s->StartGiveBox();
}

void TakeDecorTrigger::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (DecorationStarter* s = decorationStarter.Get()) s->StopGiveBox();
}

// Flowers -----------------------------------------------------------------------------------------------

void Flower::Start() {
  scale = transform().localScale();
  transform().setLocalScale(Vec3(0));
}

void Flower::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("FragsPoint")) return;
  Tweens::Kill(transform());
  Tweens::Scale(transform(), scale, 2.f).SetDelay(2.f);
}

}  // namespace junk
