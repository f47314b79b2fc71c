/*
 * Runs coroutines as engine routines that move forward in the frame's passes. Start moves the
 * coroutine frame into a shared state and resumes it at once; a wait parks that state in one of
 * three lists, and the matching pass resumes it when due. Awaiting another routine links the two
 * states as parent and child, and the child's end lets the parent continue. Frame and state own
 * each other, so a started routine ends through Destroy, which breaks that cycle.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace junk {

namespace detail {
struct RoutineState {
  Routine::Handle h;
  RoutineScheduler* sched = nullptr;
  uint64_t id = 0;
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  WaitKind kind = WaitKind::None;
  double resumeAt = 0;
  std::function<bool()> pred;
  uint64_t parkedFrame = 0;
  // Where the last timed wait was due; the next wait counts from there so overshoot carries.
  double carryScaled = -1, carryReal = -1;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  std::shared_ptr<RoutineState> parent;  // waiting for this one to finish
  // Weak because the child already holds its parent strongly; two strong links would keep both
  // alive.
  std::weak_ptr<RoutineState> child;
};
}  // namespace detail

using detail::RoutineState;
using detail::WaitKind;

// Routine and promise ------------------------------------------------------------------------
bool Routine::await_suspend(std::coroutine_handle<> parentAny) {
  // The promise type is assumed here, so only a routine that already has a scheduler state may
  // await another one.
  auto parentH = Handle::from_address(parentAny.address());
  std::shared_ptr<RoutineState> parent = parentH.promise().state;
  RoutineScheduler& sched = *parent->sched;
  Handle h = Release();
  auto s = std::make_shared<RoutineState>();
  s->h = h;
  s->sched = &sched;
  s->owner = parent->owner;
  s->ownerLife = parent->ownerLife;
  s->parent = parent;
  h.promise().state = s;
  parent->child = s;
  if (s->owner) ++s->owner->routineCount_;
  // Runs the child up to its first wait. The parent's kind is still None, so a child that ends
  // here does not resume the parent through Resume; returning false does that.
  sched.Resume(s);
  if (s->finished) {
    parent->child.reset();
    return false;  // the nested routine finished at once: carry on without suspending
  }
  parent->kind = WaitKind::Child;
  return true;
}

// Stays suspended at the end and hands control back to Resume, which needs the frame intact to
// test done() and destroy it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle) noexcept {
  return std::noop_coroutine();
}

// The exception ends only this routine: it goes on to its final suspend, and a caller awaiting it
// continues as if it had returned.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine failed: ", e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown exception");
  }
}

bool RoutineHandle::Running() const {
  auto s = s_.lock();
  return s && !s->finished;
}

void RoutineHandle::Stop() {
  if (auto s = s_.lock()) s->sched->Stop(s);
  s_.reset();
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto& s = h.promise().state;
  s->kind = kind;
  s->pred = std::move(pred);
  Clock& c = s->sched->engine().clock();
  // When a 0.2 s wait due at 1.20 is resumed at 1.21, a 0.2 s wait right after it is due at 1.40,
  // not 1.41.
  if (kind == WaitKind::Scaled) s->resumeAt = (s->carryScaled >= 0 ? s->carryScaled : c.time) + seconds;
  if (kind == WaitKind::Realtime) s->resumeAt = (s->carryReal >= 0 ? s->carryReal : c.unscaledTime) + seconds;
  s->sched->Park(s);
}

// Scheduler ---------------------------------------------------------------------------------
RoutineScheduler::~RoutineScheduler() { StopAll(nullptr); }

size_t RoutineScheduler::WaitingCount() const {
  size_t n = 0;
  for (auto& list : waiting_)
    for (auto& s : list) n += s && !s->finished;
  return n;
}

int RoutineScheduler::ListFor(WaitKind k) {
  if (k == WaitKind::FixedStep) return 0;
  if (k == WaitKind::EndOfFrame) return 2;
  return 1;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
  if (!r.Valid()) return {};
  auto s = std::make_shared<RoutineState>();
  s->h = r.Release();
  s->sched = this;
  s->id = ++nextId_;
  s->owner = owner;
  if (owner) {
    s->ownerLife = owner->LifeToken();
    ++owner->routineCount_;
  }
  s->h.promise().state = s;
  RoutineHandle handle(s);
  Resume(s);
  return handle;
}

void RoutineScheduler::Park(const std::shared_ptr<RoutineState>& s) {
  s->parkedFrame = engine_.clock().frameCount;
  waiting_[ListFor(s->kind)].push_back(s);
}

// The caller must hold its own reference, because resetting the promise's state may drop the last
// other one. Setting finished first makes a re-entrant call return at once.
void RoutineScheduler::Destroy(RoutineState& s) {
  if (s.finished) return;
  s.finished = true;
  if (s.h) {
    s.h.promise().state.reset();  // breaks the state <-> frame cycle
    s.h.destroy();
    s.h = {};
  }
  // The token tells whether the owner still exists; otherwise its pointer is not touched.
  if (s.owner && s.ownerLife && s.ownerLife->alive) --s.owner->routineCount_;
  s.pred = nullptr;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->finished || !s->h) return;
  auto previous = current_;
  current_ = s;
  s->kind = WaitKind::None;
  s->running = true;
  Routine::Handle h = s->h;
  auto keep = s;  // the frame holds the state too; keep it alive across the resume
  h.resume();
  s->running = false;
  current_ = previous;
  // A frame cannot be destroyed while its body executes, so a stop made during the resume takes
  // effect here.
  if (s->stopRequested) {
    Destroy(*s);
    return;
  }
  if (h.done()) {
    std::shared_ptr<RoutineState> parent = std::move(s->parent);
    Destroy(*s);
    // A parent suspended on this routine carries on now (within the same pass).
    if (parent && parent->kind == WaitKind::Child && !parent->finished) {
      parent->child.reset();
      Resume(parent);
    }
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->finished) return;
  // Stopping a routine stops the routines nested in it; stopping a nested one stops its callers.
  std::shared_ptr<RoutineState> top = s;
  while (top->parent && !top->parent->finished) top = top->parent;
  std::vector<std::shared_ptr<RoutineState>> chain;
  for (auto cur = top; cur; cur = cur->child.lock()) chain.push_back(cur);
  // Innermost first, so a nested frame is gone before its caller's; the cut parent link keeps it
  // from resuming that caller.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto& st = *it;
    st->parent.reset();
    if (st->running)
      st->stopRequested = true;
    else
      Destroy(*st);
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->routineCount_ == 0) return;
  std::vector<std::shared_ptr<RoutineState>> victims;
  for (auto& list : waiting_)
    for (auto& s : list)
      if (s && !s->finished && (owner == nullptr || s->owner == owner)) victims.push_back(s);
  // The executing routine is in no waiting list, so it and its callers are found from current_.
  for (auto cur = current_; cur; cur = cur->parent)
    if (!cur->finished && (owner == nullptr || cur->owner == owner)) victims.push_back(cur);
  for (auto& s : victims) Stop(s);
  if (!owner)
    for (auto& list : waiting_) list.clear();
}

bool RoutineScheduler::Ready(RoutineState& s) const {
  const Clock& c = engine_.clock();
  switch (s.kind) {
    // The tolerance absorbs rounding: adding 0.1 ten times gives 0.9999999999999999, which would
    // otherwise miss a wait due at 1.
    case WaitKind::Scaled: return c.time + 1e-9 >= s.resumeAt;
    case WaitKind::Realtime: return c.unscaledTime + 1e-9 >= s.resumeAt;
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
    case WaitKind::FixedStep: return true;
    case WaitKind::Until: return !s.pred || s.pred();
    case WaitKind::While: return !s.pred || !s.pred();
    default: return false;
  }
}

void RoutineScheduler::Pass(int listIndex) {
  std::vector<std::shared_ptr<RoutineState>>& list = waiting_[listIndex];
  const uint64_t frame = engine_.clock().frameCount;
  // Waits parked during this pass land past n and are left for a later one. Entries before n that
  // must stay are moved down to w.
  const size_t n = list.size();
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = list[i].get();
    if (!s || s->finished) continue;
    // An update wait parked in frame 10 resumes in frame 11 at the earliest; the other two kinds
    // may resume within frame 10.
    bool sameFrameOk = s->kind == WaitKind::EndOfFrame || s->kind == WaitKind::FixedStep;
    if ((!sameFrameOk && s->parkedFrame == frame) || !Ready(*s)) {
      if (w != i) list[w] = std::move(list[i]);
      ++w;
      continue;
    }
    std::shared_ptr<RoutineState> keep = std::move(list[i]);
    if (s->kind == WaitKind::Scaled) {
      s->carryScaled = s->resumeAt;
      s->carryReal = -1;
    } else if (s->kind == WaitKind::Realtime) {
      s->carryReal = s->resumeAt;
      s->carryScaled = -1;
    } else {
      s->carryScaled = s->carryReal = -1;
    }
    s->pred = nullptr;
    Resume(keep);  // may park again: appended past n
  }
  // With n = 5, two entries kept and one appended, this erases slots 2 to 4 and leaves three.
  const size_t end = std::min(n, list.size());
  if (w < end)
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(w), list.begin() + static_cast<std::ptrdiff_t>(end));
}

void RoutineScheduler::RunFixedStep() { Pass(0); }
void RoutineScheduler::RunUpdate() { Pass(1); }
void RoutineScheduler::RunEndOfFrame() { Pass(2); }

}  // namespace junk
