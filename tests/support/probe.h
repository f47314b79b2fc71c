// Test helpers: a component that records the callbacks it receives, and a fixture that
// owns a fresh engine stepped at a fixed 1/60 s.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace junk::test {

/// Appends "<name>.<callback>" to a shared journal for every lifecycle callback.
class Probe : public Component {
 public:
  Probe(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    ++updates;
    if (logUpdates) Log("Update");
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (logUpdates) Log("FixedUpdate");
  }
  void LateUpdate() override {
    ++lateUpdates;
    if (logUpdates) Log("LateUpdate");
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Log("Quit"); }

  int updates = 0, fixedUpdates = 0, lateUpdates = 0;
  bool logUpdates = false;

 private:
  void Log(const char* what) { journal_->push_back(name_ + "." + what); }
  std::vector<std::string>* journal_;
  std::string name_;
};

/// A fresh engine per test, stepped at 1/60 s.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(std::make_unique<Engine>()) {}
  // The engine goes first, while journals kept by derived fixtures still exist.
  void TearDown() override { engine.reset(); }
  Engine& E() { return *engine; }
  void Frames(int n) { engine->StepFrames(n, 1.f / 60.f); }
  GameObject* Make(const std::string& name = "obj", Transform* parent = nullptr) {
    return engine->CreateObject(name, parent);
  }
  std::unique_ptr<Engine> engine;
};

}  // namespace junk::test
