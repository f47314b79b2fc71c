// The renovation stage: the manager, the opening show, the start zone, the dressing that goes
// and the building show.
#include "game/renovation/renovation_manager.h"

#include <algorithm>

#include "engine/camera/camera_rig.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "game/collectors/collector_left_frags.h"
#include "game/core/actor_control.h"
#include "game/core/pointer_arrows.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/economy/gem.h"
#include "game/player/camera_controller.h"
#include "game/renovation/frags_box.h"
#include "game/renovation/renovation_car.h"
#include "game/services/analytics.h"
#include "game/storage/trunk.h"
#include "game/ui/native_review.h"
#include "game/ui/ui.h"
#include "game/ui/ui_util.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk {

using ui_util::SetActive;

namespace {
// Runs the renovation stage from the car's arrival to the hand-over to decoration, and holds the
// scrape dressing and the building show. A fresh entry asks for the opening, in which the starter
// brings the car and reveals the zone that offers the materials. ActivateRenovationManager then
// clears and counts the slots, and ActivateFragBox brings out the boxes for the chosen material.
// Laid tiles lower renovFragsCount, which drives the progress bar, and the boxes' end reports
// start EndPlaysingFrags. A resumed level goes through Load instead, which rebuilds materialsIndex
// and the tile count before play goes on.
void SetView(VirtualCamera* cam, bool on) {
  if (!cam) return;
  // Set before the priority changes, so that the switch of view it causes blends over 0.5 s.
  if (CameraController* c = CameraController::Instance())
    if (CameraBrain* brain = c->cinemachineBrain.Get()) brain->defaultBlend.time = 0.5f;
  cam->priority = on ? CameraController::kActivePriority : CameraController::kInactivePriority;
}
void ShowProgress(float progress) {
  if (UI* ui = UI::Instance()) ui->UbgradeProgressBar(progress);
}
}  // namespace

// The stage ----------------------------------------------------------------------------------------

bool RenovationManager::Available(int level) const {
  return level >= engine().Get<LevelFlow>().LevelStartRenovation;
}

void RenovationManager::Enter() {
  // A level resumed in the stage is restored by the coordinator's load; a fresh entry (the
  // scrape stage just finished) begins with the car's arrival.
  if (engine().Get<LevelFlow>().GetLevelStage() != LevelStage::Scrape) return;
  OpeningWanted();
}

void RenovationManager::Leave() {
  StopPastPoint_NearBox();
  StopAllRoutines();
}

// Set-up ------------------------------------------------------------------------------------------------

void RenovationManager::Awake() {
  // Boxes give their tiles one at a time, whichever box is asked.
  giveFrags.Reset();
}

void RenovationManager::Start() {
  fragsCollector = engine().FindObjectOfType<CollectorLeftFrags>(true);
  if (CollectorLeftFrags* c = fragsCollector.Get()) c->gameObject().SetActive(false);
  for (Ref<GameObject>& d : newDecors) SetActive(d.Get(), false);
  // The new walls are put away only where old walls stand in for them; otherwise they stay as
  // authored.
  if (oldWalls)
    for (Ref<GameObject>& w : newWalls) SetActive(w.Get(), false);
  Subscribe();
  // Hidden through the scrape stage (a resumed stage shows it again from Load).
  if (!ending_ && engine().Get<LevelFlow>().GetLevelStage() == LevelStage::Scrape) gameObject().SetActive(false);
}

void RenovationManager::Subscribe() {
  // Start, ActivateRenovationManager and Load all call this, in an order that depends on how the
  // level was entered. Subscribing twice would take two tiles off the count for each one laid.
  if (subscribed_) return;
  subscribed_ = true;
  // No tiles are laid in the decoration stage. The flag is already set, so a later call does not
  // try again.
  if (engine().Get<LevelFlow>().GetLevelStage() == LevelStage::Decoration) return;
  if (Trunk* t = FindTrunk()) {
    trunkConn_ = t->OnFragRenovation.Subscribe([this](const Vec3& p) { OnFragRenovation(p); });
    boxConns_ += t->DropAnimFinished.Subscribe([](FragStorage* s) {
      // Laid to the last or thrown away: nothing is carried any more.
      if (s && s->AmountCargo() == 0 && keys::BoxIndex.Has()) {
        keys::BoxIndex.Delete();
        keys::BoxFragsCount.Delete();
      }
    });
  }
  for (Ref<FragsBox>& b : fragsBoxes) {
    FragsBox* box = b.Get();
    if (!box) continue;
    box->renovationManager = this;
    boxConns_ += box->OnRenovationEnd.Subscribe([this] {
      // Counts end reports against the number of boxes: with three boxes, the third report starts
      // the end.
      renovEndBoxCount += 1;
      if (renovEndBoxCount == static_cast<int>(fragsBoxes.size())) StartRoutine(EndPlaysingFrags());
    });
    boxConns_ += box->OnTakeRenovationFrag.Subscribe([this](int i) { SetSelectedBoxIndex(i); });
  }
}

void RenovationManager::OnDestroy() {
  trunkConn_.Disconnect();
  boxConns_.Clear();
}

Trunk* RenovationManager::FindTrunk() {
  // The scene is searched only while no trunk is held, so repeated calls are cheap once it is
  // found.
  if (!trunk_) trunk_ = engine().FindObjectOfType<Trunk>(true);
  return trunk_.Get();
}

// Operations ------------------------------------------------------------------------------------------------

void RenovationManager::StartCollect() {
  if (CollectorLeftFrags* c = fragsCollector.Get()) {
    c->gameObject().SetActive(true);
    c->StartCollect();
  }
}

void RenovationManager::ActivateRenovationManager() {
  SetActive(trachCan.Get(), false);
  // The boxes stay out of sight until ActivateFragBox is called with the chosen material.
  for (Ref<FragsBox>& b : fragsBoxes) SetActive(b ? &b->gameObject() : nullptr, false);
  gameObject().SetActive(true);
  // Needed here too, because the subscriptions may not have been made yet; if they have, the call
  // does nothing.
  Subscribe();
  // A renovation from scratch: slot keys left by an earlier visit of this yard (the levels
  // come round again after the ninth) must not fill its slots.
  for (Ref<FragsBox>& b : fragsBoxes)
    if (b)
      for (Ref<RenovationFragManager>& g : b->fragPointManager)
        if (g) {
          g->ClearSaved();
          g->OpenSlots(true);
        }
  GetAllRenovFragsCount();
}

// Resets the remaining count to the full total, so it has to run before any laid tiles are taken
// off. Both counts are floats, which keeps the division in Progress from being cut to whole
// numbers.
void RenovationManager::GetAllRenovFragsCount() {
  startRenovFragsCount = 0;
  for (Ref<FragsBox>& b : fragsBoxes)
    if (b) startRenovFragsCount += static_cast<float>(b->GetRenovFragsCount());
  renovFragsCount = startRenovFragsCount;
}

void RenovationManager::SetGemSpownPersent(int _materialsIndex) {
  materialsIndex = _materialsIndex;
  // These are thresholds for the roll in OnFragRenovation: material 0 drops a gem on a roll of 1,
  // material 1 on rolls of 1 to 7. Any other index leaves the threshold as it was.
  if (_materialsIndex == 0) gemSpownPersent = 1;
  if (_materialsIndex == 1) gemSpownPersent = 7;
}

void RenovationManager::ActivateFragBox(int _materialsIndex) {
  SetGemSpownPersent(_materialsIndex);
  SetActive(trachCan.Get(), true);
  if (oldWalls) {
    // The cast turns a negative index into a huge one, so this single comparison covers both ends
    // of the list.
    if (static_cast<size_t>(_materialsIndex) < newWalls.size()) SetActive(newWalls[_materialsIndex].Get(), true);
    oldWalls->SetActive(false);
  }
  ShowFragBox(_materialsIndex);
}

RoutineHandle RenovationManager::ShowFragBox(int _materialsIndex) { return StartRoutine(ShowFragBoxRoutine(_materialsIndex)); }

// Holds the player and the camera while the boxes come out. With three boxes that takes 1 + 3 *
// 0.4 + 1 = 3.2 s, after which both are given back.
Routine RenovationManager::ShowFragBoxRoutine(int material) {
  ActorControl& actors = engine().Get<ActorControl>();
  SetView(virtualCamera.Get(), true);
  actors.SetActorMove(false);
  co_await wait(1.f);
  for (Ref<FragsBox>& b : fragsBoxes) {
    if (!b) continue;
    b->gameObject().SetActive(true);
    b->Show(material);
    co_await wait(0.4f);
  }
  // A second loop, so that the boxes start their select animation together rather than 0.4 s apart
  // as they appear.
  for (Ref<FragsBox>& b : fragsBoxes)
    if (b) b->StartSelectAnim();
  co_await wait(1.f);
  SetView(virtualCamera.Get(), false);
  actors.SetActorMove(true);
}

// Closes the boxes other than the one a tile was just taken from, so the player goes on with a
// single box. On the first take it also ends the select animation on all of them; the flag is
// cleared after the loop so that every box is reached.
void RenovationManager::SetSelectedBoxIndex(int index) {
  for (Ref<FragsBox>& b : fragsBoxes) {
    FragsBox* box = b.Get();
    if (!box) continue;
    if (isTotorTake) box->StopSelectAnim();
    if (box->GetIndex() != index) box->Close();
  }
  isTotorTake = false;
}

void RenovationManager::OpenAllBoxes() {
  for (Ref<FragsBox>& b : fragsBoxes)
    if (b) b->Open();
}

bool RenovationManager::HasOpenBox() const {
  // Goes by the isEmptyBox flag, the same test by which the nearest-box pointer passes over a box.
  for (const Ref<FragsBox>& b : fragsBoxes)
    if (b && !b->isEmptyBox) return true;
  return false;
}

float RenovationManager::Progress() const {
  // Before the slots are counted, or with none at all, there is nothing to divide by. With 40
  // slots and 10 laid the result is 1 - 30 / 40 = 0.25.
  if (startRenovFragsCount <= 0) return 0;
  return 1.f - renovFragsCount / startRenovFragsCount;
}

void RenovationManager::ProgressBarUbdate(int count) {
  // The count is a number of newly laid tiles, not a running total; passing the same tiles twice
  // takes them off twice.
  renovFragsCount -= static_cast<float>(count);
  ShowProgress(Progress());
}

// Runs once per tile the trunk lays and takes exactly one off the remaining count. The position is
// kept for the gem that may appear there.
void RenovationManager::OnFragRenovation(const Vec3& pos) {
  renovFragsCount -= 1;
  ShowProgress(Progress());
  ++engine().Get<RunStats>().renovationTilesLaid;
  TileLaid();
  const int r = Random::Range(1, 100);
  if (gemSpownPersent >= static_cast<float>(r)) StartRoutine(SpownGem(pos));
}

// The position is taken by value because the routine goes on after its caller has returned, when a
// reference could be dangling.
Routine RenovationManager::SpownGem(Vec3 pos) {
  co_await wait(0.5f);
  if (GameObject* tmpl = gemTemplate.Get())
    if (GameObject* g = engine().Instantiate(*tmpl, pos, QuatIdentity())) g->SetActive(true);
}

// The nearest-box pointer ------------------------------------------------------------------------------------

GameObject* RenovationManager::GetNearBox() {
  // Ends a pointer routine that is still running, so that two of them do not push the same point.
  StopPastPoint_NearBox();
  pastPointNearBox_Corou = StartRoutine(PastPoint_NearBox());
  // Returns the gliding point, not a box, so whoever aims at it follows along when the nearest box
  // changes.
  return nearFragBoxPoint.Get();
}

void RenovationManager::StopPastPoint_NearBox() {
  if (pastPointNearBox_Corou.Running()) StopRoutine(pastPointNearBox_Corou);
  pastPointNearBox_Corou = {};
}

// Chooses the nearest box on every second frame but moves the point on each one, which keeps the
// glide smooth at half the search cost. It runs until StopPastPoint_NearBox or Leave stops it.
Routine RenovationManager::PastPoint_NearBox() {
  Transform* actor = engine().Get<ActorControl>().GetActorTr();
  GameObject* point = nearFragBoxPoint.Get();
  if (!actor || !point || fragsBoxes.empty()) co_return;
  int nearest = 0;
  for (int frame = 0;; ++frame) {
    if (frame % 2 == 0) {
      // Starts over at the first box on each search. When every box is passed over, the index
      // stays 0 and the point glides to that first box.
      nearest = 0;
      float best = 10000;
      for (size_t i = 0; i < fragsBoxes.size(); ++i) {
        FragsBox* b = fragsBoxes[i].Get();
        if (!b || b->isEmptyBox) continue;
        const float d = glm::distance(b->transform().position(), actor->position());
        if (d < best) {
          best = d;
          nearest = static_cast<int>(i);
        }
      }
    }
    if (FragsBox* b = fragsBoxes[nearest].Get()) {
      // At 60 frames a second this covers about 0.13 of the remaining way per frame, so the point
      // slows as it arrives; the clamp stops a long frame from overshooting.
      const float k = std::clamp(Time::deltaTime() * 8.f, 0.f, 1.f);
      const Vec3 at = point->transform().position();
      point->transform().setPosition(at + (b->transform().position() - at) * k);
    }
    co_await endOfFrame();
  }
}

// The end ---------------------------------------------------------------------------------------------------------

void RenovationManager::_StartDecoration() { StartRoutine(EndPlaysingFrags()); }

Routine RenovationManager::EndPlaysingFrags() {
  // The last box may report twice (a restore and a drop in one frame): the end plays once.
  if (ending_) co_return;
  // Set before the first wait, so a second start finds it. Start reads it too and leaves the
  // manager visible once the end has begun.
  ending_ = true;
  LevelFlow& flow = engine().Get<LevelFlow>();
  const int level = flow.Level();
  engine().Get<Analytics>().EndPlayTimer(level, LevelStage::Renovation);
  StopPastPoint_NearBox();
  SetActive(trachCan.Get(), false);
  engine().Get<ActorControl>().SetActorMove(false);
  // The review request is made on even levels only, so on every other level at most.
  if (level % 2 == 0) NativeReview::RewiewRequest();
  EndStarted();
  co_await wait(0.2f);

  for (Ref<FragsBox>& b : fragsBoxes)
    if (b) b->HidBoxPlase();
  if (UI* ui = UI::Instance()) ui->ShowEndPlaysing(materialsIndex);
  co_await wait(3.f);

  if (UI* ui = UI::Instance()) ui->HidEndPlaysing(materialsIndex);
  ++engine().Get<RunStats>().renovationsFinished;
  engine().Get<ActorControl>().SetActorMove(true);
  // The furniture set is switched on before Finished lets the flow move on.
  if (level >= flow.LevelStartDecoration) StartDecoration();
  // The flow goes on: into the decoration stage where the level holds one, else the exit opens.
  Finished();
}

void RenovationManager::StartDecoration() {
  // A level without a furniture set for this material simply starts no decoration.
  if (static_cast<size_t>(materialsIndex) >= newDecors.size()) return;
  GameObject* set = newDecors[materialsIndex].Get();
  if (!set) return;
  SetActive(set, true);
  // A set holds a spot and its piece of furniture for every box the car brings.
  if (DecorationEntry* d = decorationStarter.Get()) d->StartDecoration(set->transform().childCount() / 2, materialsIndex);
}

// Restoring -----------------------------------------------------------------------------------------------------

void RenovationManager::Load() {
  materialsIndex = keys::RenovationMaterial.Get();
  // The saved index picks walls, furniture and the gem threshold, so an unknown value is replaced
  // before anything uses it.
  if (materialsIndex != 0 && materialsIndex != 1) {
    Log::Warn("saved \"", keys::RenovationMaterial.key, "\" is ", materialsIndex, "; the free material is used");
    materialsIndex = 0;
  }
  gameObject().SetActive(true);
  // Comes before the boxes are loaded, so an end report sent during the restore is heard.
  Subscribe();
  if (oldWalls && static_cast<size_t>(materialsIndex) < newWalls.size()) SetActive(newWalls[materialsIndex].Get(), true);
  const LevelStage stage = engine().Get<LevelFlow>().GetLevelStage();
  // With the tiling finished, the boxes and the decoration entry restore themselves for the
  // material, and the tile count, the gem threshold and the slots' colliders are left alone.
  if (stage == LevelStage::Decoration) {
    if (static_cast<size_t>(materialsIndex) < newDecors.size()) SetActive(newDecors[materialsIndex].Get(), true);
    for (Ref<FragsBox>& b : fragsBoxes)
      if (b) b->LoadDecoration(materialsIndex);
    if (DecorationEntry* d = decorationStarter.Get()) d->Load(materialsIndex);
    SetActive(trachCan.Get(), false);
    return;
  }
  // Has to come before the laid tiles are taken off below, since it sets the remaining count back
  // to the total.
  GetAllRenovFragsCount();
  SetActive(trachCan.Get(), true);
  SetGemSpownPersent(materialsIndex);
  for (Ref<FragsBox>& b : fragsBoxes) {
    if (!b) continue;
    b->gameObject().SetActive(true);
    b->Show(materialsIndex);
    b->StartSelectAnim();
  }
  // The left-frags pile is rebuilt by the coordinator's load, with or without a manager.
  int laid = 0;
  for (Ref<FragsBox>& b : fragsBoxes)
    if (b) {
      laid += b->Load();
      for (Ref<RenovationFragManager>& g : b->fragPointManager)
        if (g) g->OpenSlots(true);
    }
  Ref<RenovationManager> self(this);
  // Takes the restored tiles off in one step: with 40 slots and 12 laid, the bar goes to 0.3. The
  // call holds a Ref and tests it, because the manager may be gone when the delay ends.
  Tweens::DelayedCall(0.2f, [self, laid] {
    if (self) self->ProgressBarUbdate(laid);
  }).SetTarget(this);
  if (GameObject* tmpl = gemTemplate.Get()) Gem::Load(*tmpl);
}

// The opening show ---------------------------------------------------------------------------------------------------

void RenovationStarter::Start() { SetActive(startRenovationTrigger.Get(), false); }

bool RenovationStarter::ZoneShown() const {
  const GameObject* z = startRenovationTrigger.Get();
  // Asks for the hierarchy state, so a zone that is switched on under a hidden parent counts as
  // not shown.
  return z && z->activeInHierarchy();
}

void RenovationStarter::DisableCar() {
  if (RenovationCar* c = car.Get()) c->DisableCar();
}

void RenovationStarter::DisableBox(int index) {
  if (index >= 0 && static_cast<size_t>(index) < fragBoxes.size()) SetActive(fragBoxes[index].Get(), false);
}

void RenovationStarter::ShowStartRenovation() {
  gameObject().SetActive(true);
  StartRoutine(ShowStartRenovationRoutine());
}

// The car is already driving for 1.2 s when the view changes and the player is stopped. The
// tailgate opens 3 s later, the zone appears 0.5 s after that, and control returns after one more
// second, so the player is held for 4.5 s.
Routine RenovationStarter::ShowStartRenovationRoutine() {
  ActorControl& actors = engine().Get<ActorControl>();
  if (RenovationCar* c = car.Get()) c->MoveToDestination();
  co_await wait(1.2f);
  SetView(virtualCamera.Get(), true);
  actors.SetActorMove(false);
  co_await wait(3.f);
  if (RenovationCar* c = car.Get()) c->OpenTailgate();
  co_await wait(0.5f);
  if (GameObject* zone = startRenovationTrigger.Get()) {
    // The authored size is read before the zone is squashed to half width and no height, as it is
    // the size the zone grows back to. Squashing before switching it on avoids a frame at full
    // size.
    const Vec3 s = zone->transform().localScale();
    zone->transform().setLocalScale(Vec3(s.x * 0.5f, 0, s.z * 0.5f));
    zone->SetActive(true);
    Tweens::Scale(zone->transform(), s, 0.5f);
  }
  if (MeshRenderer* aura = auraBot.Get()) {
    Color c = aura->EffectiveColor("_Color");
    c.a = 0;
    aura->SetPropertyColor("_Color", c);
    Ref<MeshRenderer> a(aura);
    // Fades the alpha from 0 to 1 in half a second. Both callbacks test their Ref, since the
    // renderer can go away while the fade runs.
    Tweens::FadeAlpha([a] { return a ? a->EffectiveColor("_Color") : Color(); },
                      [a](const Color& col) {
                        if (a) a->SetPropertyColor("_Color", col);
                      },
                      1.f, 0.5f)
        .SetTarget(this);
  }
  co_await wait(1.f);
  SetView(virtualCamera.Get(), false);
  actors.SetActorMove(true);
}

// The start zone -----------------------------------------------------------------------------------------------------

void StartRenovTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // In any later stage the zone does nothing, so walking back in does not offer the materials
  // again.
  if (engine().Get<LevelFlow>().GetLevelStage() != LevelStage::Scrape) return;
  // Movement is not given back here; ShowFragBoxRoutine does that once the boxes are out.
  engine().Get<ActorControl>().SetActorMove(false);
  engine().Get<PointerArrows>().ArrowOff();
  if (ScrapeCarRV* station = engine().FindObjectOfType<ScrapeCarRV>(true)) station->ForseFinishCarUsing();
  Entered();
  if (UI* ui = UI::Instance()) ui->ShowSelectMaterial();
}

// Scrape-stage dressing --------------------------------------------------------------------------------------------------

void HideOnRenovation::OnEnable() {
  LevelFlow& flow = engine().Get<LevelFlow>();
  // An object enabled in a later stage, as on a resumed level, hides at once without waiting for
  // offDelay.
  if (flow.GetLevelStage() != LevelStage::Scrape) {
    gameObject().SetActive(false);
    return;
  }
  conn_ = flow.RenovationStarted.Subscribe([this] { Hide(); });
}

// Pairs with OnEnable: a disabled object no longer listens, and enabling it again makes a fresh
// subscription.
void HideOnRenovation::OnDisable() { conn_.Disconnect(); }

void HideOnRenovation::Hide() {
  // The delayed call holds a Ref to the object rather than this component, so it can find the
  // object gone when offDelay has passed.
  Ref<GameObject> go(&gameObject());
  Tweens::DelayedCall(offDelay, [go] {
    if (go) go->SetActive(false);
  });
}

// The building show ------------------------------------------------------------------------------------------------------

void ConstructionEnvironment::Awake() {
  environments.clear();
  Transform& t = transform();
  // Starts at 1: the first child stays as it is and does not take part in the show. With 5
  // children, 4 pieces are hidden and later built.
  for (int i = 1; i < t.childCount(); ++i) {
    GameObject& piece = t.GetChild(i)->gameObject();
    environments.emplace_back(&piece);
    piece.SetActive(false);
  }
}

void ConstructionEnvironment::Update() {
  // A restart in mid-show would read half-grown scales as the full size and the changed fog
  // distance as the original one. Activate makes no such test, so its other callers have to.
  if (Input::GetKeyDown(Key::Space) && !running_.Running()) Activate();
}

void ConstructionEnvironment::Activate() { running_ = StartRoutine(ActivateRoutine()); }

Routine ConstructionEnvironment::ActivateRoutine() {
  RenderSettings& rs = engine().Get<RenderSettings>();
  // Kept so that the level's own fog start can be put back when the show ends.
  const float fogStart = rs.fogStartDistance;
  rs.fogStartDistance = 80;
  CameraController* cam = CameraController::Instance();
  SetView(vCamera.Get(), true);
  if (cam) cam->ChangeBrainUpdateMod(1);
  co_await wait(0.7f);
  for (Ref<GameObject>& r : environments) {
    GameObject* piece = r.Get();
    if (!piece) continue;
    // Read before the piece is shrunk to nothing, because this is the size it must end at.
    const Vec3 full = piece->transform().localScale();
    piece->transform().setLocalScale(Vec3(0));
    piece->SetActive(true);
    Ref<GameObject> p(piece);
    // Each piece grows to 1.3 times its size in 0.5 s, holds for 0.5 s and settles in 0.2 s. That
    // makes 1.2 s, which fits in the 2 s before the view goes back. No wait stands in the loop, so
    // the pieces rise together.
    Tweens::Scale(piece->transform(), full * 1.3f, 0.5f).OnComplete([p, full] {
      if (p) Tweens::Scale(p->transform(), full, 0.2f).SetDelay(0.5f);
    });
    if (GameObject* smoke = FX_Smoke.Get())
      if (GameObject* fx = engine().Instantiate(*smoke, piece->transform().position(), QuatIdentity())) {
        fx->SetActive(true);
        // Each piece gets its own copy of the smoke, so the copies are removed after 3 s instead
        // of piling up.
        engine().Destroy(fx, 3.f);
      }
  }
  co_await wait(2.f);
  rs.fogStartDistance = fogStart;
  SetView(vCamera.Get(), false);
  if (cam) cam->ChangeBrainUpdateMod(0);
}

}  // namespace junk
