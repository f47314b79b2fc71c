// Vibration: what reaches the engine's haptics output (a recording device stands in for the
// gamepad), the rate limit of HapticWithInterval, the repeated impact of Intensive, and the
// vibration switch silencing everything at once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/haptics.h"
#include "game/core/run_stats.h"
#include "game/services/haptic.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

struct RecordingDevice : HapticsDevice {
  std::vector<ImpactStrength> played;
  void PlayImpact(ImpactStrength s) override { played.push_back(s); }
};

class HapticTest : public test::EngineTest {
 protected:
  void SetUp() override { E().Get<Haptics>().SetDevice(&device); }
  void TearDown() override {
    E().Get<Haptics>().SetDevice(nullptr);
    EngineTest::TearDown();
  }
  size_t Played() const { return device.played.size(); }
  RecordingDevice device;
};

TEST_F(HapticTest, EachCallPlaysItsStrengthAndIsCounted) {
  Haptic::Light();
  Haptic::Medium();
  Haptic::Heavy();
  Haptic::ButtonHaptic();
  EXPECT_EQ(device.played, (std::vector<ImpactStrength>{ImpactStrength::Light, ImpactStrength::Medium,
                                                         ImpactStrength::Heavy, ImpactStrength::Medium}));
  EXPECT_EQ(E().Get<RunStats>().hapticImpacts, 4);
  EXPECT_EQ(E().Get<Haptics>().impacts(), 4);
  EXPECT_EQ(Haptic::Count(HapticFeedback::Medium), 2);
}

TEST_F(HapticTest, TenCallsWithinFiftyMillisecondsGiveOneImpact) {
  // Three frames of 1/60 s: 50 ms.
  for (int frame = 0; frame < 3; ++frame) {
    for (int i = 0; i < 3; ++i) Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
    Frames(1);
  }
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
  EXPECT_EQ(Played(), 1u);
  Frames(2);  // 83 ms after the first: still quiet
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
  EXPECT_EQ(Played(), 1u);
  Frames(2);  // past 0.1 s
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
  EXPECT_EQ(Played(), 2u);

  // The gap is real time: a stopped game clock does not hold it up.
  E().clock().timeScale = 0;
  Frames(7);
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
  EXPECT_EQ(Played(), 3u);
}

TEST_F(HapticTest, VibrationOffSilencesEveryImpact) {
  Haptic::Intensive(HapticFeedback::Heavy, 0.25f);
  Frames(2);
  const size_t before = Played();
  EXPECT_GE(before, 1u);
  Haptic::SetEnabled(false);
  const std::function<void()> calls[] = {
      [] { Haptic::Light(); },
      [] { Haptic::Medium(); },
      [] { Haptic::Heavy(); },
      [] { Haptic::ButtonHaptic(); },
      [] { Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f); },
      [] { Haptic::Intensive(HapticFeedback::Medium, 0.05f); },
  };
  for (const auto& call : calls) call();
  Frames(60);  // the running repeated impact is silenced too
  EXPECT_EQ(Played(), before);
  EXPECT_EQ(E().Get<RunStats>().hapticImpacts, static_cast<long long>(before));

  // Switched back on, the rate limit was left as it was: the first interval call plays.
  Haptic::KillIntensiveHaptic();
  Haptic::SetEnabled(true);
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
  EXPECT_EQ(Played(), before + 1);
}

TEST_F(HapticTest, IntensiveRepeatsUntilKilled) {
  Haptic::KillIntensiveHaptic();  // nothing running: nothing happens
  Haptic::Intensive(HapticFeedback::Medium, 0.2f);
  Frames(61);  // about one second: an impact every 0.2 s
  const size_t played = Played();
  EXPECT_GE(played, 5u);
  EXPECT_LE(played, 6u);
  Haptic::KillIntensiveHaptic();
  Frames(60);
  EXPECT_EQ(Played(), played);
}

TEST_F(HapticTest, WithoutADeviceImpactsAreStillCounted) {
  E().Get<Haptics>().SetDevice(nullptr);
  Haptic::Heavy();
  EXPECT_EQ(Played(), 0u);
  EXPECT_EQ(E().Get<Haptics>().impacts(), 1);
  EXPECT_EQ(E().Get<RunStats>().hapticImpacts, 1);
}

}  // namespace
}  // namespace junk
