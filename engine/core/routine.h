// Timed routines as C++20 coroutines.
//
//   Routine Cart::GoToSellFrags() {
//     co_await wait(0.2f);
//     ...
//     co_await until([&] { return arrived; });
//   }
//   handle = StartRoutine(GoToSellFrags());   // runs up to the first wait before returning
//
// Awaitables: wait (scaled time), waitRealtime, nextFrame, endOfFrame, fixedStep, until,
// whileTrue, and another Routine (runs it to completion as part of this one). A wait never
// finishes in the frame it began, and chained waits carry the frame's overshoot forward so
// their timings do not drift with the frame length.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace junk {

class Component;
class Engine;

namespace detail {
enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, FixedStep, Until, While, Child };
struct RoutineState;
}  // namespace detail

/// The return type of a routine body. Move-only; hand it to StartRoutine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine from another runs it as a nested step of the caller.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(std::coroutine_handle<> parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct Routine::promise_type {
  std::shared_ptr<detail::RoutineState> state;
  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

/// Stops a running routine; a stopped or finished routine's handle reports not running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : s_(std::move(s)) {}
  bool Running() const;
  void Stop();
  explicit operator bool() const { return Running(); }

 private:
  std::weak_ptr<detail::RoutineState> s_;
};

// Awaitables -------------------------------------------------------------------------------
namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled game time.
inline detail::WaitAwaiter wait(float seconds) { return {detail::WaitKind::Scaled, seconds, {}}; }
/// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealtime(float seconds) { return {detail::WaitKind::Realtime, seconds, {}}; }
/// Resumes in the next frame's update step.
inline detail::WaitAwaiter nextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
/// Resumes after this frame is rendered.
inline detail::WaitAwaiter endOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }
/// Resumes after the next fixed step (and its physics).
inline detail::WaitAwaiter fixedStep() { return {detail::WaitKind::FixedStep, 0, {}}; }
/// Resumes in the first update step (from the next frame on) where `pred` is true.
inline detail::WaitAwaiter until(std::function<bool()> pred) { return {detail::WaitKind::Until, 0, std::move(pred)}; }
/// Resumes in the first update step (from the next frame on) where `pred` is false.
inline detail::WaitAwaiter whileTrue(std::function<bool()> pred) {
  return {detail::WaitKind::While, 0, std::move(pred)};
}

/// Runs the routines of one engine. Owned by Engine.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();

  /// Starts `r` for `owner` (may be null: then only StopAll(nullptr) and Stop end it).
  RoutineHandle Start(Component* owner, Routine r);
  void StopAll(const Component* owner);

  /// The frame's passes.
  void RunFixedStep();
  void RunUpdate();
  void RunEndOfFrame();

  /// Routines suspended on a wait (nested callers not counted).
  size_t WaitingCount() const;
  Engine& engine() const { return engine_; }

  // used by the awaitables
  void Park(const std::shared_ptr<detail::RoutineState>& s);
  void Resume(const std::shared_ptr<detail::RoutineState>& s);
  void Stop(const std::shared_ptr<detail::RoutineState>& s);
  std::shared_ptr<detail::RoutineState> Current() const { return current_; }

 private:
  static int ListFor(detail::WaitKind k);
  void Pass(int listIndex);
  bool Ready(detail::RoutineState& s) const;
  void Destroy(detail::RoutineState& s);

  Engine& engine_;
  // Suspended routines by the pass that resumes them: fixed step, update, end of frame.
  std::vector<std::shared_ptr<detail::RoutineState>> waiting_[3];
  std::shared_ptr<detail::RoutineState> current_;
  uint64_t nextId_ = 0;
};

}  // namespace junk
