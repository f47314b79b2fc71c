// The pile's slots, the sweep with its camera show, and the sweeping trigger.
#include "game/collectors/frags_collector.h"

#include "engine/tween/tween.h"
#include "game/core/actor_control.h"
#include "game/core/layers.h"
#include "game/core/player_data.h"
#include "game/core/run_stats.h"
#include "game/player/camera_controller.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"

namespace junk {

PlayerData& FragsCollector::Data() const {
  return playerData ? *playerData : engine().Get<ActorControl>().Data();
}

Transform* FragsCollector::Slot(int index) const {
  Transform* pile = collectPos ? &collectPos->transform() : nullptr;
  if (!pile || index < 0 || index >= pile->childCount()) return nullptr;
  return pile->GetChild(index);
}

int FragsCollector::SlotCount() const { return collectPos ? collectPos->transform().childCount() : 0; }

void FragsCollector::StartCollect() { StartRoutine(Start_Collect()); }

void FragsCollector::CollectFrag(Frag* frag) {
  const int slots = SlotCount();
  if (!frag || slots == 0) return;
  if (frgasnumber >= slots) frgasnumber = 0;
  Transform& t = frag->transform();
  t.SetParent(Slot(frgasnumber));
  ++frgasnumber;
  ++fragsCount;
  ++engine().Get<RunStats>().fragsCollectedByCollectors;
  if (Rigidbody* body = frag->GetComponent<Rigidbody>()) body->setIsKinematic(true);
  Tweens::Kill(&frag->gameObject());
  Tweens::LocalRotate(t, Vec3(0), kSettleTime).SetTarget(&frag->gameObject());
  // A frag lying in the yard has a record (idle, where it lay): once on its slot, the record
  // says so, so a restart puts it on the pile, not back where it lay. A frag the trunk took
  // meanwhile has a newer record of its own and is left alone.
  Ref<Frag> self = frag;
  Tweens::LocalMove(t, Vec3(0), kSettleTime).SetTarget(&frag->gameObject()).OnComplete([self] {
    if (!self) return;
    const FragSaveData saved = FragSaveLoad::GetData(self->Id());
    if (saved.Id != 0 && saved.State == FragSaveState::idle)
      FragSaveLoad::UpdateData(self->CreateData(FragSaveState::idle));
  });
}

// Start_Collect, frame by frame of game time:
//   0 s    trigger and camera start places taken; the collector's shot takes over (0.5 s
//          blend); the player stands still; the trigger sweeps (5 s), the camera travels (3 s)
//   2.5 s  the pile's label shows
//   4.5 s  the shot gives back over 0.5 s
//   4.7 s  the shot is put back; the player may move again
Routine FragsCollector::Start_Collect() {
  collecting_ = true;
  GameObject* trigger = myTrigger.Get();
  VirtualCamera* cam = virtualCamera.Get();
  if (trigger) triggerStartPos = trigger->transform().position();
  if (cam) cameraStartPos = cam->transform().position();
  CameraController* controller = CameraController::Instance();
  if (controller && cam) controller->ActivateVCamera(cam, true, 0.5f);
  PlayerData& data = Data();
  data.CanMove = false;
  data.MoveCurrentSpeed = 0;
  if (trigger) {
    trigger->SetActive(true);
    if (GameObject* end = triggerEndPos.Get()) {
      Ref<GameObject> trig = trigger;
      const Vec3 start = triggerStartPos;
      Tweens::Move(trigger->transform(), end->transform().position(), kSweepTime)
          .SetEase(Ease::Linear)
          .SetTarget(trigger)
          .OnComplete([trig, start] {
            if (!trig) return;
            trig->SetActive(false);
            trig->transform().setPosition(start);
          });
    }
  }
  if (cam && cameraEndPos)
    Tweens::Move(cam->transform(), cameraEndPos->transform().position(), kCameraTravelTime)
        .SetEase(Ease::Linear)
        .SetTarget(&cam->gameObject());
  co_await wait(2.5f);

  if (GameObject* label = popUpText.Get()) label->SetActive(true);
  co_await wait(2.f);

  controller = CameraController::Instance();
  cam = virtualCamera.Get();
  if (controller && cam) controller->ActivateVCamera(cam, false, 0.5f);
  co_await wait(0.2f);

  if ((cam = virtualCamera.Get())) cam->transform().setPosition(cameraStartPos);
  PlayerData& after = Data();
  after.CanMove = true;
  after.MoveCurrentSpeed = 0;
  collecting_ = false;
}

// The sweeping trigger ------------------------------------------------------------------------

void FragsCollectorTrigger::Start() {
  if (!fragsCollector) fragsCollector = gameObject().GetComponentInParent<FragsCollector>();
  if (!myCollider) myCollider = GetComponent<Collider>();
  StoneFragLayer = Layers::NameToLayer("StoneFrag");
}

void FragsCollectorTrigger::OnTriggerEnter(Collider& other) {
  GameObject& go = other.gameObject();
  if (go.CompareTag("Untagged") && go.layer() == StoneFragLayer) {
    if (Junk* junk = go.GetComponent<Junk>()) junk->ForcedPush();
    return;
  }
  const bool take = go.CompareTag(FragTags::kCollect) || (!takeOnlyBrokenFrags && go.CompareTag(FragTags::kGround));
  if (!take) return;
  Frag* frag = go.GetComponent<Frag>();
  FragsCollector* collector = fragsCollector.Get();
  if (!frag || !collector) return;
  if (takeOnlyBrokenFrags) {
    // The frag stays collectable on the pile: only this sweep stops touching it.
    if (Collider* mine = myCollider.Get()) Physics::IgnoreCollision(&other, mine);
  } else {
    other.setEnabled(false);
  }
  collector->CollectFrag(frag);
}

}  // namespace junk
