// Frag storage bookkeeping and the shared flight and send routines.
#include "game/storage/frag_storage.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/storage/frag.h"
#include "game/util/bezier.h"
#include "game/util/fx_bursts.h"

namespace junk {

// The height comes from the container's child count, not from myFrags: with 4 children and a
// fragHeight of 0.5 it gives 2 up, in the container's local space.
Vec3 FragStorage::GetFragsTopPos() const {
  Transform* c = Container();
  if (!c) return Vec3s::zero;
  return Vec3s::up * (static_cast<float>(c->childCount()) * fragHeight);
}

void FragStorage::AddFrag(Frag* frag) {
  if (!frag) return;
  myFrags.emplace_back(frag);
  ItemAdded(frag);
  // Equality makes this fire as the count reaches MaxCargo; adding past the limit does not fire it
  // again.
  if (AmountCargo() == MaxCargo) OnFullTrunk();
}

void FragStorage::AddFrag(const std::vector<Frag*>& frags) {
  for (Frag* f : frags) AddFrag(f);
}

Frag* FragStorage::PopFrag() {
  if (myFrags.empty()) return nullptr;
  Frag* f = myFrags.back().Get();
  myFrags.pop_back();
  ItemRemoved(f);
  return f;
}

// Returns list order, the reverse of repeated PopFrag calls. ItemRemoved fires while myFrags is
// still filled, whereas PopFrag shrinks the list first.
std::vector<Frag*> FragStorage::PopFrags() {
  std::vector<Frag*> out;
  out.reserve(myFrags.size());
  for (auto& r : myFrags) out.push_back(r.Get());
  for (Frag* f : out) ItemRemoved(f);
  myFrags.clear();
  return out;
}

void FragStorage::RemoveFrag(Frag* frag) {
  auto it = std::find_if(myFrags.begin(), myFrags.end(), [frag](const Ref<Frag>& r) { return r.Get() == frag; });
  if (it != myFrags.end()) myFrags.erase(it);
  ItemRemoved(frag);
}

void FragStorage::RemoveItems() {
  if (Transform* c = Container()) {
    const int n = std::min(AmountCargo(), c->childCount());
    // Children are gathered before any is destroyed, so the indices cannot shift under the loop.
    // The smaller count keeps GetChild in range.
    std::vector<GameObject*> doomed;
    for (int i = 0; i < n; ++i) doomed.push_back(&c->GetChild(i)->gameObject());
    for (GameObject* g : doomed) engine().Destroy(g);
  }
  myFrags.clear();
}

void FragStorage::SendToAnotherStorage(FragStorage* storage) {
  if (!storage || myFrags.empty()) return;
  Frag* frag = PopFrag();
  storage->AddFrag(frag);
  ItemSent(frag);
}

void FragStorage::SendAllToAnotherStorage(FragStorage* storage, ItemSendType /*sendType*/) {
  if (!storage) return;
  // The count is taken up front because each PopFrag shortens the list. Popping from the back
  // reverses the order: A, B, C arrives as C, B, A.
  const int n = AmountCargo();
  for (int i = 0; i < n; ++i) {
    Frag* frag = PopFrag();
    storage->AddFrag(frag);
    ItemSent(frag);
  }
  OnDropStart(n);
}

Frag* FragStorage::GetFrag(int index) const {
  if (index < 0 || index >= AmountCargo()) return nullptr;
  return myFrags[static_cast<size_t>(index)].Get();
}

void FragStorage::ReverseFrags() { std::reverse(myFrags.begin(), myFrags.end()); }

void FragStorage::OnDropStart(int count) {
  isBusy_ = true;
  isFull_ = false;
  DropAnimStarted(count);
}

void FragStorage::OnItemDrop(Frag* frag) { EachDropAnimEnded(frag); }

void FragStorage::OnDropFinish() {
  isBusy_ = false;
  DropAnimFinished(this);
}

Routine FragStorage::AllFragsSendRoutine(FragStorage*, ItemSendType) { co_return; }

void FragStorage::OnFullTrunk() {
  isFull_ = true;
  FullTrunk();
}

// ---------------------------------------------------------------------------------------
RoutineHandle AnimatedFragStorage::FragMoveTo(Frag* frag, Transform* target, const Vec3& pos, float moveSpeed) {
  // The Ref lets the routine notice between frames that the frag is gone.
  return StartRoutine(FragMoveToRoutine(Ref<Frag>(frag), target, pos, moveSpeed));
}

Routine AnimatedFragStorage::FragMoveToRoutine(Ref<Frag> frag, Transform* target, Vec3 pos, float moveSpeed) {
  if (!frag) {
    Log::Info("frag == null");
    co_return;
  }
  Transform& t = frag->transform();
  // Reparenting comes before reading the start, so start, control and pos all share the target's
  // local space.
  t.SetParent(target, true);
  const Vec3 start = t.localPosition();
  const Vec3 control = (start + pos) * 0.5f + Vec3(0, ArcHeight(), 0);
  // A zero duration lands on the first frame instead of dividing by zero.
  const float duration = std::max(moveSpeed, 1e-4f);
  float time = 0;
  FxBursts& fx = engine().Get<FxBursts>();
  co_await endOfFrame();
  while (true) {
    // A frag lost in mid-flight ends the routine without EachDropAnimEnded, so listeners may get
    // fewer calls than frags sent.
    if (!frag.Valid()) co_return;
    frag->transform().setLocalPosition(Bezier::MoveBezier(start, control, pos, time));
    fx.Trail(frag->transform().position());
    time += Time::deltaTime() / duration;
    if (time >= 1) break;
    co_await endOfFrame();
  }
  // The last curve point was drawn with time below 1, so the exact end position is set here.
  frag->transform().setLocalPosition(pos);
  fx.PickupSquash(frag->gameObject());
  EachDropAnimEnded(frag.Get());
}

Routine AnimatedFragStorage::AnimatedSend(FragStorage* storage, ItemSendType sendType, std::vector<Ref<Frag>> work) {
  Ref<FragStorage> receiver(storage);
  OnSendStarted();
  StartRoutine(SpeedUpDropProcess());
  size_t next = 0;
  auto batch = [&] {
    for (int i = 0; i < countInStep && next < work.size(); ++i) {
      Ref<Frag> frag = work[next++];
      // next has already advanced, so the work still runs out when the receiver is gone.
      if (!receiver) continue;
      Transform* target = receiver->Container();
      if (sendType == ItemSendType::InstantNoAnim) {
        if (!frag) continue;
        frag->transform().SetParent(target, true);
        frag->transform().setLocalPosition(receiver->GetFragsTopPos());
        EachDropAnimEnded(frag.Get());
      } else {
        FragMoveTo(frag.Get(), target, receiver->GetFragsTopPos(), moveDelay);
      }
    }
  };
  // Sequental waits before each batch; other types start everything without a pause. countInStep
  // must stay at least 1, or next would stop advancing and the loop would not end.
  while (next < work.size()) {
    if (sendType == ItemSendType::Sequental) co_await wait(0.06f);
    batch();
  }
  co_await wait(SendEndDelay());
  // Busy is cleared before the listeners run, and this also ends the loop in SpeedUpDropProcess.
  SetBusy(false);
  DropAnimFinished(this);
  AfterSend();
}

Routine AnimatedFragStorage::SpeedUpDropProcess() {
  co_await wait(1.f);
  while (IsBusy()) {
    countInStep += 2;
    // From 0.35 the first step already reaches the 0.3 floor, while countInStep keeps growing: 1,
    // 3, 5. Both are reset once the send is over.
    moveDelay = moveDelay - 0.1f > 0.3f ? moveDelay - 0.1f : 0.3f;
    co_await wait(0.13f);
  }
  moveDelay = 0.35f;
  countInStep = 1;
}

void AnimatedFragStorage::HandOverAll(FragStorage* storage, ItemSendType sendType) {
  // Must be read before the hand-over empties the list; HandedOver relies on it.
  sentCount_ = AmountCargo();
  FragStorage::SendAllToAnotherStorage(storage, sendType);
  StartRoutine(AllFragsSendRoutine(storage, sendType));
}

// AddFrag appends, so the frags just sent are the receiver's last sentCount_ entries: with 4 held
// before and 3 sent, indices 4 to 6. Call it before anything else changes the receiver's list.
std::vector<Ref<Frag>> AnimatedFragStorage::HandedOver(FragStorage* storage) const {
  const auto& list = storage->GetFrags();
  const size_t n = std::min(list.size(), static_cast<size_t>(sentCount_));
  return std::vector<Ref<Frag>>(list.end() - static_cast<std::ptrdiff_t>(n), list.end());
}

}  // namespace junk
