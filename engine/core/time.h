// The game clock, read through static accessors of the current engine.
#pragma once
#include <cstdint>

namespace junk {

struct Clock {
  double time = 0;            // scaled seconds since start (fixed time inside FixedUpdate)
  double unscaledTime = 0;    // real seconds since start
  double fixedTime = 0;       // scaled time of the last fixed step
  float deltaTime = 0;        // scaled frame length (fixedDeltaTime inside the fixed step)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.f / 3.f;  // longest frame the fixed steps catch up on
  int targetFrameRate = 60;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

/// Time of the current engine, as components see it.
namespace Time {
float time();
float unscaledTime();
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float fixedTime();
float timeScale();
void setTimeScale(float s);
int targetFrameRate();
void setTargetFrameRate(int fps);
uint64_t frameCount();
float realtimeSinceStartup();
}  // namespace Time

}  // namespace junk
