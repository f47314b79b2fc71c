// Sequences: tweens and callbacks placed on one timeline. The sequence owns the clock of
// its tweens and hands each the time since its place on the timeline, so a frame that
// ends one tween and starts the next gives the next exactly the rest of the frame.
//
// A long frame that crosses several steps plays them in timeline order: a tween that
// ends inside the frame is shown at its end (OnComplete runs) before the tweens and
// callbacks placed after it, so each later tween reads the values its predecessors left.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_core.h"

namespace junk {
namespace detail {

void SequenceTween::Add(double at, std::shared_ptr<Tween> t) {
  at = std::max(0.0, at);
  if (!items_.empty() && at < items_.back().at) sorted_ = false;
  duration = std::max(duration, at + t->Span());
  lastPlaced = at;
  items_.push_back({at, std::move(t), {}});
  RefitParents();
}

void SequenceTween::RefitParents() {
  // A sequence that grows after joining another one makes its parents longer too.
  for (Tween* p = parent; p; p = p->parent) {
    auto* seq = dynamic_cast<SequenceTween*>(p);
    if (!seq) return;
    for (const Item& it : seq->items_)
      if (it.tween) seq->duration = std::max(seq->duration, it.at + it.tween->Span());
  }
}

void SequenceTween::AddCall(double at, std::function<void()> fn) {
  at = std::max(0.0, at);
  if (!items_.empty() && at < items_.back().at) sorted_ = false;
  duration = std::max(duration, at);
  lastPlaced = at;
  items_.push_back({at, nullptr, std::move(fn)});
  RefitParents();
}

void SequenceTween::Shift(double seconds) {
  for (Item& it : items_) it.at += seconds;
  duration += seconds;
  lastPlaced += seconds;
  RefitParents();
}

bool SequenceTween::Targets(const void* id) const {
  if (Tween::Targets(id)) return true;
  for (const Item& it : items_)
    if (it.tween && !it.tween->killed && it.tween->Targets(id)) return true;
  return false;
}

void SequenceTween::SortItems() {
  if (sorted_) return;
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
  sorted_ = true;
}

void SequenceTween::Rewind() {
  for (size_t i = items_.size(); i-- > 0;) {
    Item& it = items_[i];
    it.fired = false;
    if (!it.tween) continue;
    if (it.tween->started) it.tween->Goto(0);
    it.tween->Rewind();
  }
  leg_ = -1;
  pos_ = -1;
  Tween::Rewind();
}

void SequenceTween::KillChildren() {
  for (Item& it : items_)
    if (it.tween) it.tween->Kill();
}

// One loop of the sequence is a leg; a reversed leg (odd loops of a yoyo) plays the
// timeline backwards without callbacks.
void SequenceTween::StartLeg(int loop) {
  for (Item& it : items_) it.fired = false;
  if (Reversed(loop)) {
    pos_ = duration;  // everything stands at its end and plays back from there
    return;
  }
  for (size_t i = items_.size(); i-- > 0;) {
    Item& it = items_[i];
    if (!it.tween) continue;
    // Restart: show the start values again (a yoyo leg has already played back to them).
    if (loopType != LoopType::Yoyo && it.tween->started) it.tween->Goto(0);
    it.tween->Rewind();
  }
  pos_ = -1;
}

void SequenceTween::Render(int loop, double pos) {
  SortItems();
  if (leg_ < 0) {
    leg_ = 0;
    StartLeg(0);
  }
  if (loop < leg_) {  // played backwards past a loop start (a restart)
    MoveTo(0);
    leg_ = loop;
  }
  // Finish every leg this frame has passed, so their callbacks and end values happen.
  int legsRun = 0;
  while (leg_ < loop) {
    MoveTo(Reversed(leg_) ? 0 : duration);
    if (killed) return;
    ++leg_;
    // A tiny looping sequence in a huge frame: catch up to the current leg at once.
    if (++legsRun > 1000) leg_ = loop;
    StartLeg(leg_);
  }
  MoveTo(Reversed(loop) ? duration - pos : pos);
}

void SequenceTween::MoveTo(double s) {
  const double s0 = pos_;
  pos_ = s;
  if (s >= s0) {
    // Items are ordered by start, so the first one still ahead ends the walk.
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].at > s + kTimeEps) break;
      if (!items_[i].tween) {
        if (items_[i].fired) continue;
        items_[i].fired = true;
        auto fn = items_[i].call;  // a copy: the callback may add to this sequence
        if (fn) fn();
        if (killed) return;
        continue;
      }
      Tween* t = items_[i].tween.get();
      const double local = s - items_[i].at;
      if (t->killed || (t->complete && local >= t->elapsed)) continue;
      t->Goto(local);
      if (killed) return;
    }
    return;
  }
  for (size_t i = items_.size(); i-- > 0;) {
    Tween* t = items_[i].tween.get();
    if (!t || t->killed || !t->started) continue;
    const double local = std::max(0.0, s - items_[i].at);
    if (local < t->elapsed) t->Goto(local);
  }
}

}  // namespace detail

// The sequence handle ---------------------------------------------------------------------------
namespace {
detail::SequenceTween* AsSequence(detail::Tween* t) { return dynamic_cast<detail::SequenceTween*>(t); }

// A tween that may join `seq`, or null (with the reason in the log).
std::shared_ptr<detail::Tween> Joinable(detail::SequenceTween* seq, const std::weak_ptr<detail::Tween>& w) {
  auto child = w.lock();
  if (!child || child->killed) {
    Log::Warn("sequence: ignored a tween that is no longer active");
    return nullptr;
  }
  if (child->parent) {
    Log::Warn("sequence: ignored a tween that already belongs to a sequence");
    return nullptr;
  }
  for (detail::Tween* p = seq; p; p = p->parent)
    if (p == child.get()) {
      Log::Warn("sequence: a sequence cannot contain itself");
      return nullptr;
    }
  if (child->Endless()) {
    Log::Warn("sequence: an endless tween plays once inside a sequence; loop the sequence instead");
    child->loops = 1;
  }
  if (seq->started) Log::Warn("sequence: tween added to a sequence that is already playing");
  return child;
}
}  // namespace

SequenceRef& SequenceRef::Place(double at, const TweenHandle& t) {
  auto* seq = AsSequence(Live());
  if (!seq) return *this;
  auto child = Joinable(seq, t.w_);
  if (!child) return *this;
  child->parent = seq;
  seq->Add(at, std::move(child));
  return *this;
}

SequenceRef& SequenceRef::Insert(float atSeconds, const TweenHandle& t) {
  return Place(detail::SafeSeconds(atSeconds), t);
}

SequenceRef& SequenceRef::Append(const TweenHandle& t) {
  auto* seq = AsSequence(Live());
  return seq ? Place(seq->duration, t) : *this;
}

SequenceRef& SequenceRef::Join(const TweenHandle& t) {
  auto* seq = AsSequence(Live());
  return seq ? Place(seq->lastPlaced, t) : *this;
}

SequenceRef& SequenceRef::AppendInterval(float seconds) {
  if (auto* seq = AsSequence(Live())) {
    seq->lastPlaced = seq->duration;
    seq->duration += detail::SafeSeconds(seconds);
    seq->RefitParents();
  }
  return *this;
}

SequenceRef& SequenceRef::PrependInterval(float seconds) {
  if (auto* seq = AsSequence(Live())) seq->Shift(detail::SafeSeconds(seconds));
  return *this;
}

SequenceRef& SequenceRef::AppendCallback(std::function<void()> fn) {
  if (auto* seq = AsSequence(Live())) seq->AddCall(seq->duration, std::move(fn));
  return *this;
}

SequenceRef& SequenceRef::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (auto* seq = AsSequence(Live())) seq->AddCall(detail::SafeSeconds(atSeconds), std::move(fn));
  return *this;
}

namespace Tweens {
SequenceRef Sequence() {
  auto seq = std::make_shared<detail::SequenceTween>();
  detail::Register(seq);
  seq->ease = EaseSpec{Ease::Linear};  // a sequence's own time runs straight
  return SequenceRef(std::weak_ptr<detail::Tween>(seq));
}
}  // namespace Tweens

}  // namespace junk
