// Multicast events with connections.
//
//   Event<float> OnValueChanged;
//   ScopedConnection c = OnValueChanged.Subscribe([](float v) { ... });
//   OnValueChanged(3.f);
//
// A handler may disconnect itself or any other handler while the event is raised;
// handlers added during a raise are first called on the next raise. Raising an event
// without handlers does nothing. A Connection outliving its Event is harmless.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/check.h"

namespace junk {

namespace detail {
/// Above 0 while an engine tears its objects down (OnDisable and OnDestroy of everything):
/// handlers may belong to objects already gone through OnDestroy, so nothing may be raised then.
inline thread_local int teardownDepth = 0;

struct EventStateBase {
  virtual ~EventStateBase() = default;
  virtual void Disconnect(uint64_t id) = 0;
  virtual bool Connected(uint64_t id) const = 0;
};
}  // namespace detail

/// A handle to one subscription. Copyable; disconnecting any copy disconnects it.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventStateBase> state, uint64_t id) : state_(std::move(state)), id_(id) {}
  void Disconnect() {
    if (auto s = state_.lock()) s->Disconnect(id_);
    state_.reset();
  }
  bool Connected() const {
    auto s = state_.lock();
    return s && s->Connected(id_);
  }

 private:
  std::weak_ptr<detail::EventStateBase> state_;
  uint64_t id_ = 0;
};

/// Owns a connection and disconnects it when destroyed or reassigned. Move-only.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit on purpose
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.Disconnect();
      c_ = std::exchange(o.c_, {});
    }
    return *this;
  }
  ScopedConnection& operator=(Connection c) {
    c_.Disconnect();
    c_ = std::move(c);
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { c_.Disconnect(); }
  void Disconnect() { c_.Disconnect(); }
  bool Connected() const { return c_.Connected(); }
  Connection Release() { return std::exchange(c_, {}); }

 private:
  Connection c_;
};

/// Holds any number of scoped connections; all are released together.
class ConnectionBag {
 public:
  void Add(Connection c) { items_.emplace_back(std::move(c)); }
  ConnectionBag& operator+=(Connection c) {
    Add(std::move(c));
    return *this;
  }
  void Clear() { items_.clear(); }
  size_t Size() const { return items_.size(); }

 private:
  std::vector<ScopedConnection> items_;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Adds a handler; it stays until its connection is disconnected or Clear() is called.
  [[nodiscard("keep the connection or call SubscribeForever")]] Connection Subscribe(Handler h) {
    uint64_t id = ++state_->nextId;
    state_->slots.push_back({id, std::move(h), true});
    return Connection(state_, id);
  }
  /// For handlers that live as long as the event's owner.
  void SubscribeForever(Handler h) { (void)Subscribe(std::move(h)); }

  /// Calls every handler connected when the raise began, in subscription order.
  void Invoke(Args... args) {
    std::shared_ptr<State> keep = state_;  // a handler may destroy the owner of this event
    State& s = *keep;
    JUNK_CHECK(detail::teardownDepth == 0 || !HasHandlers(),
               "an event with handlers raised while its engine tears down (from OnDisable or OnDestroy)");
    ++s.depth;
    const size_t n = s.slots.size();
    for (size_t i = 0; i < n && i < s.slots.size(); ++i) {
      if (!s.slots[i].live) continue;
      Handler h = s.slots[i].fn;  // copy: the handler may disconnect itself
      h(args...);
    }
    if (--s.depth == 0 && s.dirty) s.Compact();
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  bool HasHandlers() const {
    for (auto& sl : state_->slots)
      if (sl.live) return true;
    return false;
  }
  size_t HandlerCount() const {
    size_t c = 0;
    for (auto& sl : state_->slots) c += sl.live;
    return c;
  }
  void Clear() {
    for (auto& sl : state_->slots) sl.live = false;
    state_->dirty = true;
    if (state_->depth == 0) state_->Compact();
  }

 private:
  struct Slot {
    uint64_t id;
    Handler fn;
    bool live;
  };
  struct State : detail::EventStateBase {
    std::vector<Slot> slots;
    uint64_t nextId = 0;
    int depth = 0;
    bool dirty = false;
    void Disconnect(uint64_t id) override {
      for (auto& sl : slots)
        if (sl.id == id && sl.live) {
          sl.live = false;
          dirty = true;
        }
      if (depth == 0) Compact();
    }
    bool Connected(uint64_t id) const override {
      for (auto& sl : slots)
        if (sl.id == id) return sl.live;
      return false;
    }
    void Compact() {
      std::erase_if(slots, [](const Slot& s) { return !s.live; });
      dirty = false;
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace junk
