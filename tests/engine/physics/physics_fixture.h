// Shared helpers for the physics tests: a stepped engine at 0.02 s per frame (one fixed step each),
// builders for boxes and spheres, and a component that journals contact callbacks.
#pragma once
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/support/probe.h"

namespace junk::test {

/// Appends "<name>.TriggerEnter(<other object>)" and the like for every contact callback.
class ContactLog : public Component {
 public:
  ContactLog(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void OnTriggerEnter(Collider& o) override { Log("TriggerEnter", o.gameObject().name()); }
  void OnTriggerExit(Collider& o) override { Log("TriggerExit", o.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override {
    Log("CollisionEnter", c.gameObject->name());
    lastEnter = c;
  }
  void OnCollisionExit(const Collision& c) override { Log("CollisionExit", c.gameObject->name()); }
  Collision lastEnter;

 private:
  void Log(const char* what, const std::string& other) { journal_->push_back(name_ + "." + what + "(" + other + ")"); }
  std::vector<std::string>* journal_;
  std::string name_;
};

class PhysicsTest : public EngineTest {
 protected:
  /// `n` frames of 0.02 s: exactly one fixed step each.
  void Steps(int n) { engine->StepFrames(n, 0.02f); }
  PhysicsWorld& World() { return engine->Get<PhysicsWorld>(); }

  GameObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
    GameObject* g = Make(name);
    g->setLayer(layer);
    g->transform().setPosition(pos);
    g->AddComponent<BoxCollider>()->setSize(size);
    return g;
  }
  GameObject* Trigger(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
    GameObject* g = Box(name, pos, size, layer);
    g->GetComponent<BoxCollider>()->setIsTrigger(true);
    return g;
  }
  GameObject* Ground() { return Box("ground", {0, 0, 0}, {20, 1, 20}); }
  Rigidbody* Body(GameObject* g, bool kinematic = false) {
    auto* rb = g->AddComponent<Rigidbody>();
    rb->setIsKinematic(kinematic);
    return rb;
  }
  /// Journals the contact callbacks of `g` under its own name.
  ContactLog* Listen(GameObject* g) { return g->AddComponent<ContactLog>(&journal, g->name()); }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
  }

  std::vector<std::string> journal;
};

}  // namespace junk::test
