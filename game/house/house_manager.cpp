// The house, its rooms and their steps, the walls that sink and the way out.
#include "game/house/house_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_rig.h"
#include "engine/camera/framing.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/levels/level_loader.h"
#include "game/player/camera_controller.h"
#include "game/player/player.h"
#include "game/renovation/frags_box.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/storage/trunk.h"

namespace junk {

namespace {

void SetObjectActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.Get(); g && g->activeSelf() != active) g->SetActive(active);
}

void SetHouseView(bool on) {
  if (CameraController* cam = CameraController::Instance()) cam->SetHouseIdleView(on);
}

/// The junk frags of a room still lying there, in child order.
std::vector<Frag*> LyingJunk(ScrapeFragManager* junk) {
  std::vector<Frag*> out;
  if (!junk) return out;
  for (Ref<Frag>& f : junk->frags)
    if (Frag* frag = f.Get()) out.push_back(frag);
  return out;
}

}  // namespace

// HouseManager --------------------------------------------------------------------------------

HouseManager* HouseManager::Instance() { return Engine::CurrentSingle<HouseManager>(); }

namespace {
// The house's junk frags have no id; a scrape still records them (as id 0) in the yard's frag
// list, which the yard would then take for the list of another level and set aside.
void DropHouseFragRecords() {
  const std::vector<FragSaveData>& records = FragSaveLoad::Records();
  if (std::none_of(records.begin(), records.end(), [](const FragSaveData& r) { return r.Id == 0; })) return;
  std::vector<FragSaveData> kept;
  kept.reserve(records.size());
  for (const FragSaveData& r : records)
    if (r.Id != 0) kept.push_back(r);
  FragSaveLoad::SetRecords(std::move(kept));
}
}  // namespace

void HouseManager::Awake() {
  engine().SetSingle(this);
  DropHouseFragRecords();
}

void HouseManager::Start() {
  Room_unlckIndx.clear();
  for (Ref<RoomManager>& r : Rooms)
    if (RoomManager* room = r.Get()) Room_unlckIndx.emplace_back(r, room->unlckIndex);
  UpdateScrProg(0);
  FrameOverview();
}

// The overview stands above and in front of the house, far enough back that the box of every
// room (overviewWidth x overviewDepth round its target, overviewHeight high) shows whole between
// the bar at the top (the HUD's and the house's, overviewTopClear canvas units) and the bottom
// edge. The lens is taken as the rig will set it for this screen (CameraFraming), so a wide
// window that shows less than the authored width still takes in every room.
void HouseManager::FrameOverview() {
  CameraController* cam = CameraController::Instance();
  VirtualCamera* view = cam ? cam->houseIdleCamera.Get() : nullptr;
  if (!view) return;
  const ScreenInfo& screen = engine().Get<Input>().screen();
  framedFor_ = Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  const bool sized = screen.width > 0 && screen.height > 0;
  const float aspect = sized ? framedFor_.x / framedFor_.y : 0.5625f;
  float fov = view->fieldOfView;
  if (const CameraFraming* framing = engine().Find<CameraFraming>()) fov = framing->FieldOfView(fov, aspect);
  // The share of the height left under the top bars (the canvas scales as every canvas does).
  const float scale = sized ? Canvas::ScaleFor(framedFor_, Vec2(1080, 1920), 0.5f) : 0.5f;
  const float top = sized ? std::clamp(1.f - overviewTopClear * scale / framedFor_.y, 0.4f, 1.f) : 0.8f;
  const Overview o = OverviewFor(fov, aspect, overviewWidth, overviewDepth, overviewHeight, 0.05f, top);
  // The camera follows a point of its own, raised off the middle of the house so the rooms sit
  // in the band rather than in the middle of the screen.
  const Vec3 middle = overviewTarget ? overviewTarget->transform().position() : transform().position();
  if (!aim_) aim_ = engine().CreateObject("OverviewAim", &transform());
  aim_->transform().setPosition(middle + o.aim);
  view->SetFollow(&aim_->transform());
  view->SetLookAt(&aim_->transform());
  view->followOffset = o.offset;
}

HouseManager::Overview HouseManager::OverviewFor(float fieldOfView, float aspect, float width, float depth, float height,
                                                float bottom, float top) {
  // From the front and above, so the rooms show under their open roofs.
  const Vec3 back = glm::normalize(Vec3(0, 1.1f, -1.f));
  const Vec3 forward = -back;
  const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
  const Vec3 up = glm::cross(forward, right);
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 5.f, 150.f) * 0.5f));
  // The band the rooms may take: most of the width, [bottom, top] of the height.
  const float band = std::clamp(top - bottom, 0.1f, 1.f);
  const float tanV = tanHalf * band;
  const float tanH = tanHalf * std::max(aspect, 0.2f) * 0.94f;
  // A corner p (relative to the middle) seen from the middle + back * d lies at depth
  // dot(p, forward) + d, across dot(p, right) and up dot(p, up): it is in view once d is at
  // least the larger of its two needs. The box's own middle height counts as its centre.
  const Vec3 centre(0, height * 0.5f, 0);
  float distance = 0;
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f})
      for (float y : {0.f, 1.f}) {
        const Vec3 p = Vec3(x * width, y * height, z * depth) - centre;
        const float along = glm::dot(p, forward);
        distance = std::max({distance, std::abs(glm::dot(p, right)) / tanH - along,
                             std::abs(glm::dot(p, up)) / tanV - along});
      }
  distance = std::clamp(distance, 20.f, 160.f);
  // Aiming above the box's centre lowers it on the screen to the middle of the band.
  const float lower = 0.5f - (top + bottom) * 0.5f;
  return {back * distance, centre + up * (lower * 2.f * distance * tanHalf)};
}

void HouseManager::Update() {
  // A phone turned on its side frames the house again.
  const ScreenInfo& screen = engine().Get<Input>().screen();
  if (static_cast<float>(screen.width) != framedFor_.x || static_cast<float>(screen.height) != framedFor_.y) FrameOverview();
}

void HouseManager::OnDestroy() {
  DropHouseFragRecords();
  if (Slider* bar = progress_bar.Get()) Tweens::Kill(bar);
}

RoomManager* HouseManager::GetRoom(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= Rooms.size()) return nullptr;
  return Rooms[index].Get();
}

void HouseManager::UnlockRoomByIndex(int index) { CheckIfRoomUnlockedByIndex(index); }

bool HouseManager::CheckIfRoomUnlockedByIndex(int index) {
  for (Ref<RoomManager>& r : Rooms)
    if (RoomManager* room = r.Get(); room && room->unlckIndex == index) {
      room->UnlockRoom(true);
      return true;
    }
  return false;
}

void HouseManager::UpdateScrProg(float value) {
  Slider* bar = progress_bar.Get();
  if (!bar) return;
  Tweens::Kill(bar);
  bar->setValue(std::clamp(value, 0.f, 1.f));
}

void HouseManager::UpdateRenovProg(float value) {
  Slider* bar = progress_bar.Get();
  if (!bar) return;
  Tweens::Kill(bar);
  Ref<Slider> ref(bar);
  Tweens::To([ref] { return ref ? ref->value() : 0.f; },
             [ref](const float& v) {
               if (ref) ref->setValue(v);
             },
             std::clamp(value, 0.f, 1.f), 0.2f)
      .SetTarget(bar);
}

float HouseManager::Progress() const {
  const Slider* bar = progress_bar.Get();
  return bar ? bar->value() : 0.f;
}

// RoomManager: wiring --------------------------------------------------------------------------

void RoomManager::Awake() {
  if (ScrapeFragManager* junk = currentFManager.Get()) {
    fragsCounted_ = junk->FragsCounted.Subscribe([this](int count) { SetStartCount(count); });
    junkCleared_ = junk->JunkCleared.Subscribe([this] { StartRenovation(); });
  }
  if (FragsBox* box = frag_box.Get()) {
    boxDone_ = box->OnRenovationEnd.Subscribe([this] { EndRenovation(); });
    boxLeft_ = box->PlayerLeft.Subscribe([this] { Set_UI_Floor_Options_Status(false); });
  }
}

void RoomManager::Start() {
  if (ScrapeFragManager* junk = currentFManager.Get()) junk->SetFragStatus(false);
  SetObjectActive(trashCan, false);
  if (FragsBox* box = frag_box.Get()) box->gameObject().SetActive(false);
  SetObjectActive(renovateHolder, false);
  SetObjectActive(UI_Floor_Options_holder, false);
  SetObjectActive(UI_Start_holder, false);
  for (Ref<DecorPlaceHolder>& h : decorPlaceHolders)
    if (DecorPlaceHolder* d = h.Get()) {
      SetObjectActive(d->UI_Buttons_Holder, false);
      d->gameObject().SetActive(false);
      const int i = static_cast<int>(&h - decorPlaceHolders.data());
      d->OnChosen.SubscribeForever([this, i](int variant) {
        engine().Get<SaveBook>().Commit([&] { keys::HouseDecorChoice.Of(unlckIndex, ".", i).Set(variant + 1); });
      });
    }
  Restore();
  ShowLook();
}

void RoomManager::OnDestroy() {
  Tweens::Kill(this);
  for (Ref<GameObject>& w : RoomWalls)
    if (GameObject* g = w.Get()) Tweens::Kill(&g->transform());
}

Trunk* RoomManager::FindTrunk() {
  if (!trunk_) trunk_ = engine().FindObjectOfType<Trunk>(true);
  return trunk_.Get();
}

Player* RoomManager::FindPlayer() {
  if (!player_) player_ = engine().FindObjectOfType<Player>(true);
  return player_.Get();
}

void RoomManager::SetStep(RoomStep step) {
  if (step_ == step) return;
  step_ = step;
  ShowLook();
  if (restoring_) return;
  engine().Get<SaveBook>().Commit([&] { keys::HouseRoomStep.Of(unlckIndex).Set(static_cast<int>(step)); });
  StepChanged(step);
}

void RoomManager::ShowLook() {
  SetObjectActive(lockedLook, step_ == RoomStep::Locked);
  SetObjectActive(restoredLook, step_ == RoomStep::Done);
  SetObjectActive(oldFloor, step_ < RoomStep::Furniture);
}

// RoomManager: the steps -----------------------------------------------------------------------

void RoomManager::UnlockRoom(bool status) {
  isRoomUnlocked = status;
  if (status && step_ == RoomStep::Locked) SetStep(RoomStep::Unlocked);
  ActivateRoomCamera(true);
  Ref<RoomManager> self(this);
  Tweens::DelayedCall(2.f, [self] {
    if (self) self->ActivateRoomCamera(false);
  }).SetTarget(this);
}

void RoomManager::ActivateRoomCamera(bool status) {
  if (VirtualCamera* view = unlockCamera.Get())
    view->priority = status ? CameraController::kActivePriority : CameraController::kInactivePriority;
}

void RoomManager::EnableScrapping() {
  if (step_ != RoomStep::Unlocked) return;
  HideWalls(true);
  if (ScrapeFragManager* junk = currentFManager.Get()) junk->SetFragStatus(true);
  SetHouseView(false);
  if (GameObject* can = trashCan.Get()) {
    can->SetActive(true);
    can->transform().setLocalScale(Vec3(0.01f));
    Tweens::Scale(can->transform(), Vec3(1), 0.3f).SetEase(Ease::OutBack, 5.f);
  }
  if (Trunk* t = FindTrunk())
    scrapeDrops_ = t->EachDropAnimEnded.Subscribe([this](Frag* f) { UpdateScrapeProgress(f); });
  SetStep(RoomStep::Scraping);
}

void RoomManager::HideWalls(bool status) {
  for (Ref<GameObject>& w : RoomWalls) {
    GameObject* wall = w.Get();
    if (!wall) continue;
    // The primitive meshes are unit sized: a wall's height is its mesh's scale.
    auto* rend = wall->GetComponentInChildren<MeshRenderer>();
    const float h = rend ? rend->transform().lossyScale().y : 0.f;
    Transform& t = wall->transform();
    const float dy = status ? -h : h;
    Tweens::LocalMoveY(t, t.localPosition().y + dy, 0.5f).SetTarget(&t);
    // A wall that also sinks for the player comes back up to where the room wants it.
    if (auto* w = wall->GetComponent<HomeWallTrigger>()) w->pos.y += dy;
  }
}

void RoomManager::UpdateScrapeProgress(Frag* frag) {
  if (step_ != RoomStep::Scraping || !frag) return;
  ScrapeFragManager* junk = currentFManager.Get();
  if (!junk) return;
  // Only this room's junk (the trunk carries nothing else in the house).
  if (!frag->WillRemoved()) return;
  ThrowIntoCan(*frag);
}

void RoomManager::ThrowIntoCan(Frag& frag) {
  // The junk vanishes from the trunk as it lands; a piece of it flies on into the can.
  GameObject* can = trashCan.Get();
  MeshRenderer* src = frag.GetComponent<MeshRenderer>();
  if (!can || !src) return;
  GameObject* piece = engine().CreateObject("ThrownJunk", &transform());
  piece->transform().setPosition(frag.transform().position());
  piece->transform().setLocalScale(frag.transform().lossyScale());
  auto* r = piece->AddComponent<MeshRenderer>(src->mesh, src->sharedMaterial);
  r->castShadows = false;
  Transform& t = piece->transform();
  Tweens::Jump(t, can->transform().position() + Vec3(0, 1.0f, 0), 1.5f, 1, 0.45f).SetTarget(&t);
  Tweens::Scale(t, Vec3(0.05f), 0.45f).SetEase(Ease::InQuad).SetTarget(&t);
  engine().Destroy(piece, 0.5f);
}

void RoomManager::SaveScraped() {
  ScrapeFragManager* junk = currentFManager.Get();
  if (!junk || restoring_) return;
  const int left = static_cast<int>(LyingJunk(junk).size());
  const int scraped = std::max(0, startCount - left);
  if (keys::HouseRoomScraped.Of(unlckIndex).Get() == scraped) return;
  engine().Get<SaveBook>().Commit([&] { keys::HouseRoomScraped.Of(unlckIndex).Set(scraped); });
}

void RoomManager::StartRenovation() {
  if (step_ != RoomStep::Scraping) return;
  SetHouseView(false);
  SetObjectActive(trashCan, false);
  scrapeDrops_.Disconnect();
  floorWanted_ = true;
  // What is left of the heap (its bare core) goes with the junk.
  if (ScrapeFragManager* junk = currentFManager.Get()) junk->gameObject().SetActive(false);
  if (HouseManager* house = HouseManager::Instance()) {
    house->UpdateScrProg(1);
    house->UpdateRenovProg(0);
  }
  SetStep(RoomStep::FloorChoice);
}

void RoomManager::Set_UI_Floor_Options_Status(bool status) {
  floorWanted_ = status;
  SetObjectActive(UI_Floor_Options_holder, status && inside_);
}

void RoomManager::SetBoxFragMaterial(int index) {
  if (index < 0 || static_cast<size_t>(index) >= FloorMaterialVariants.size()) return;
  if (step_ != RoomStep::FloorChoice) return;
  FragsBox* box = frag_box.Get();
  if (box) {
    box->gameObject().SetActive(true);
    box->SetMaterials({FloorMaterialVariants[index]});
    box->Show(0);
    box->Open();
    box->StartSelectAnim();
    box->transform().setLocalScale(Vec3(0.01f));
    Tweens::Scale(box->transform(), Vec3(1), 0.3f).SetEase(Ease::OutBack, 5.f);
    startCount = box->GetRenovFragsCount();
    for (Ref<RenovationFragManager>& g : box->fragPointManager)
      if (g) g->OpenSlots(true);
  }
  SetObjectActive(renovateHolder, true);
  if (Player* p = FindPlayer()) p->SetRenovation(true);
  Set_UI_Floor_Options_Status(false);
  fragsOnFloor = 0;
  if (Trunk* t = FindTrunk())
    tilesLaid_ = t->OnFragRenovation.Subscribe([this](const Vec3& p) { UpdateRenovProgress(p); });
  if (!restoring_) engine().Get<SaveBook>().Commit([&] { keys::HouseRoomFloor.Of(unlckIndex).Set(index); });
  SetStep(RoomStep::Tiling);
}

void RoomManager::UpdateRenovProgress(const Vec3& /*pos*/) {
  if (step_ != RoomStep::Tiling) return;
  fragsOnFloor += 1;
  if (HouseManager* house = HouseManager::Instance(); house && startCount > 0)
    house->UpdateRenovProg(static_cast<float>(fragsOnFloor) / static_cast<float>(startCount));
}

void RoomManager::EndRenovation() {
  if (step_ != RoomStep::Tiling) return;
  SetHouseView(true);
  tilesLaid_.Disconnect();
  if (FragsBox* box = frag_box.Get()) box->gameObject().SetActive(false);
  Set_UI_Floor_Options_Status(false);
  if (Player* p = FindPlayer()) p->SetRenovation(false);
  for (Ref<DecorPlaceHolder>& h : decorPlaceHolders)
    if (DecorPlaceHolder* d = h.Get()) d->gameObject().SetActive(true);
  SetStep(RoomStep::Furniture);
  if (decorPlaceHolders.empty()) {
    HideWalls(false);
    SetStep(RoomStep::Done);
    return;
  }
  CheckFurniture();
}

DecorPlaceHolder* RoomManager::OpenHolder() const {
  if (step_ != RoomStep::Furniture) return nullptr;
  for (const Ref<DecorPlaceHolder>& h : decorPlaceHolders)
    if (DecorPlaceHolder* d = h.Get(); d && d->chosenIndex < 0) return d;
  return nullptr;
}

void RoomManager::CheckFurniture() {
  if (step_ != RoomStep::Furniture) return;
  for (size_t i = 0; i < decorPlaceHolders.size(); ++i) {
    DecorPlaceHolder* d = decorPlaceHolders[i].Get();
    if (!d || d->chosenIndex < 0) continue;
    NewDecorPos* spot = d->Spot();
    if (!spot || !spot->inPos) continue;
    if (keys::HouseDecorPlaced.Of(unlckIndex, ".", static_cast<int>(i)).Get() == 1) continue;
    OnDecorPlaced(static_cast<int>(i));
  }
}

void RoomManager::OnDecorPlaced(int holder) {
  if (step_ != RoomStep::Furniture || holder < 0 || static_cast<size_t>(holder) >= decorPlaceHolders.size()) return;
  const auto placed = keys::HouseDecorPlaced.Of(unlckIndex, ".", holder);
  if (!restoring_ && placed.Get() != 1) {
    engine().Get<SaveBook>().Commit([&] { placed.Set(1); });
    ++engine().Get<RunStats>().decorItemsPlaced;
  }
  for (size_t i = 0; i < decorPlaceHolders.size(); ++i)
    if (decorPlaceHolders[i] && keys::HouseDecorPlaced.Of(unlckIndex, ".", static_cast<int>(i)).Get() != 1) return;
  // Every piece stands: the room is restored.
  HideWalls(false);
  SetHouseView(true);
  if (!restoring_) ++engine().Get<RunStats>().houseRoomsRestored;
  SetStep(RoomStep::Done);
}

// RoomManager: every frame ----------------------------------------------------------------------

void RoomManager::Update() {
  if (Player* p = FindPlayer()) {
    const Vec3 d = p->transform().position() - transform().position();
    inside_ = p->gameObject().activeInHierarchy() && std::abs(d.x) < halfSize.x && std::abs(d.z) < halfSize.y;
  } else {
    inside_ = false;
  }
  SetObjectActive(UI_Start_holder, inside_ && step_ == RoomStep::Unlocked);
  SetObjectActive(UI_Floor_Options_holder, inside_ && floorWanted_ && step_ == RoomStep::FloorChoice);
  DecorPlaceHolder* open = inside_ ? OpenHolder() : nullptr;
  for (Ref<DecorPlaceHolder>& h : decorPlaceHolders)
    if (DecorPlaceHolder* d = h.Get()) SetObjectActive(d->UI_Buttons_Holder, d == open);
  if (step_ == RoomStep::Scraping) {
    SaveScraped();
    if (HouseManager* house = HouseManager::Instance())
      if (ScrapeFragManager* junk = currentFManager.Get(); junk && startCount > 0)
        house->UpdateScrProg(1.f - static_cast<float>(LyingJunk(junk).size()) / static_cast<float>(startCount));
    // Fewer than a fifth left: the rest goes and the floor comes (the manager fires once).
    if (ScrapeFragManager* junk = currentFManager.Get()) junk->CheckRenovation();
  }
  if (step_ == RoomStep::Furniture) CheckFurniture();
}

// RoomManager: coming back -----------------------------------------------------------------------

void RoomManager::Restore() {
  const int saved = std::clamp(keys::HouseRoomStep.Of(unlckIndex).Get(), 0, static_cast<int>(RoomStep::Done));
  const RoomStep want = static_cast<RoomStep>(saved);
  if (want == RoomStep::Locked) return;
  restoring_ = true;
  isRoomUnlocked = true;
  step_ = RoomStep::Unlocked;
  ScrapeFragManager* junk = currentFManager.Get();
  if (want == RoomStep::Scraping) {
    EnableScrapping();
    const int scraped = keys::HouseRoomScraped.Of(unlckIndex).Get();
    std::vector<Frag*> lying = LyingJunk(junk);
    const int n = std::clamp(scraped, 0, static_cast<int>(lying.size()));
    for (int i = 0; i < n; ++i) engine().Destroy(&lying[i]->gameObject());
    if (HouseManager* house = HouseManager::Instance(); house && startCount > 0)
      house->UpdateScrProg(static_cast<float>(n) / static_cast<float>(startCount));
  } else if (want >= RoomStep::FloorChoice) {
    // The junk is gone for good past the scrape.
    for (Frag* f : LyingJunk(junk)) engine().Destroy(&f->gameObject());
    if (junk) {
      junk->isRenStarted = true;
      junk->gameObject().SetActive(false);
    }
    HideWalls(true);
    step_ = RoomStep::FloorChoice;
    floorWanted_ = true;
    if (want >= RoomStep::Tiling) {
      const int floor = keys::HouseRoomFloor.Of(unlckIndex).Get();
      SetBoxFragMaterial(std::clamp(floor, 0, std::max(0, static_cast<int>(FloorMaterialVariants.size()) - 1)));
      // The laid tiles come back, and the trunk's load; all of them laid ends the tiling.
      if (FragsBox* box = frag_box.Get()) fragsOnFloor = box->Load();
      if (HouseManager* house = HouseManager::Instance(); house && startCount > 0 && step_ == RoomStep::Tiling)
        house->UpdateScrProg(static_cast<float>(fragsOnFloor) / static_cast<float>(startCount));
      if (want >= RoomStep::Furniture && step_ == RoomStep::Tiling) {
        Log::Warn("house room ", unlckIndex, ": saved past its floor with tiles missing; the floor is laid again");
      }
    }
  }
  if (step_ == RoomStep::Furniture) {
    for (size_t i = 0; i < decorPlaceHolders.size(); ++i) {
      DecorPlaceHolder* d = decorPlaceHolders[i].Get();
      if (!d) continue;
      const int choice = keys::HouseDecorChoice.Of(unlckIndex, ".", static_cast<int>(i)).Get() - 1;
      if (choice < 0 || !d->MakeChoice(choice)) continue;
      if (keys::HouseDecorPlaced.Of(unlckIndex, ".", static_cast<int>(i)).Get() != 1) continue;
      // Placed before: the piece stands on its spot and the box is gone.
      NewDecorItem* item = d->item_holder.Get();
      if (NewDecorPos* spot = d->Spot()) {
        spot->inPos = true;
        if (GameObject* piece = spot->myDecor.Get())
          for (MeshRenderer* r : piece->GetComponentsInChildren<MeshRenderer>(true)) r->setEnabled(true);
        if (auto* c = spot->GetComponent<Collider>()) c->setEnabled(false);
        if (spot->transform().childCount() > 0) spot->transform().GetChild(0)->gameObject().SetActive(false);
      }
      if (item) engine().Destroy(&item->gameObject());
      d->gameObject().SetActive(false);
      OnDecorPlaced(static_cast<int>(i));
    }
  }
  restoring_ = false;
  if (step_ != want && !(want == RoomStep::Done && step_ == RoomStep::Done))
    Log::Info("house room ", unlckIndex, ": resumed at step ", static_cast<int>(step_), " (saved ",
              static_cast<int>(want), ")");
}

// HomeWallTrigger ----------------------------------------------------------------------------------

void HomeWallTrigger::Awake() {
  if (!collider) collider = GetComponent<BoxCollider>();
  // Taken as it is made: the room may sink the wall before its first frame.
  pos = transform().position();
}

void HomeWallTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player") || !isOpen) return;
  isOpen = false;
  Transform& t = transform();
  Tweens::Kill(&t);
  Tweens::MoveY(t, downPos, 0.4f).SetEase(Ease::InQuart).SetTarget(&t);
  if (BoxCollider* c = collider.Get()) c->setSize(c->size() * 2.f);
}

void HomeWallTrigger::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player") || isOpen) return;
  isOpen = true;
  Transform& t = transform();
  Tweens::Kill(&t);
  Tweens::Move(t, pos, 0.4f).SetTarget(&t);
  if (BoxCollider* c = collider.Get()) c->setSize(c->size() * 0.5f);
}

// HouseExitTrigger ---------------------------------------------------------------------------------

void HouseExitTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  LevelLoader* loader = LevelLoader::Instance();
  if (!loader || loader->IsLoading() || !engine().Get<LevelFlow>().IsInHouseScene()) return;
  loader->LoadHouseScene(false);
}

}  // namespace junk
